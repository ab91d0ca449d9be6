/*
 * Passes the game's events on to the static GameAnalytics interface and writes a log line for
 * each. Initialize builds the SDK's own scene object, settles whether the user id may persist,
 * starts the SDK and sends the opening events. The component has no fields of its own: what lasts
 * is held by the SDK and by the first-open preference. The generic events share designWithLead and
 * the five mediated ad formats share AdEvent, so a change in either reaches all of its callers.
 */
#include "mediation/analytics/AW_GameAnalytics.h"

#include "mediation/analytics/AdRevenue.h"
#include "mediation/consent/NetworkConsent.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/GameAnalytics.h"
#include "shared/SharedUtils.h"

#include "engine/core/Objects.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

#include <cmath>
#include <cstdio>

namespace mediation {
namespace {

using sdk::analytics::GameAnalytics;
using shared::SharedUtils;

void log(const std::string& text) {
    SharedUtils::Log(text, SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Info);
}

// As a float prints in the kit's other logs: "10", "2.5", "0.1".
std::string floatText(float value) {
    char text[32];
    // Seven significant digits hide the noise of widening a float: 0.1f becomes 0.100000001... as
    // a double and still prints "0.1". From ten million up the format turns to an exponent, so
    // 10000000 prints "1e+07". The longest result fits the buffer easily.
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}

// Joining a string_view to a std::string with + needs this conversion.
std::string text(std::string_view view) { return std::string(view); }

} // namespace

void AW_GameAnalytics::Initialize() {
    log("Initializing GameAnalytics");
    engine::SceneObject* sdkObject = engine::createObject("GameAnalytics");
    // Keeps the SDK's object alive when scenes change.
    engine::dontDestroyOnLoad(sdkObject);
    sdkObject->addComponent<sdk::analytics::GameAnalyticsSpecialEvents>();
    sdkObject->addComponent<sdk::analytics::GameAnalyticsComponent>();
    // The kit reports the application's own build, also when no project
    // record came (an offline start never runs SetMediationIDs, which sets it too).
    sdk::analytics::AnalyticsSettings::Get().UseApplicationBuild = true;
    // Comes before the SDK starts, so the session does not begin with a persistent id the player
    // has refused.
    ApplyPrivacy();
    GameAnalytics::Initialize(AWSettings::GetGameAnalyticsPlatformIndex());

    if (!engine::Preferences::hasKey(kFirstOpenKey)) {
        // The mark is written before the event goes out. If the application dies in between,
        // "first_open" is lost rather than sent twice. A failed save does not hold the event back.
        engine::Preferences::setInt(kFirstOpenKey, 1);
        if (!engine::Preferences::save())
            engine::Log::warning("Adwick: 'first_open' could not be saved yet; it is kept and saved later");
        GenericDesignEvent("first_open");
    }
    GenericDesignEvent("app_start");
}

// Without a known answer the id may persist and the other two fields are not looked at. With one,
// either objection is enough: storage allowed but a US opt-out gives false, and so does storage
// refused without an opt-out.
bool AW_GameAnalytics::UserIdMayPersist() {
    // The vendor does not matter here: only the stored answer's purpose 1 and the US opt-out.
    const NetworkConsent c = NetworkConsent::Read(0, false);
    if (!c.known) return true; // no consent platform answered: as before
    return !c.storeNothing && !c.usOptedOut;
}

void AW_GameAnalytics::ApplyPrivacy() {
    const bool persist = UserIdMayPersist();
    // Logs only when the answer differs from what the SDK holds, so repeated calls stay quiet. The
    // value is set either way.
    if (persist != GameAnalytics::PersistentUserId())
        log(std::string("GameAnalytics: user id ") + (persist ? "persistent" : "per session (no advertising id)"));
    GameAnalytics::SetPersistentUserId(persist);
}

// The lead reaches only the log. The SDK gets the bare event name, so it receives the same kind of
// call from all four generic methods.
void AW_GameAnalytics::designWithLead(std::string_view lead, std::string_view eventName) {
    GameAnalytics::NewDesignEvent(eventName);
    log(text(lead) + text(eventName));
}

void AW_GameAnalytics::GenericDesignEvent(std::string_view eventName) {
    designWithLead("GameAnalytics: Design Event -> Event Name : ", eventName);
}

// Despite the log text this sends a design event; ProgressionStart is the one that sends a
// progression event. The same goes for the complete and fail versions.
void AW_GameAnalytics::GenericProgressionStart(std::string_view eventName) {
    designWithLead("GameAnalytics: Progression Start Event -> Event Name : ", eventName);
}

void AW_GameAnalytics::GenericProgressionComplete(std::string_view eventName) {
    designWithLead("GameAnalytics: Progression Complete Event -> Event Name : ", eventName);
}

void AW_GameAnalytics::GenericProgressionFail(std::string_view eventName) {
    designWithLead("GameAnalytics: Progression Fail Event -> Event Name : ", eventName);
}

void AW_GameAnalytics::ProgressionStart(std::string_view EventName, int Index) {
    GameAnalytics::NewProgressionEvent(sdk::analytics::ProgressionStatus::Start, EventName, Index);
    log("GameAnalytics: Progression Event -> Event Name : " + text(EventName) + " | Value : " + std::to_string(Index));
}

void AW_GameAnalytics::ProgressionComplete(std::string_view EventName, int Index) {
    GameAnalytics::NewProgressionEvent(sdk::analytics::ProgressionStatus::Complete, EventName, std::to_string(Index));
    log("GameAnalytics: Progression Event -> Event Name : " + text(EventName) + " | Value : " + std::to_string(Index));
}

void AW_GameAnalytics::ProgressionFail(std::string_view EventName, int Index) {
    GameAnalytics::NewProgressionEvent(sdk::analytics::ProgressionStatus::Fail, EventName, std::to_string(Index));
    log("GameAnalytics: Progression Event -> Event Name : " + text(EventName) + " | Value : " + std::to_string(Index));
}

// The direction is carried by the flow, Source here and Sink in ResourceSpentEvent. Amount is
// passed on as given in both, with no change of sign.
void AW_GameAnalytics::ResourceAddedEvent(std::string_view Currency, float Amount, std::string_view ResourceType,
                                          std::string_view ItemId) {
    GameAnalytics::NewResourceEvent(sdk::analytics::ResourceFlow::Source, Currency, Amount, ResourceType, ItemId);
    log("GameAnalytics: Resource Event -> Currency : " + text(Currency) + " | Amount : " + floatText(Amount) +
        " | Resource Type : " + text(ResourceType) + " | Item Id : " + text(ItemId));
}

void AW_GameAnalytics::ResourceSpentEvent(std::string_view Currency, float Amount, std::string_view ResourceType,
                                          std::string_view ItemId) {
    GameAnalytics::NewResourceEvent(sdk::analytics::ResourceFlow::Sink, Currency, Amount, ResourceType, ItemId);
    log("GameAnalytics: Resource Event -> Currency : " + text(Currency) + " | Amount : " + floatText(Amount) +
        " | Resource Type : " + text(ResourceType) + " | Item Id : " + text(ItemId));
}

// A show sends two design events, a total for the format and one for the placement: a banner shown
// at "home" gives "banner_show" and "banner_show_home". Other types send only the second, such as
// "banner_fail_home". The comparison is case-sensitive and relies on the facade's lower-casing.
void AW_GameAnalytics::AdEvent(const AdFormat& format, std::string_view eventType, std::string_view adPlacement) {
    const std::string prefix = format.prefix;
    if (eventType == "show") GameAnalytics::NewDesignEvent(prefix + "show");
    GameAnalytics::NewDesignEvent(prefix + text(eventType) + "_" + text(adPlacement));
    // This word is only for the log. Any type other than "show" and "fail" is logged as Loaded,
    // while the event name above keeps the type as it came.
    const char* action = eventType == "show" ? "Show" : eventType == "fail" ? "FailedShow" : "Loaded";
    const std::string network = format.quotedNetwork ? "\"mediation\"" : "mediation";
    log(std::string("GameAnalytics: Ad ") + action + " Event -> Ad Network : " + network + " | Ad Type : " + format.type +
        " | Ad Placement : " + text(adPlacement));
}

void AW_GameAnalytics::BannerEvent(std::string_view eventType, std::string_view adPlacement) {
    // The braces fill AdFormat in order: event name prefix, name in the log, and whether the log
    // puts the network in quotes.
    AdEvent({"banner_", "Banner", false}, eventType, adPlacement);
}

void AW_GameAnalytics::AppOpenEvent(std::string_view eventType, std::string_view adPlacement) {
    AdEvent({"appopen_", "AppOpen", false}, eventType, adPlacement);
}

void AW_GameAnalytics::MRECEvent(std::string_view eventType, std::string_view adPlacement) {
    AdEvent({"mrec_", "MREC", true}, eventType, adPlacement);
}

void AW_GameAnalytics::InterstitialEvent(std::string_view eventType, std::string_view adPlacement) {
    AdEvent({"interstitial_", "Interstitial", false}, eventType, adPlacement);
}

void AW_GameAnalytics::RewardedVideoEvent(std::string_view eventType, std::string_view adPlacement) {
    AdEvent({"rewardedvideo_", "RewardedVideo", false}, eventType, adPlacement);
}

// Uses the SDK's typed ad event instead of AdEvent, so no design event is sent and the
// application's name takes the last argument. A click differs only in the action.
void AW_GameAnalytics::VeltoAdDisplayed(std::string_view AppName) {
    GameAnalytics::NewAdEvent(sdk::analytics::AdAction::Show, sdk::analytics::AdType::Video, "VeltoAd", AppName);
    log("GameAnalytics: VeltoAds Event -> App Name : " + text(AppName));
}

void AW_GameAnalytics::VeltoAdClicked(std::string_view AppName) {
    GameAnalytics::NewAdEvent(sdk::analytics::AdAction::Clicked, sdk::analytics::AdType::Video, "VeltoAd", AppName);
    log("GameAnalytics: VeltoAds Event -> App Name : " + text(AppName));
}

} // namespace mediation

namespace mediation {

// ImpressionData is the function from AdRevenue that builds the JSON payload. Payload and log line
// come from the same record.
void AW_GameAnalytics::ImpressionEvent(const PaidEvent& paid) {
    // The stand-in SDKs carry no version of their own.
    GameAnalytics::NewImpressionEvent(paid.network, "stand-in", ImpressionData(paid));
    log("GameAnalytics: Impression Event -> " + PaidText(paid));
}

} // namespace mediation
