/*
 * Holds the one settings object of the mediation kit and answers the static queries on it. The
 * object is loaded from the built-in resource on first use; a project record then passes through
 * SetMediationDataFromServer, which stores the configurations per store and calls SetMediationIDs
 * to derive keys, ad unit ids and analytics entries. After that the priority, banner values and
 * timer are taken from the configuration of the current Platform. Values the record does not
 * supply mostly stay as they were, so shipped settings serve as the fallback. The getters choose
 * by Platform at the time of the call.
 */
#include "mediation/settings/AWSettings.h"

#include "engine/core/ProcessState.h"

#include "engine/json/JsonRecord.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "mediation/analytics/AsciiLower.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "shared/NetworkPriority.h"
#include "shared/SharedUtils.h"
#include "shared/ShellSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace mediation {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"mediation", [] { AWSettings::SetInstance(nullptr); }};

namespace {

using shared::Platforms;
using shared::SharedUtils;
using sdk::analytics::AnalyticsSettings;
using sdk::analytics::RuntimePlatform;

constexpr std::string_view kPrefix = "<b><color=#65BF89FF>Adwick:</color></b> ";

// The analytics SDK's entries, in the order SetMediationIDs adds them.
constexpr int kAnalyticsGoogle = 0;
// These indexes must match the order of the AddPlatform calls, since Google and Amazon are both
// Android entries and only their position tells them apart.
constexpr int kAnalyticsApple = 1;
constexpr int kAnalyticsAmazon = 2;

// Cuts blanks from both ends and leaves inner ones: " a b " has first 1 and last 3, so three
// characters from index 1 give "a b". A text of blanks alone gives an empty string.
std::string trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// A missing resource and a text that FromJson rejects end the same way: one error line and default
// settings, so the result is never null. ShowError does not go through Instance(), which matters
// because the instance is still unset here and asking for it would start another load.
std::unique_ptr<AWSettings> loadShipped() {
    const std::optional<std::string> text = engine::Resources::loadText(AWSettings::ResourcePath);
    std::unique_ptr<AWSettings> loaded = text ? AWSettings::FromJson(*text) : nullptr;
    if (loaded) return loaded;
    AWSettings::ShowError("AWSettings asset file does not exist. Please setup AWSettings properly !");
    return std::make_unique<AWSettings>();
}

// The input and output fields of one store, bundled so that deriveIds can serve all three. The
// members are references into the settings object, so writes land there directly; a value of this
// type must not outlive that object.
struct PlatformIds {
    const std::optional<shared::AdIds>& ids;
    std::optional<std::string>& mediationKey;
    std::optional<AWSettings::AdMobIDs>& admob;
    std::optional<AWSettings::GameAnalyticsIDs>& analytics;
    int analyticsEntry;
    // Google builds take an empty key from the service too (which switches
    // IronSource off); the other stores keep the shipped key then.
    bool emptyKeyReplaces;
};

// Each group of ids (mediation key, AdMob, analytics) is replaced on its own and only when the
// record supplies it. A store without an id record returns at once and keeps its earlier derived
// values.
void deriveIds(const PlatformIds& p) {
    if (!p.ids) return;
    const shared::AdIds& ids = *p.ids;
    // With an ISKey that is present but empty, Google stores "" while Apple and Amazon keep their
    // old key. An absent ISKey changes nothing for any store.
    if (p.emptyKeyReplaces ? ids.ISKey.has_value() : SharedUtils::IsStringValid(ids.ISKey)) {
        p.mediationKey = trimmed(*ids.ISKey);
    }
    // The app id decides for the whole AdMob group. Once it is valid, a unit id absent from the
    // record becomes empty instead of keeping the shipped one, and test units written into the old
    // record are overwritten. Unit ids are copied without trimming.
    if (SharedUtils::IsStringValid(ids.AdmobAppId)) {
        AWSettings::AdMobIDs admob(trimmed(*ids.AdmobAppId));
        admob.AdUnits.BannerId = ids.AdmobBannerId.value_or("");
        admob.AdUnits.AppOpenId = ids.AdmobAppOpenid.value_or("");
        admob.AdUnits.MrecId = ids.AdmobMrecid.value_or("");
        admob.AdUnits.InterstitialId = ids.AdmobInterstitialid.value_or("");
        admob.AdUnits.RewardedId = ids.AdmobRewardedid.value_or("");
        p.admob = std::move(admob);
    }
    if (SharedUtils::IsStringValid(ids.GAGameKey) || SharedUtils::IsStringValid(ids.GASecretKey)) {
        // An absent key reads as an empty one.
        AWSettings::GameAnalyticsIDs keys(trimmed(ids.GAGameKey.value_or("")), trimmed(ids.GASecretKey.value_or("")));
        // The entry must already exist in the analytics SDK, which is why SetMediationIDs adds the
        // platforms before it derives. Both updates read keys, so they come before it is moved
        // into the settings.
        AnalyticsSettings& sdkSettings = AnalyticsSettings::Get();
        sdkSettings.UpdateGameKey(p.analyticsEntry, keys.GameKey);
        sdkSettings.UpdateSecretKey(p.analyticsEntry, keys.SecretKey);
        p.analytics = std::move(keys);
    }
}

// Converts the fixed hue, saturation and value to RGB. Here h is 1.8, c is 0.64, x is 0.64 * (1 -
// 0.8) = 0.128 and m is 0.16, which gives about (0.288, 0.8, 0.16).
AWSettings::HighlightColor highlight(bool exists) {
    if (!exists) return {};
    // Hue 0.3, saturation 0.8, value 0.8: a muted green.
    constexpr float h = 0.3f * 6.0f, s = 0.8f, v = 0.8f;
    const float c = v * s;
    const float x = c * (1.0f - std::abs(h - 2.0f * float(int(h / 2.0f)) - 1.0f));
    const float m = v - c;
    // h lies in [1, 2): red takes the falling edge, green the full chroma.
    return {x + m, c + m, m, 1.0f};
}

} // namespace

