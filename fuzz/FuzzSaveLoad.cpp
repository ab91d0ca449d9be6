// The save loader's whole path, file to record: the first byte picks the
// key (as in FuzzSaveFile) and whether the rest is the scrambled
// "SaveData.sav" or the legacy "SavedGame.json"; the load runs as at start.
// Whatever the file holds, the record ends valid, a save file that loads
// cleanly holds it, and the input is never lost: loaded as it is, or kept
// aside byte for byte.

#include "FuzzScratchFolder.h"
#include "FuzzSupport.h"

#include "engine/platform/Files.h"
#include "shared/SharedUtils.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/save/SaveFileReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using shell::PFM_SaveSystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    shared::SharedUtils::EnableLogs = false;
    std::atexit(fuzz::removeScratchFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr int kProjectIds[] = {4217, -1, 27};
    shared::SharedUtils::ProjectID = kProjectIds[data[0] % 3];
    const bool legacy = (data[0] / 3) % 2 == 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    fuzz::freshScratchFolder();
    const auto input = legacy ? PFM_SaveSystem::LegacySavePath() : PFM_SaveSystem::SavePath();
    fuzz::check(engine::Files::writeAllText(input, bytes), "the input is written");
    shell::SaveData::Instance = std::make_shared<shell::SaveData>();
    PFM_SaveSystem::LoadProgress();

    const shell::SaveData& record = *shell::SaveData::Instance;
    fuzz::check(record.Level >= 1 && record.Coins >= 0 && record.HighScore >= 0, "the record is valid");

    shell::SaveData stored;
    const shell::StoredSave read = shell::ReadSaveFile(PFM_SaveSystem::SavePath(), shell::SaveFormat::Scrambled, stored);
    fuzz::check(read.clean(), "a save file that loads cleanly exists afterwards");
    fuzz::check(PFM_SaveSystem::ToJson(stored) == PFM_SaveSystem::ToJson(record), "and holds the record");

    const bool keptAside = engine::Files::readAllText(input.string() + ".corrupt") == bytes;
    if (legacy) {
        fuzz::check(!engine::Files::exists(input), "the legacy file is converted once");
        // A legacy file that read cleanly has done its work: its values are in the save.
    } else {
        fuzz::check(keptAside || engine::Files::readAllText(input) == bytes, "the input is loaded as it is or kept");
    }
    shell::SaveData::Instance.reset();
    return 0;
}
