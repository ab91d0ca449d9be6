#include "shell/tools/SaveTool.h"

#include "engine/platform/Files.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/settings/PFMSettings.h"

#include <optional>
#include <string>

namespace shell {

int saveShow(std::ostream& out) {
    PFMSettings::OverrideSharedData();
    const auto path = PFM_SaveSystem::SavePath();
    if (!engine::Files::exists(path)) {
        out << "No save file at " << path.string() << ".\n";
        if (engine::Files::exists(PFM_SaveSystem::LegacySavePath())) {
            out << "A legacy save file is at " << PFM_SaveSystem::LegacySavePath().string()
                << "; the game converts it at its next start.\n";
        }
        return 1;
    }
    const std::optional<std::string> bytes = engine::Files::readAllText(path);
    if (!bytes) {
        out << "The save file at " << path.string() << " couldn't be read.\n";
        return 2;
    }
    const std::optional<std::string> json = PFM_SaveSystem::Unscramble(*bytes);
    SaveData check;
    if (!json || !PFM_SaveSystem::ReadStoredText(*bytes, check)) {
        out << "The save file at " << path.string()
            << " is damaged (or was written under another project's key); the game keeps it aside at its next start.\n";
        return 2;
    }
    out << *json << "\n";
    return 0;
}

int saveReset(std::ostream& out) {
    PFMSettings::OverrideSharedData();
    PFM_SaveSystem::ResetProgress();
    const auto path = PFM_SaveSystem::SavePath();
    if (!engine::Files::exists(path)) {
        out << "The save file at " << path.string() << " couldn't be written.\n";
        return 1;
    }
    out << "Progress reset: " << path.string() << "\n";
    return 0;
}

} // namespace shell