// Loading happens on the first call from anywhere, and again after SetInstance(nullptr). There is
// no locking, in line with the main-thread rule.
AWSettings& AWSettings::Instance() {
    if (!instance) instance = loadShipped();
    return *instance;
}

// The old object is destroyed here, so references and pointers obtained earlier from Instance(),
// GetNetworkPriority() or GetAdmobAdUnits() must not be used afterwards.
void AWSettings::SetInstance(std::unique_ptr<AWSettings> settings) { instance = std::move(settings); }

// The text is laid over a default-constructed object, so a field it does not mention should keep
// its construction default.
std::unique_ptr<AWSettings> AWSettings::FromJson(std::string_view text) {
    auto settings = std::make_unique<AWSettings>();
    if (!engine::json::fromJsonOverwrite(text, *settings)) return nullptr;
    return settings;
}

shared::AdConfig* AWSettings::configFor(Platforms platform) {
    switch (platform) {
    case Platforms::Google: return &config_Google;
    case Platforms::Apple: return &config_Apple;
    case Platforms::Amazon: return &config_Amazon;
    case Platforms::UDP: break;
    }
    return nullptr;
}

// Null for UDP and for a configuration without ConfigData. The three setters below rely on that to
// leave their values alone. The pointer leads into the held configuration and is meant for
// immediate use.
const shared::ConfigData* AWSettings::runningConfigData() {
    const shared::AdConfig* config = configFor(Platform);
    return config && config->ConfigData ? &*config->ConfigData : nullptr;
}

void AWSettings::SetMediationDataFromServer(const std::vector<shared::AdConfig>& adConfigs) {
    AWSettings& s = Instance();
    // Configurations are cleared first, so a store missing from the new records does not keep its
    // old one. The id records are not cleared: such a store keeps its previous ids, and its keys
    // are derived from them again.
    s.config_Google = {};
    s.config_Apple = {};
    s.config_Amazon = {};
    for (const shared::AdConfig& record : adConfigs) {
        if (record.Platform == "Google") {
            s.config_Google = record;
            // Assigned even when the record carries no AdIds; the ids are then none, and deriveIds
            // leaves the derived keys untouched.
            s.Google_IDs = record.AdIds;
        } else if (record.Platform == "Apple") {
            s.config_Apple = record;
            s.Apple_IDs = record.AdIds;
        } else if (record.Platform == "Amazon") {
            s.config_Amazon = record;
            s.Amazon_IDs = record.AdIds;
        }
    }
    SetMediationIDs();
}

