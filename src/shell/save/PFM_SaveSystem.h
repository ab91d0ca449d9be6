#pragma once
// Stores SaveData::Instance in "SaveData.sav" in the data folder: its JSON
// text, each UTF-16 unit XOR the project's key, as generalised UTF-8. The
// older unscrambled "SavedGame.json" is read once and converted; it takes
// precedence, and a current file beside it is first kept aside as
// "SaveData.sav.replaced" (numbered like the copies below). Writes are
// crash-safe. A damaged file, or one whose fields had to be reset, is kept
// aside as the first free "SaveData.sav.corrupt", ".corrupt.2", ...; one that
// cannot be kept aside is never saved over. Leftover temporary files of
// interrupted saves are removed at load.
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
    // Deletes "SaveData.sav"; the legacy file is left alone. False when it
    // is still there afterwards.
    static bool DeleteProgress();
    // A fresh default record in place of Instance, stored over the old file
    // in one crash-safe write (a legacy file, if any, is converted instead),
    // so a failed reset leaves the previous file as it was. False when
    // nothing was stored; LastSaveError() says why.
    static bool ResetProgress();

    // Why the last save failed; empty once a save succeeds.
    static const std::string& LastSaveError();
    // Saves that failed in this process, for callers that must report them.
    static int FailedSaves();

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
    // (and `into` untouched) for a damaged file. No validation: see SaveFileReader.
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
