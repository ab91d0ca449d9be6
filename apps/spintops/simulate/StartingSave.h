#pragma once
// Where every unit of a run starts: a fresh save, or a copy of a save file,
// in an empty data folder of its own, so nothing a match leaves behind (its
// save, preferences, consent, cached campaigns, queued analytics) reaches
// another match.

#include <filesystem>
#include <optional>
#include <string>

namespace simulate {

// The file's bytes when it is a save this game reads; none otherwise, with why.
std::optional<std::string> readStartingSave(const std::filesystem::path& path, std::string& why);

// Names the starting save in a run's description: SHA-256 in hex; empty for a fresh save.
std::string startingSaveDigest(const std::string& bytes);

// Empties `folder` (inside `dataRoot`), puts the starting save in it (none:
// a fresh start) and makes it the process's data folder. A folder that is a
// link out of the data folder is set aside, never written through. False
// (logged) when the folder cannot be had.
bool enterFreshFolder(const std::filesystem::path& folder, const std::filesystem::path& dataRoot,
                      const std::string& startSave);

} // namespace simulate