void AWSettings::SetMediationIDs() {
    AWSettings& s = Instance();
    AnalyticsSettings& sdkSettings = AnalyticsSettings::Get();
    // The entries are rebuilt from nothing, so repeated calls do not pile up platforms. The order
    // of the three additions gives index 0 to Google, 1 to Apple and 2 to Amazon.
    sdkSettings.RemoveAllPlatforms();
    sdkSettings.AddPlatform(RuntimePlatform::Android);
    sdkSettings.AddPlatform(RuntimePlatform::IPhonePlayer);
    sdkSettings.AddPlatform(RuntimePlatform::Android);
    sdkSettings.UseApplicationBuild = true;

    deriveIds({s.Google_IDs, s.MEDKEY_Google, s.AdmobIDs_Google, s.GameAnalyticsIDs_Google, kAnalyticsGoogle, true});
    deriveIds({s.Amazon_IDs, s.MEDKEY_Amazon, s.AdmobIDs_Amazon, s.GameAnalyticsIDs_Amazon, kAnalyticsAmazon, false});
    deriveIds({s.Apple_IDs, s.MEDKEY_Apple, s.AdmobIDs_Apple, s.GameAnalyticsIDs_Apple, kAnalyticsApple, false});

    // These three read the configuration of the current Platform only, unlike the derivation
    // above, which covers all stores.
    SetNetworkPriority();
    SetBannerValues();
    SetTimerValue();
}

void AWSettings::SetNetworkPriority() {
    AWSettings& s = Instance();
    const shared::ConfigData* data = s.runningConfigData();
    if (!data) return;
    std::optional<std::vector<shared::Networks>> parsed = shared::ParseNetworkPriority(data->NetworkPriority);
    if (!parsed) {
        // Nothing has been written yet at this point, so a bad text cannot leave a half-changed
        // list.
        ShowWarning("The network priority from the server is not a JSON array of networks; keeping the previous "
                    "priority list.");
        return;
    }
    s.NetworkPriority = std::move(*parsed);
}

void AWSettings::SetBannerValues() {
    AWSettings& s = Instance();
    const shared::ConfigData* data = s.runningConfigData();
    if (!data) return;
    // The numbers are cast as they arrive; GetBannerSize later treats a size it does not know as
    // the smart size.
    s.BannerSize = BannerSizes(data->BannerSize);
    s.BannerPosition = BannerPositions(data->BannerPosition);
    // The service counts rectangle positions from 0.
    s.MRECPosition = MRECPositions(data->MRECPosition + 1);
}

void AWSettings::SetTimerValue() {
    AWSettings& s = Instance();
    if (const shared::ConfigData* data = s.runningConfigData()) s.TimerValue = data->AdTimer;
}

void AWSettings::SetPlacementsFromRecord(std::vector<shared::AdPlacement> placements) {
    Instance().recordPlacements = std::move(placements);
}

bool AWSettings::IsPlacementEnabled(shared::PlacementNames placementName) {
    // Both sides are lowered, so record rows match whatever their ASCII case. With duplicate rows
    // the first one decides.
    const std::string wanted = ToLowerAscii(shared::ToString(placementName));
    for (const shared::AdPlacement& row : Instance().recordPlacements)
        if (ToLowerAscii(row.PlacementName) == wanted) return row.IsEnabled;
    const shared::ShellSettings* shell = shared::ShellSettings::Instance();
    if (std::optional<shared::AdPlacements> row = shell ? shell->GetPlacementByName(placementName) : std::nullopt) {
        return row->Use;
    }
    SharedUtils::Log("Placement not defined for " + shared::ToString(placementName) + " in PFMSettings !",
                     SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Info);
    return true;
}

