#pragma once
// The ad mediation kit's settings: loaded once per process from the built-in
// resource "VeltoGames/Adwick/AWSettings" (exact field names) and changed in
// memory only. The project record's per-platform ad configurations replace
// the shipped identifiers, network priority, banner values and ad timer for
// the store platform the build is for (Platform).
//
// Every operation is static and acts on the one instance. Main thread only.
// Keys (MEDKEY_*, analytics secret keys, UserSignature) are never logged in
// full (shared::MaskSecret).

#include "mediation/settings/MediationEnums.h"
#include "sdk/ironsource/IronSourceTypes.h"
#include "shared/KitRecords.h"
#include "shared/ProjectRecord.h"
#include "shared/SharedEnums.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mediation {

class AWSettings {
public:
    struct AdMobIDs {
        std::string AppID;
        shared::AdMobAdUnits AdUnits;

        AdMobIDs() = default;
        explicit AdMobIDs(std::string appId) : AppID(std::move(appId)) {}

        template <class V>
        void visit(V& v) {
            v("AppID", AppID);
            v("AdUnits", AdUnits);
        }
    };

    struct GameAnalyticsIDs {
        std::string GameKey;
        std::string SecretKey;

        GameAnalyticsIDs() = default;
        GameAnalyticsIDs(std::string gameKey, std::string secretKey)
            : GameKey(std::move(gameKey)), SecretKey(std::move(secretKey)) {}

        template <class V>
        void visit(V& v) {
            v("GameKey", GameKey);
            v("SecretKey", SecretKey);
        }
    };

    static constexpr std::string_view AW_Version = "8.9.8";
    static constexpr std::string_view AWSettingsAssetName = "AWSettings";
    static constexpr std::string_view ResourcePath = "VeltoGames/Adwick/AWSettings";

    std::optional<shared::AdIds> Google_IDs;
    std::optional<shared::AdIds> Amazon_IDs;
    std::optional<shared::AdIds> Apple_IDs;
    shared::AdConfig config_Google;
    shared::AdConfig config_Apple;
    shared::AdConfig config_Amazon;
    // Read by build tooling only.
    bool enablePlugin = false;
    std::string UserSignature;
    // Read by build tooling only.
    std::string BundleIdentifier;
    shared::Brands Brand = shared::Brands::Aldova;
    shared::Platforms Platform = shared::Platforms::Google;
    // Seconds before an IronSource interstitial is shown.
    float AdDelay = 0.5f;
    // Seconds.
    float TimerValue = 5.0f;
    // IronSource application keys; Amazon builds use the Google key.
    std::optional<std::string> MEDKEY_Google;
    std::optional<std::string> MEDKEY_Amazon;
    std::optional<std::string> MEDKEY_Apple;
    // The IronSource test application keys used in test mode: Apple builds,
    // and every other platform.
    std::string MEDKEY_Test_Apple = "9b4f2e80";
    std::string MEDKEY_Test = "5e1d7a3c";
    // AdMob ids; Amazon builds use the Google ids.
    std::optional<AdMobIDs> AdmobIDs_Google;
    std::optional<AdMobIDs> AdmobIDs_Amazon;
    std::optional<AdMobIDs> AdmobIDs_Apple;
    // Read by build tooling only.
    std::string FacebookAppId;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Google;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Amazon;
    std::optional<GameAnalyticsIDs> GameAnalyticsIDs_Apple;
    // Walked from index 0 by every ad operation.
    std::vector<shared::Networks> NetworkPriority;
    BannerSizes BannerSize = BannerSizes::SMART;
    BannerPositions BannerPosition = BannerPositions::TOP;
    MRECPositions MRECPosition = MRECPositions::BOTTOMLEFT;
    bool ChildDirected = false;
    bool Logs = false;
    bool Validation = false;
    bool TestMode = false;
    bool TestSuite = false;
    // The consent platform's publisher code: "p-", eight letters or digits,
    // "-", four letters or digits (a build setting).
    std::string ChoicePublisherCode;
    // Each network's id in the IAB's global vendor list: its vendor consent
    // decides whether it may serve personalised ads.
    int AdMobVendorId = 755;
    int IronSourceVendorId = 1;

    // The held settings. On first use the resource is loaded; when it is
    // missing or not a settings object, the error line is written once and
    // construction defaults stand in for it.
    static AWSettings& Instance();
    // Replaces the held settings; null drops them, so the next use loads the
    // resource again (tests, tools).
    static void SetInstance(std::unique_ptr<AWSettings> settings);
    // Settings from a JSON text of the stored form; null when it is not a JSON object.
    static std::unique_ptr<AWSettings> FromJson(std::string_view text);

    // Takes the project record's per-platform configurations: "Google",
    // "Apple" and "Amazon" (exact text; others are skipped, the later of two
    // records wins), then derives the identifiers and values again.
    static void SetMediationDataFromServer(const std::vector<shared::AdConfig>& adConfigs);
    // Identifiers from the id records, into the settings and the analytics
    // SDK's entries (Android = Google, iOS = Apple, Android = Amazon), then
    // the priority, banner values and timer of the running platform.
    static void SetMediationIDs();
    // Each changes nothing on UDP or when the platform's configuration has
    // no ConfigData. A priority text that is not a JSON array of networks
    // keeps the previous list (with a warning).
    static void SetNetworkPriority();
    static void SetBannerValues();
    static void SetTimerValue();

