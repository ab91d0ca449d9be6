#pragma once
// Reads a stored save file the one way the game does, for the save system
// and the tools alike: only a regular file of bounded size inside the data
// folder, unscrambled (the legacy file is plain JSON), read by exact names
// and validated. Logs nothing; the caller says what happened.

#include "shell/save/SaveData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace shell {

struct StoredSave {
    enum class Status {
        Missing, // nothing there
        Loaded,  // read; unreadFields lists any field that kept its previous value
        Damaged, // not a save file at all; see reason
    };
    Status status = Status::Missing;
    std::string reason;
    std::vector<std::string> unreadFields;
    std::string json; // the file's JSON text, once it decoded

    bool clean() const { return status == Status::Loaded && unreadFields.empty(); }
};

enum class SaveFormat { Scrambled, Legacy };

// Fills `into` from the file when it loads (keys the file lacks, and fields
// it could not read or that fail validation, keep their values); leaves it
// untouched when the file is missing or damaged.
StoredSave ReadSaveFile(const std::filesystem::path& path, SaveFormat format, SaveData& into);

// Checks the values no play can produce (a level below 1, negative coins or
// high score), puts back `before`'s value for each and names it in `problems`.
void ValidateLoaded(SaveData& loaded, const SaveData& before, std::vector<std::string>& problems);

} // namespace shell
