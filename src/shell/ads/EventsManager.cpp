/*
 * Passes game events on to the mediation facade whenever one is registered. Each event goes
 * through present(), which logs and gives null when there is no facade, so the event is then
 * dropped and not queued for later. Unlike AdsManager, nothing here asks whether the facade is
 * initialised, so events sent early in the start still reach it.
 */
#include "shell/ads/EventsManager.h"

#include "shared/AdMediation.h"
#include "shared/SharedUtils.h"

namespace shell {

using shared::AdMediation;
using shared::SharedUtils;

namespace {
// Combines the check and its log line with the lookup, so each event method needs a single null
// test.
AdMediation* present() { return EventsManager::IsAWAvailable() ? AdMediation::Instance() : nullptr; }
} // namespace

// Shares its name with the check in AdsManager but is weaker: true here does not mean that ads can
// be shown.
bool EventsManager::IsAWAvailable() {
    if (AdMediation::Instance()) return true;
    SharedUtils::Log("Instance Not Available !", SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Info);
    return false;
}

void EventsManager::PlayButtonEvent() {
    if (AdMediation* facade = present()) facade->PlayButtonEvent();
}

void EventsManager::ShopOpenEvent() {
    if (AdMediation* facade = present()) facade->ShopOpenEvent();
}

void EventsManager::ShopExitEvent() {
    if (AdMediation* facade = present()) facade->ShopExitEvent();
}

void EventsManager::GenericDesignEvent(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericDesignEvent(eventName);
}

// The three progression calls pass the name through unchanged and keep no record of what was
// started, so pairing a start with its complete or fail is up to the caller.
void EventsManager::GenericProgressionStart(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionStart(eventName);
}

void EventsManager::GenericProgressionComplete(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionComplete(eventName);
}

void EventsManager::GenericProgressionFail(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionFail(eventName);
}

} // namespace shell
