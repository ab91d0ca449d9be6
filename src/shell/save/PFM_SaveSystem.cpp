/*
 * Keeps the player's progress on disk and brings it back. A load clears leftovers, tries the
 * legacy file, then the current one, and saves again unless the current file was clean or could
 * not be kept aside. A save turns the record into JSON, scrambles it and writes it. Both share a
 * small per-process state: a load marks a file it could not move, and later saves refuse to
 * overwrite it. Load before the first save, since a save learns of such a file only from that
 * mark.
 */
#include "shell/save/PFM_SaveSystem.h"

#include "engine/core/ProcessState.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "shared/SharedUtils.h"
#include "shell/save/GeneralisedUtf8.h"
#include "shell/save/SaveFileReader.h"
#include "shell/save/SaveKey.h"

#include <system_error>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;
using shared::SharedUtils;
using Type = SharedUtils::MessageTypes;

void log(const std::string& message, Type type) { SharedUtils::Log(message, SharedUtils::MessageSource::PFM, type); }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : "; ") + item;
    return out;
}

struct SaveState {
    // A damaged file left in place because it could not be kept aside.
    fs::path blocked;
    std::string lastError;
    // Goes up with each failure and is not lowered by a later success, so two readings show
    // whether a save failed in between.
    int failedSaves = 0;
};

SaveState& state() {
    static SaveState s;
    return s;
}

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shell", [] { state() = SaveState{}; }};

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as something that occupies the path.
bool entryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// None means the file still sits at `path`, so a caller about to write there must stop; otherwise
// the result is its new place and `path` is free.
std::optional<fs::path> keepAside(const fs::path& path, std::string_view suffix, std::string_view what) {
    std::optional<fs::path> aside = engine::Files::keepAside(path, suffix);
    if (aside) {
        log("The " + std::string(what) + " was kept as: " + aside->string(), Type::Warning);
    } else {
        log("The " + std::string(what) + " couldn't be moved aside; it is left as it is: " + path.string(), Type::Error);
    }
    return aside;
}

// True when it handled the load: the legacy file (which the format gives
// precedence) is now in Instance, and in the current file unless the disk refused.
bool loadLegacy(SaveData& data) {
    const fs::path legacy = PFM_SaveSystem::LegacySavePath();
    // Read into a copy, since the values may still be turned down below when the current save
    // cannot be moved; `data` must then be unchanged for the normal load.
    SaveData fromLegacy = data;
    const StoredSave read = ReadSaveFile(legacy, SaveFormat::Legacy, fromLegacy);
    if (read.status == StoredSave::Status::Missing) return false;
    if (read.status == StoredSave::Status::Damaged) {
        log("Legacy save file is invalid: " + legacy.string() + " (" + read.reason + ")", Type::Error);
        keepAside(legacy, ".corrupt", "invalid legacy save file");
        return false;
    }
    const fs::path current = PFM_SaveSystem::SavePath();
    if (entryExists(current)) {
        // A stray legacy file must not cost the player a newer save.
        log("A legacy save file was found beside the current one; it takes precedence, and the current save file "
            "is kept aside first.",
            Type::Warning);
        if (!keepAside(current, ".replaced", "current save file")) {
            log("Legacy save file left for later; the current save file is loaded instead.", Type::Error);
            return false;
        }
    }
    // `data` is the record in Instance, so this has to come before SaveProgress, which writes
    // Instance and takes no argument.
    data = std::move(fromLegacy);
    if (!read.unreadFields.empty()) {
        log("Legacy save file fields couldn't be read and keep their previous values: " + joined(read.unreadFields),
            Type::Warning);
    }
    if (!PFM_SaveSystem::SaveProgress()) {
        log("Legacy save file kept; it is converted again at the next launch.", Type::Warning);
        return true;
    }
    // Its values are safely in the new file; a file with unreadable fields is kept, like a damaged one.
    if (read.unreadFields.empty() ? engine::Files::remove(legacy)
                                  : keepAside(legacy, ".corrupt", "legacy save file").has_value()) {
        log("Legacy save file loaded and converted to new format.", Type::Info);
    }
    return true;
}

} // namespace

fs::path PFM_SaveSystem::SavePath() { return engine::DataFolder::file(kSaveFileName); }

fs::path PFM_SaveSystem::LegacySavePath() { return engine::DataFolder::file(kLegacyFileName); }

std::uint16_t PFM_SaveSystem::GetIntegerValue() { return SaveKeyFor(SharedUtils::ProjectID); }

// With a key of 0x1234, 'A' (0x0041) becomes 0x1275, and a second pass gives 0x0041 back. The
// number of units stays the same, but a result may land in the surrogate range.
std::u16string PFM_SaveSystem::EncryptDecryptData(std::u16string_view text) {
    const char16_t key = char16_t(GetIntegerValue());
    std::u16string out(text);
    for (char16_t& unit : out) unit = char16_t(unit ^ key);
    return out;
}

