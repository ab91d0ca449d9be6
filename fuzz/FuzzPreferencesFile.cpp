// The preferences reader from the file on: whatever "preferences.json"
// holds, the store loads without a crash, and the bytes are either accepted
// as they are or kept aside unchanged, never lost; a store that loaded
// saves and loads again.

#include "FuzzScratchFolder.h"
#include "FuzzSupport.h"

#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    std::atexit(fuzz::removeScratchFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshScratchFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto file = engine::Preferences::filePath();
    fuzz::check(engine::Files::writeAllText(file, bytes), "the input is written");

    engine::Preferences::reload();
    const bool accepted = engine::Files::exists(file);
    if (accepted) {
        fuzz::check(engine::Files::readAllText(file) == bytes, "an accepted file is left as it was");
    } else {
        fuzz::check(engine::Files::readAllText(file.string() + ".damaged") == bytes, "a damaged file is kept whole");
    }
    engine::Preferences::getInt("LoadPlayerSelec");
    engine::Preferences::getString("UserId");

    engine::Preferences::setInt("fuzz", 7);
    fuzz::check(engine::Preferences::save(), "the store saves");
    engine::Preferences::reload();
    fuzz::check(engine::Preferences::getInt("fuzz") == 7, "a saved store loads again");
    fuzz::check(engine::Files::exists(file), "and is not called damaged");
    return 0;
}
