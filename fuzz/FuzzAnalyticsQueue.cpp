// The analytics event queue from its journal file on: whatever the file
// holds (a crash may have cut it anywhere), the queue loads without a crash,
// keeps only whole JSON events, stays within its cap, and an event pushed
// afterwards survives a reload intact.

#include "FuzzScratchFolder.h"
#include "FuzzSupport.h"

#include "engine/platform/Files.h"
#include "sdk/analytics/EventQueue.h"

#include <nlohmann/json.hpp>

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
    const auto file = fuzz::scratchFolder() / "events.jsonl";
    fuzz::check(engine::Files::writeAllText(file, std::string(reinterpret_cast<const char*>(data), size)),
                "the input is written");

    constexpr std::size_t kCap = 16;
    sdk::analytics::EventQueue queue(file, kCap);
    queue.load();
    fuzz::check(queue.size() <= kCap, "the cap holds");
    for (const std::string& e : queue.front(kCap, 1u << 30)) {
        fuzz::check(nlohmann::json::parse(e, nullptr, false).is_object(), "only whole events are kept");
    }
    const std::size_t before = queue.size();
    const std::string mark = R"({"category":"design","event_id":"fuzz:mark"})";
    queue.push(mark);

    sdk::analytics::EventQueue again(file, kCap);
    again.load();
    fuzz::check(again.size() == std::min(before + 1, kCap), "nothing is lost or made up on reload");
    const auto events = again.front(kCap, 1u << 30);
    fuzz::check(!events.empty() && events.back() == mark, "the pushed event comes back intact");
    return 0;
}
