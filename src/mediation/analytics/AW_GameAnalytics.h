#pragma once
// The kit's analytics adapter: turns the facade's design, progression,
// resource and ad events into calls on the analytics SDK (sdk/analytics),
// and logs each one. Created once, as a component of the facade's long-lived
// object, one frame after mediation starts. The facade lower-cases names and
// placements before they arrive here (ToLowerAscii).

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace mediation {

struct PaidEvent;

inline constexpr const char* kFirstOpenKey = "first_open";

class AW_GameAnalytics final : public engine::Component {
public:
    // Starts the SDK on a new persistent object "GameAnalytics" with the keys
    // of the running platform; sends "first_open" once per device (the
    // preference is saved at once), then "app_start".
    void Initialize();
    // Tells the SDK whether the player's id may persist: not when storage
    // (purpose 1) is refused under the TCF, nor after a US opt-out. Called
    // before the SDK starts and at every change of the answer.
    void ApplyPrivacy();
    static bool UserIdMayPersist();

    void GenericDesignEvent(std::string_view eventName);
    void GenericProgressionStart(std::string_view eventName);
    void GenericProgressionComplete(std::string_view eventName);
    void GenericProgressionFail(std::string_view eventName);
    void ProgressionStart(std::string_view EventName, int Index);
    void ProgressionComplete(std::string_view EventName, int Index);
    void ProgressionFail(std::string_view EventName, int Index);
    void ResourceAddedEvent(std::string_view Currency, float Amount, std::string_view ResourceType,
                            std::string_view ItemId);
    void ResourceSpentEvent(std::string_view Currency, float Amount, std::string_view ResourceType,
                            std::string_view ItemId);
    void BannerEvent(std::string_view eventType, std::string_view adPlacement);
    void AppOpenEvent(std::string_view eventType, std::string_view adPlacement);
    void MRECEvent(std::string_view eventType, std::string_view adPlacement);
    void InterstitialEvent(std::string_view eventType, std::string_view adPlacement);
    void RewardedVideoEvent(std::string_view eventType, std::string_view adPlacement);
    void VeltoAdDisplayed(std::string_view AppName);
    void VeltoAdClicked(std::string_view AppName);
    // An impression-level revenue event (category "impression") for a paid event.
    void ImpressionEvent(const PaidEvent& paid);

private:
    struct AdFormat {
        const char* prefix;
        const char* type;
        bool quotedNetwork;
    };
    void AdEvent(const AdFormat& format, std::string_view eventType, std::string_view adPlacement);
    void designWithLead(std::string_view lead, std::string_view eventName);
};

} // namespace mediation