std::optional<std::string> PFM_SaveSystem::Scramble(std::string_view json) {
    const std::optional<std::u16string> units = DecodeGeneralisedUtf8(json);
    if (!units) return std::nullopt;
    return EncodeGeneralisedUtf8(EncryptDecryptData(*units));
}

// Scrambled text needs the generalised decoder, but the result goes through the strict encoder:
// proper JSON text has its surrogates paired, so a lone one after the XOR means the bytes and the
// key do not belong together, and the file is refused.
std::optional<std::string> PFM_SaveSystem::Unscramble(std::string_view fileBytes) {
    const std::optional<std::u16string> units = DecodeGeneralisedUtf8(fileBytes);
    if (!units) return std::nullopt;
    return EncodeUtf8(EncryptDecryptData(*units));
}

bool PFM_SaveSystem::ReadStoredText(std::string_view fileBytes, SaveData& into) {
    const std::optional<std::string> json = Unscramble(fileBytes);
    return json && engine::json::fromJsonOverwrite(*json, into);
}

std::string PFM_SaveSystem::ToJson(const SaveData& data) { return engine::json::toJson(data, false); }

void PFM_SaveSystem::LoadProgress() {
    if (!SaveData::Instance) {
        log("No save record to load into; starting from the defaults.", Type::Warning);
        SaveData::Instance = std::make_shared<SaveData>();
    }
    SaveData& data = *SaveData::Instance;
    const fs::path path = SavePath();
    // A mark from an earlier load must not outlive it; the file may have been moved or replaced
    // since, and this load judges it afresh.
    state().blocked.clear();
    engine::Files::sweepTemporaryFiles(path);
    if (loadLegacy(data)) return;

    const StoredSave read = ReadSaveFile(path, SaveFormat::Scrambled, data);
    if (read.clean()) {
        log("Game save file successfully loaded from: " + path.string(), Type::Info);
        return;
    }
    if (read.status == StoredSave::Status::Loaded) {
        log("Game save file fields couldn't be read and keep their previous values: " + joined(read.unreadFields),
            Type::Warning);
        if (!keepAside(path, ".corrupt", "save file as it was")) {
            state().blocked = path;
            return;
        }
    } else if (read.status == StoredSave::Status::Damaged) {
        log("Game save file is invalid or has been modified !", Type::Error);
        log("The save file was refused: " + read.reason, Type::Error);
        // Nothing is written over a damaged file that could not be kept.
        if (!keepAside(path, ".corrupt", "damaged save file")) {
            state().blocked = path;
            return;
        }
        log("Deleting current save file and resetting !", Type::Error);
    }
    // Reached when no file was there or the old one has been kept aside. A damaged read leaves
    // `data` alone, so what is written then is the record as it stood before the load.
    SaveProgress();
}

bool PFM_SaveSystem::SaveProgress() {
    const fs::path path = SavePath();
    auto fail = [&](const std::string& why) {
        SaveState& s = state();
        s.lastError = why;
        ++s.failedSaves;
        log("Game save file couldn't be saved at: " + path.string() + " (" + why + "); the progress is kept in memory.",
            Type::Error);
        return false;
    };
    if (!SaveData::Instance) return fail("there is no save record");
    // The mark counts only while the file is there: once it is gone, saving works again without
    // another load.
    if (!state().blocked.empty() && state().blocked == path && entryExists(path)) {
        return fail("the damaged file there couldn't be kept aside, so it is not replaced");
    }
    const std::optional<std::string> bytes = Scramble(ToJson(*SaveData::Instance));
    if (!bytes) return fail("the record is not text");
    if (!engine::DataFolder::ensureExists()) return fail("the data folder is not available");
    std::string why;
    if (!engine::Files::writeAllText(path, *bytes, &why)) return fail(why);
    state().lastError.clear();
    log("Game save file successfully saved at: " + path.string(), Type::Info);
    return true;
}

// Instance keeps its values, so the next SaveProgress writes the file again.
bool PFM_SaveSystem::DeleteProgress() { return engine::Files::remove(SavePath()); }

// LoadProgress returns nothing, so in the legacy case the result is read from two signs: the
// failure count has not moved (2 before and 3 after means a save failed) and the legacy file is
// gone.
bool PFM_SaveSystem::ResetProgress() {
    SaveData::Instance = std::make_shared<SaveData>();
    const int failedBefore = FailedSaves();
    if (entryExists(LegacySavePath())) {
        LoadProgress();
        return FailedSaves() == failedBefore && !entryExists(LegacySavePath());
    }
    return SaveProgress();
}

const std::string& PFM_SaveSystem::LastSaveError() { return state().lastError; }

int PFM_SaveSystem::FailedSaves() { return state().failedSaves; }

} // namespace shell