const std::vector<shared::AdPlacement>& AWSettings::GetPlacementsFromRecord() { return Instance().recordPlacements; }

std::vector<shared::Networks>& AWSettings::GetNetworkPriority() { return Instance().NetworkPriority; }

int AWSettings::GetMediationNetworkPriorityIndex() {
    // An entry at index 0 and no entry at all both give 0, so the result alone does not show that
    // mediation is listed. For [ADMOB, MEDIATION] it is 1.
    const std::vector<shared::Networks>& list = Instance().NetworkPriority;
    const auto it = std::find(list.begin(), list.end(), shared::Networks::MEDIATION);
    return it == list.end() ? 0 : int(it - list.begin());
}

std::optional<std::string> AWSettings::GetMediationKey() {
    const AWSettings& s = Instance();
    switch (s.Platform) {
    case Platforms::Google:
    case Platforms::Amazon: return s.MEDKEY_Google;
    case Platforms::Apple: return s.MEDKEY_Apple;
    case Platforms::UDP: break;
    }
    return std::nullopt;
}

std::optional<std::string> AWSettings::GetAdmobAppId() {
    const AWSettings& s = Instance();
    const std::optional<AdMobIDs>* ids = nullptr;
    switch (s.Platform) {
    case Platforms::Google:
    case Platforms::Amazon: ids = &s.AdmobIDs_Google; break;
    case Platforms::Apple: ids = &s.AdmobIDs_Apple; break;
    case Platforms::UDP: break;
    }
    if (!ids || !*ids) return std::nullopt;
    return (*ids)->AppID;
}

// The pointer leads into the held settings, so what a caller writes is seen by later readers until
// SetMediationIDs derives the AdMob ids again or the instance is replaced.
shared::AdMobAdUnits* AWSettings::GetAdmobAdUnits() {
    AWSettings& s = Instance();
    std::optional<AdMobIDs>* ids = nullptr;
    switch (s.Platform) {
    case Platforms::Google:
    case Platforms::Amazon: ids = &s.AdmobIDs_Google; break;
    case Platforms::Apple: ids = &s.AdmobIDs_Apple; break;
    case Platforms::UDP: break;
    }
    if (!ids || !*ids) return nullptr;
    return &(*ids)->AdUnits;
}

// Unlike the mediation key and the AdMob ids, Amazon has its own analytics keys here, matching its
// own entry index.
std::optional<AWSettings::GameAnalyticsIDs> AWSettings::GetGameAnalyticsIDs() {
    const AWSettings& s = Instance();
    switch (s.Platform) {
    case Platforms::Google: return s.GameAnalyticsIDs_Google;
    case Platforms::Apple: return s.GameAnalyticsIDs_Apple;
    case Platforms::Amazon: return s.GameAnalyticsIDs_Amazon;
    case Platforms::UDP: break;
    }
    return std::nullopt;
}

int AWSettings::GetGameAnalyticsPlatformIndex() {
    switch (Instance().Platform) {
    case Platforms::Google: return kAnalyticsGoogle;
    case Platforms::Apple: return kAnalyticsApple;
    case Platforms::Amazon: return kAnalyticsAmazon;
    case Platforms::UDP: break;
    }
    return -1;
}

BannerSizes AWSettings::GetBannerSizeValue() { return Instance().BannerSize; }

sdk::ironsource::BannerSize& AWSettings::GetBannerSize() {
    sdk::ironsource::BannerSize& smart = sdk::ironsource::BannerSize::smart();
    // The smart size is one object shared across the SDK, so it is put into its adaptive state on
    // each call, even when another size is returned.
    smart.adaptive = true;
    smart.maxWidth.reset();
    switch (Instance().BannerSize) {
    case BannerSizes::LARGE: return sdk::ironsource::BannerSize::large();
    case BannerSizes::RECTANGLE: return sdk::ironsource::BannerSize::rectangle();
    case BannerSizes::BANNER: return sdk::ironsource::BannerSize::standard();
    case BannerSizes::SMART: break;
    }
    return smart;
}
BannerPositions AWSettings::GetBannerPosition() { return Instance().BannerPosition; }
MRECPositions AWSettings::GetMRECPosition() { return Instance().MRECPosition; }
float AWSettings::GetAdTimer() { return Instance().TimerValue; }
float AWSettings::GetAdDelay() { return Instance().AdDelay; }

