#pragma once
// Logs "Screen: <name>" whenever its screen comes on, so a run's log reads
// as the screens the player went through.

#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"

namespace content {

class ScreenAnnouncer : public engine::Component {
public:
    explicit ScreenAnnouncer(std::string screen) : m_screen(std::move(screen)) {}
    void onEnable() override { engine::Log::info("Screen: " + m_screen); }

private:
    std::string m_screen;
};

} // namespace content
