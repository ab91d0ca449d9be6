#include "content/scenes/SplashScene.h"

#include <string>

#include "engine/core/Objects.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace content {
namespace {

// Announces the build and keeps a heartbeat so headless runs show the loop is alive.
class BootBanner final : public engine::Component {
public:
    void start() override {
        engine::Log::info(std::string(engine::AppInfo::productName()) + " " + std::string(engine::AppInfo::version()) +
                          " started");
        startRoutine(heartbeat());
    }

private:
    engine::Routine heartbeat() {
        for (int beat = 1;; ++beat) {
            co_await engine::WaitForSeconds{10};
            engine::Log::info("Running: " + std::to_string(beat * 10) + " s of game time");
        }
    }
};

} // namespace

void buildSplashScene(engine::Scene&) { engine::createObject("Boot")->addComponent<BootBanner>(); }

} // namespace content
