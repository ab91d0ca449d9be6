#pragma once
// Stores SaveData::Instance in "SaveData.sav" in the data folder: its JSON
// text, each UTF-16 unit XOR the project's key, as generalised UTF-8. The
// older unscrambled "SavedGame.json" is read once and converted. Writes are
// crash-safe; a damaged file is kept aside, never deleted.
//
// The key reads SharedUtils::ProjectID, so PFMSettings::OverrideSharedData
// must run before the first load or save of the process.

#include "shell/save/SaveData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

class PFM_SaveSystem {
public:
    // Fills Instance from the stored file (creating Instance if it is
    // missing); afterwards a file always exists unless the disk refuses it.
    static void LoadProgress();
    // Writes Instance; false (logged as an Error, progress kept in memory)
    // when it could not be written.
    static bool SaveProgress();
    // Deletes "SaveData.sav"; the legacy file is left alone.
    static void DeleteProgress();
    // Drops Instance, deletes the file, and loads into a fresh default
    // record, which stores the defaults.
    static void ResetProgress();

    // Each UTF-16 unit XOR the key; its own inverse.
    static std::u16string EncryptDecryptData(std::u16string_view text);
    // The key for the shared project id.
    static std::uint16_t GetIntegerValue();

    // The stored bytes back to JSON text under the current key; none when
    // they do not decode to text at all.
    static std::optional<std::string> Unscramble(std::string_view fileBytes);
    // JSON text to the stored bytes; none when it is not UTF-8.
    static std::optional<std::string> Scramble(std::string_view json);
    // Reads stored bytes over `into` (keys missing keep their values); false
    // (and `into` untouched) for a damaged file.
    static bool ReadStoredText(std::string_view fileBytes, SaveData& into);
    static std::string ToJson(const SaveData& data);

    static std::filesystem::path SavePath();
    static std::filesystem::path LegacySavePath();

    static constexpr std::string_view kSaveFileName = "SaveData.sav";
    static constexpr std::string_view kLegacyFileName = "SavedGame.json";
    // Far above any real save; a larger file is treated as damaged rather than read.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
};

} // namespace shell
