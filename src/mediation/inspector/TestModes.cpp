/*
 * Forces rare ad and consent cases and logs the outcome of each attempt. Forced loads are handed
 * to the simulated SDK system, the waterfall change edits the live priority list inside
 * AWSettings, app-open expiry goes through the facade to the AdMob adapter, and the consent reset
 * deletes stored preferences. No state is kept here, so each call acts on what those objects hold
 * at that moment.
 */
#include "mediation/inspector/TestModes.h"

#include "engine/platform/Preferences.h"
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/consent/ConsentPreferences.h"
#include "mediation/core/Adwick.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/consent/ConsentAnswerRecord.h"
#include "sdk/sim/SimSystem.h"
#include "shared/SharedUtils.h"

#include <algorithm>

namespace mediation {
namespace {

void log(const std::string& text) {
    shared::SharedUtils::Log("Inspector: " + text, shared::SharedUtils::MessageSource::AW,
                             shared::SharedUtils::MessageTypes::Info);
}

// Everything the consent platform and the consent step store.
constexpr const char* kConsentKeys[] = {
    sdk::consent::kTcStringKey, sdk::consent::kGdprAppliesKey, sdk::consent::kPurposeConsentsKey,
    sdk::consent::kVendorConsentsKey, sdk::consent::kUsPrivacyKey, sdk::consent::kGppStringKey,
    sdk::consent::kGppSidKey, sdk::consent::kUsAnsweredKey, "IABTCF_CmpSdkID", "IABTCF_CmpSdkVersion",
    "IABTCF_PolicyVersion", "IABTCF_PurposeOneTreatment", "IABTCF_UseNonStandardTexts", "IABTCF_PublisherCC",
    "IABTCF_PurposeLegitimateInterests", "IABTCF_SpecialFeaturesOptIns", "IABTCF_VendorLegitimateInterests",
    "IABTCF_AddtlConsent", "IABGPP_7_String", "IABGPP_HDR_Sections", "IABGPP_HDR_Version", kConsentStateKey,
    kAppTrackingKey,
};

} // namespace

bool TestModes::ForceNextLoad(const std::string& network, ForcedLoad outcome, int code) {
    sdk::sim::SimSystem* sim = sdk::sim::SimSystem::find();
    if (!sim) {
        log("no stand-in SDKs run; the next load of " + network + " cannot be forced");
        return false;
    }
    sdk::sim::ScriptedLoad load;
    load.outcome = outcome == ForcedLoad::Fill     ? sdk::sim::LoadOutcome::Fill
                   : outcome == ForcedLoad::NoFill ? sdk::sim::LoadOutcome::NoFill
                                                   : sdk::sim::LoadOutcome::Error;
    // The code is kept only for an error; with Fill or NoFill a passed code is dropped and 0 is
    // stored.
    load.code = outcome == ForcedLoad::Error ? code : 0;
    sim->forceNextLoad(network, load);
    // The message reads the forced outcome back from the simulator, so it has to come after
    // forceNextLoad. An error with code 3 reads "will fail with error 3".
    log("the next load of " + network + " will " + ForcedNextLoad(network));
    return true;
}

// Returns a phrase that completes "the next load of X will ...", and an empty string both without
// a simulator and when nothing is forced for the network.
std::string TestModes::ForcedNextLoad(const std::string& network) {
    sdk::sim::SimSystem* sim = sdk::sim::SimSystem::find();
    const auto forced = sim ? sim->forcedLoad(network) : std::nullopt;
    if (!forced) return "";
    switch (forced->outcome) {
    case sdk::sim::LoadOutcome::Fill: return "fill";
    case sdk::sim::LoadOutcome::NoFill: return "find nothing";
    default: return "fail with error " + std::to_string(forced->code);
    }
}

void TestModes::RotateWaterfall() {
    // A reference to the list held by AWSettings, so the rotation takes effect there at once.
    std::vector<shared::Networks>& list = AWSettings::GetNetworkPriority();
    // [A, B, C] becomes [B, C, A]. The size check also keeps begin() + 1 valid for an empty list.
    if (list.size() > 1) std::rotate(list.begin(), list.begin() + 1, list.end());
    std::string order;
    for (shared::Networks n : list) order += (order.empty() ? "" : ", ") + shared::ToString(n);
    log("network priority for this session: [" + order + "]");
}

bool TestModes::ExpireAppOpen() {
    Adwick* facade = Adwick::Instance();
    AW_AdMob* admob = facade ? facade->AdMob() : nullptr;
    if (!admob || !admob->IsAppOpenAvailable()) {
        log("no loaded app-open ad to expire");
        return false;
    }
    admob->ExpireAppOpen();
    log("the loaded app-open ad is expired now");
    return true;
}

void TestModes::ResetConsent() {
    // The keys are deleted in memory first and written by one save. When that save fails the
    // deletions still hold for this session, which is why the two messages differ.
    for (const char* key : kConsentKeys) engine::Preferences::deleteKey(key);
    const bool saved = engine::Preferences::save();
    log(saved ? "consent reset; the next launch asks as a first launch (the started networks keep what they were sent)"
              : "consent reset in memory; the preferences could not be saved yet");
}

} // namespace mediation