    // A placement row of a fetched project record wins (SetPlacementsFromRecord);
    // otherwise the shell's row decides; a placement without either counts as
    // enabled (logged at Info level each time).
    static bool IsPlacementEnabled(shared::PlacementNames placementName);
    // The placements of a project record fetched by the kit itself (the demo
    // screen), kept in memory; an empty list lets the shell's rows decide again.
    static void SetPlacementsFromRecord(std::vector<shared::AdPlacement> placements);
    static const std::vector<shared::AdPlacement>& GetPlacementsFromRecord();
    // The list itself, not a copy.
    static std::vector<shared::Networks>& GetNetworkPriority();
    // Index of the first MEDIATION entry; 0 when there is none.
    static int GetMediationNetworkPriorityIndex();
    // None on UDP.
    static std::optional<std::string> GetMediationKey();
    // The IronSource test application key for the running platform.
    static std::string GetTestMediationKey();
    // None on UDP or without ids.
    static std::optional<std::string> GetAdmobAppId();
    // The record itself (the AdMob adapter writes test units into it); null
    // on UDP or without ids.
    static shared::AdMobAdUnits* GetAdmobAdUnits();
    // The analytics keys of the running platform; none on UDP or without keys.
    static std::optional<GameAnalyticsIDs> GetGameAnalyticsIDs();
    // The analytics SDK's entry for the running platform (0 Google, 1 Apple,
    // 2 Amazon); -1 on UDP.
    static int GetGameAnalyticsPlatformIndex();
    static BannerSizes GetBannerSizeValue();
    // The IronSource size for BannerSize (SMART and unknown values: the
    // adaptive smart size), after switching the SDK's shared smart size to
    // adaptive without a maximum width. The adapter picks its own size.
    static sdk::ironsource::BannerSize& GetBannerSize();
    static BannerPositions GetBannerPosition();
    static MRECPositions GetMRECPosition();
    static float GetAdTimer();
    static float GetAdDelay();
    static std::string GetSignature();
    static shared::Brands GetBrand();
    static shared::Platforms GetPlatform();
    static bool GetTestMode();
    static bool GetTestSuite();
    static bool GetLogs();
    static bool GetValidation();
    static bool IsChildDirected();
    static std::string GetChoicePublisherCode();
    // The network's id in the global vendor list (ADMOB, MEDIATION); 0 for others.
    static int GetVendorId(shared::Networks network);
    // The game shell's advertisement switch (true without a shell).
    static bool IsAdvertisementsEnabled();

    static void SetBrand(shared::Brands brand);
    static void SetPlatform(shared::Platforms platform);
    static void SetLogs(bool logs);
    static void SetTestMode(bool test);
    static void SetValidation(bool state);
    // Writes TimerValue only when `platform` is the running one.
    static void SetAdTimer(float timer, shared::Platforms platform);
    // "testing" switches logs, validation and test mode on, "production"
    // off; any other stage leaves them.
    static void SetBuildTimeParameters(std::string signature, shared::Brands brand, shared::Platforms platform,
                                       std::string_view buildStage);

    // Straight to the engine log (never silenced), with the kit's mark-up prefix.
    static void ShowError(std::string_view message);
    static void ShowWarning(std::string_view message);

    struct HighlightColor {
        float r = 1, g = 1, b = 1, a = 1;
        friend bool operator==(const HighlightColor&, const HighlightColor&) = default;
    };
    // Editor helpers: green when the path exists, white otherwise.
    static HighlightColor GetHighlightColorForDirectory(std::string_view path);
    static HighlightColor GetHighlightColorForFile(std::string_view path);

    template <class V>
    void visit(V& v) {
        v("Google_IDs", Google_IDs);
        v("Amazon_IDs", Amazon_IDs);
        v("Apple_IDs", Apple_IDs);
        v("config_Google", config_Google);
        v("config_Apple", config_Apple);
        v("config_Amazon", config_Amazon);
        v("enablePlugin", enablePlugin);
        v("UserSignature", UserSignature);
        v("BundleIdentifier", BundleIdentifier);
        v("Brand", Brand);
        v("Platform", Platform);
        v("AdDelay", AdDelay);
        v("TimerValue", TimerValue);
        v("MEDKEY_Google", MEDKEY_Google);
        v("MEDKEY_Amazon", MEDKEY_Amazon);
        v("MEDKEY_Apple", MEDKEY_Apple);
        v("MEDKEY_Test_Apple", MEDKEY_Test_Apple);
        v("MEDKEY_Test", MEDKEY_Test);
        v("AdmobIDs_Google", AdmobIDs_Google);
        v("AdmobIDs_Amazon", AdmobIDs_Amazon);
        v("AdmobIDs_Apple", AdmobIDs_Apple);
        v("FacebookAppId", FacebookAppId);
        v("GameAnalyticsIDs_Google", GameAnalyticsIDs_Google);
        v("GameAnalyticsIDs_Amazon", GameAnalyticsIDs_Amazon);
        v("GameAnalyticsIDs_Apple", GameAnalyticsIDs_Apple);
        v("NetworkPriority", NetworkPriority);
        v("BannerSize", BannerSize);
        v("BannerPosition", BannerPosition);
        v("MRECPosition", MRECPosition);
        v("ChildDirected", ChildDirected);
        v("Logs", Logs);
        v("Validation", Validation);
        v("TestMode", TestMode);
        v("TestSuite", TestSuite);
        v("ChoicePublisherCode", ChoicePublisherCode);
        v("AdMobVendorId", AdMobVendorId);
        v("IronSourceVendorId", IronSourceVendorId);
    }

private:
    // Null for UDP and values that name no store.
    shared::AdConfig* configFor(shared::Platforms platform);
    const shared::ConfigData* runningConfigData();

    static inline std::unique_ptr<AWSettings> instance;
    std::vector<shared::AdPlacement> recordPlacements;
};

} // namespace mediation
