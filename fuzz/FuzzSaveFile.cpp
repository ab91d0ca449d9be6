// The stored save file: generalised UTF-8, unscrambling and the exact-name
// record read, under three keys (the shipped project's, the fallback one
// for an unassigned project, and one that maps text onto surrogates). The
// first byte picks the key; the rest is the file.

#include "FuzzSupport.h"

#include "engine/json/JsonRecord.h"
#include "shared/SharedUtils.h"
#include "shell/save/GeneralisedUtf8.h"
#include "shell/save/PFM_SaveSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    shared::SharedUtils::EnableLogs = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr int kProjectIds[] = {4217, -1, 27};
    shared::SharedUtils::ProjectID = kProjectIds[data[0] % 3];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

    if (const auto units = shell::DecodeGeneralisedUtf8(file)) {
        fuzz::check(shell::DecodeGeneralisedUtf8(shell::EncodeGeneralisedUtf8(*units)) == *units,
                    "generalised UTF-8 gives every unit sequence back");
    }

    shell::SaveData record;
    if (shell::PFM_SaveSystem::ReadStoredText(file, record)) {
        // Whatever loads must store and load again to the same record.
        const std::string json = shell::PFM_SaveSystem::ToJson(record);
        const auto stored = shell::PFM_SaveSystem::Scramble(json);
        fuzz::check(stored.has_value(), "a loaded record can be stored");
        shell::SaveData again;
        fuzz::check(shell::PFM_SaveSystem::ReadStoredText(*stored, again), "a stored record loads");
        fuzz::check(shell::PFM_SaveSystem::ToJson(again) == json, "a stored record loads unchanged");
    }

    // The legacy file is the same record, unscrambled.
    shell::SaveData legacy;
    engine::json::fromJsonOverwrite(file, legacy);
    return 0;
}
