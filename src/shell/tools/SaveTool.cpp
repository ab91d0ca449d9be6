/*
 * Shows or resets the stored save for the command line and turns the outcome into text and an exit
 * code. Both commands apply the settings override before they ask the save system for its path.
 * Showing reads the file into a local record and picks its answer from the read's status, then
 * from the list of unread fields. Resetting leaves the work to the save system and reports its
 * last error.
 */
#include "shell/tools/SaveTool.h"

#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveFileReader.h"
#include "shell/settings/PFMSettings.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace shell {
namespace {

// Looks at the entry itself, so a symlink whose target is gone still counts as present. A failed
// query sets ec instead of throwing and yields a status that exists() takes as false.
bool entryExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

} // namespace

int saveShow(std::ostream& out) {
    PFMSettings::OverrideSharedData();
    const auto path = PFM_SaveSystem::SavePath();
    const auto legacy = PFM_SaveSystem::LegacySavePath();
    if (entryExists(legacy)) {
        out << "A legacy save file is at " << legacy.string()
            << "; the game converts it at its next start, in place of the file below.\n";
    }
    SaveData record;
    const StoredSave read = ReadSaveFile(path, SaveFormat::Scrambled, record);
    switch (read.status) {
    case StoredSave::Status::Missing:
        out << "No save file at " << path.string() << ".\n";
        return 1;
    case StoredSave::Status::Damaged:
        out << "The save file at " << path.string() << " is damaged (" << read.reason
            << "); the game keeps it aside at its next start.\n";
        return 2;
    case StoredSave::Status::Loaded: break;
    }
    if (!read.unreadFields.empty()) {
        out << "The save file at " << path.string()
            << " has fields the game cannot read; it keeps their previous values and a copy of the file at its next "
               "start:\n";
        for (const std::string& field : read.unreadFields) out << "  " << field << "\n";
        // Here the record is printed, not the stored JSON, because the two differ once a field
        // could not be read.
        out << "As the game loads it:\n" << PFM_SaveSystem::ToJson(record) << "\n";
        return 2;
    }
    out << read.json << "\n";
    return 0;
}

int saveReset(std::ostream& out) {
    PFMSettings::OverrideSharedData();
    const auto path = PFM_SaveSystem::SavePath();
    if (!PFM_SaveSystem::ResetProgress()) {
        const std::string& why = PFM_SaveSystem::LastSaveError();
        out << "The progress couldn't be reset at " << path.string() << " (" << (why.empty() ? "see the log" : why)
            << "); the previous save file is left as it was.\n";
        return 1;
    }
    out << "Progress reset: " << path.string() << "\n";
    return 0;
}

} // namespace shell