std::string AWSettings::GetTestMediationKey() {
    const AWSettings& s = Instance();
    return s.Platform == shared::Platforms::Apple ? s.MEDKEY_Test_Apple : s.MEDKEY_Test;
}
std::string AWSettings::GetSignature() { return Instance().UserSignature; }
shared::Brands AWSettings::GetBrand() { return Instance().Brand; }
Platforms AWSettings::GetPlatform() { return Instance().Platform; }
bool AWSettings::GetTestMode() { return Instance().TestMode; }
bool AWSettings::GetTestSuite() { return Instance().TestSuite; }
bool AWSettings::GetLogs() { return Instance().Logs; }
bool AWSettings::GetValidation() { return Instance().Validation; }
bool AWSettings::IsChildDirected() { return Instance().ChildDirected; }
int AWSettings::GetVendorId(shared::Networks network) {
    switch (network) {
    case shared::Networks::ADMOB: return Instance().AdMobVendorId;
    case shared::Networks::MEDIATION: return Instance().IronSourceVendorId;
    default: return 0;
    }
}

std::string AWSettings::GetChoicePublisherCode() { return Instance().ChoicePublisherCode; }

// Asks the shell on each call and keeps no copy, so a change of its switch shows at once.
bool AWSettings::IsAdvertisementsEnabled() {
    const shared::ShellSettings* shell = shared::ShellSettings::Instance();
    return shell ? shell->IsAdvertisementsEnabled() : true;
}

void AWSettings::SetBrand(shared::Brands brand) { Instance().Brand = brand; }
// Only the field changes. Priority, banner values and timer stay those of the former platform
// until SetMediationIDs or the single setters run again.
void AWSettings::SetPlatform(Platforms platform) { Instance().Platform = platform; }
void AWSettings::SetLogs(bool logs) { Instance().Logs = logs; }
void AWSettings::SetTestMode(bool test) { Instance().TestMode = test; }
void AWSettings::SetValidation(bool state) { Instance().Validation = state; }

void AWSettings::SetAdTimer(float timer, Platforms platform) {
    AWSettings& s = Instance();
    // A timer meant for another store is dropped, not remembered for a later platform change.
    if (platform == s.Platform) s.TimerValue = timer;
}

void AWSettings::SetBuildTimeParameters(std::string signature, shared::Brands brand, Platforms platform,
                                        std::string_view buildStage) {
    AWSettings& s = Instance();
    s.UserSignature = std::move(signature);
    s.Brand = brand;
    s.Platform = platform;
    // The stage is compared exactly, so "Testing" counts as another stage and leaves the three
    // switches alone. Signature, brand and platform are set for any stage.
    if (buildStage == "testing" || buildStage == "production") {
        const bool testing = buildStage == "testing";
        s.Logs = testing;
        s.Validation = testing;
        s.TestMode = testing;
    }
}

void AWSettings::ShowError(std::string_view message) { engine::Log::error(std::string(kPrefix) + std::string(message)); }

void AWSettings::ShowWarning(std::string_view message) {
    engine::Log::warning(std::string(kPrefix) + std::string(message));
}

AWSettings::HighlightColor AWSettings::GetHighlightColorForDirectory(std::string_view path) {
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "does not exist" instead of throwing,
    // so the colour is then white.
    return highlight(std::filesystem::is_directory(std::filesystem::path(path), ec));
}

AWSettings::HighlightColor AWSettings::GetHighlightColorForFile(std::string_view path) {
    std::error_code ec;
    // Only a regular file counts; a directory at this path gives white.
    return highlight(std::filesystem::is_regular_file(std::filesystem::path(path), ec));
}

} // namespace mediation
