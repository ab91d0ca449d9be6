#pragma once
// The one entry from the shell and the game into the mediation kit's
// analytics. Events need the kit present but not initialised; without it
// every call does nothing beyond its log line.

#include <string>

namespace shell {

class EventsManager {
public:
    // A facade is registered; logs when not.
    static bool IsAWAvailable();

    static void PlayButtonEvent();
    static void ShopOpenEvent();
    static void ShopExitEvent();
    static void GenericDesignEvent(const std::string& eventName);
    static void GenericProgressionStart(const std::string& eventName);
    static void GenericProgressionComplete(const std::string& eventName);
    static void GenericProgressionFail(const std::string& eventName);
    static void ProgressionStart(const std::string& EventName, int Index);
    static void ProgressionComplete(const std::string& EventName, int Index);
    static void ProgressionFail(const std::string& EventName, int Index);
    // Currency names as the store names them ("Coins", "Gems"); the type says
    // where (e.g. "reward", "store"), the item what for.
    static void ResourceAddedEvent(const std::string& Currency, int Amount, const std::string& ResourceType,
                                   const std::string& ItemId);
    static void ResourceSpentEvent(const std::string& Currency, int Amount, const std::string& ResourceType,
                                   const std::string& ItemId);
};

} // namespace shell
