/*
 * Passes analytics events from the shell and the game to the registered mediation facade. Each
 * event fetches the facade through present(), which logs one line and gives null when none is
 * registered, so the event is dropped rather than queued. Names and indexes are handed on
 * unchanged; resource amounts are filtered and converted first.
 */
#include "shell/ads/EventsManager.h"

#include "shared/AdMediation.h"
#include "shared/SharedUtils.h"

namespace shell {

using shared::AdMediation;
using shared::SharedUtils;

namespace {
// Looked up afresh for each event and not kept, so a facade registered later or replaced is picked
// up by the next event.
AdMediation* present() { return EventsManager::IsAWAvailable() ? AdMediation::Instance() : nullptr; }
} // namespace

bool EventsManager::IsAWAvailable() {
    // Registration is enough here, unlike AdsManager::IsAWAvailable, which also wants the facade
    // initialised. Events sent during start-up therefore still reach it.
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

void EventsManager::GenericProgressionStart(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionStart(eventName);
}

void EventsManager::GenericProgressionComplete(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionComplete(eventName);
}

void EventsManager::GenericProgressionFail(const std::string& eventName) {
    if (AdMediation* facade = present()) facade->GenericProgressionFail(eventName);
}

void EventsManager::ProgressionStart(const std::string& EventName, int Index) {
    if (AdMediation* facade = present()) facade->ProgressionStart(EventName, Index);
}

void EventsManager::ProgressionComplete(const std::string& EventName, int Index) {
    if (AdMediation* facade = present()) facade->ProgressionComplete(EventName, Index);
}

void EventsManager::ProgressionFail(const std::string& EventName, int Index) {
    if (AdMediation* facade = present()) facade->ProgressionFail(EventName, Index);
}

void EventsManager::ResourceAddedEvent(const std::string& Currency, int Amount, const std::string& ResourceType,
                                       const std::string& ItemId) {
    // Nothing earned is nothing to report (a win without the reward system).
    if (Amount <= 0) return;
    // The facade takes a float, which holds whole numbers exactly up to 16,777,216; larger amounts
    // may be rounded.
    if (AdMediation* facade = present()) facade->ResourceAddedEvent(Currency, float(Amount), ResourceType, ItemId);
}

void EventsManager::ResourceSpentEvent(const std::string& Currency, int Amount, const std::string& ResourceType,
                                       const std::string& ItemId) {
    // Spending is passed as a positive amount, so 50 coins spent is 50, and -50 is dropped rather
    // than turned round. Leaving before present() also avoids a log line for an event that would
    // not be sent.
    if (Amount <= 0) return;
    if (AdMediation* facade = present()) facade->ResourceSpentEvent(Currency, float(Amount), ResourceType, ItemId);
}

} // namespace shell
