/*
 * Gives adapter tests a complete setting to run in: temporary data folder, captured log, recording
 * host, and an engine whose time moves when a test runs it. The fixture's constructor puts
 * process-wide state in place (data path, preferences, settings instance, simulator profile,
 * registered host) and its destructor takes the host, settings and path back out. Adapters reach
 * the test through that shared state, so a test drives time with run() and then reads what arrived
 * in the host's calls, the watched events or the log.
 */
#pragma once
// An engine on the virtual clock with the ad-network stand-ins on the default
// profile, fresh mediation settings, a host that records what the adapters
// tell the facade, and the log captured.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include <thread>
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "mediation/adapters/AW_NetworkHost.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/sim/SimSystem.h"
#include "shared/SharedUtils.h"
#include "shared/ShellSettings.h"
#include "support/ProcessStateGuard.h"

namespace mediationtest {

// Flattens the reporting callbacks into one list of strings, so a test can compare their content
// and their order across different callbacks with a single vector comparison.
class RecordingHost final : public mediation::AW_NetworkHost {
public:
    std::vector<std::string> calls;
    // What GetConsentState() answers; a test may change it at any point. That query is not added
    // to calls, so polling it does not disturb the expected list.
    bool consent = true;
    // Taken when the host is constructed, so the host has to be created on the thread that counts
    // as the main one.
    std::thread::id mainThread = std::this_thread::get_id();
    // Latches: one callback from another thread turns it false and no later call sets it back, so
    // checking it once at the end of a test covers the whole run.
    bool allOnMainThread = true;

    void OnAppStateChange(sdk::admob::AppState state) override {
        note(std::string("OnAppStateChange ") + sdk::admob::toString(state));
    }
    // The amount is recorded in micros, not converted to currency units. The unnamed string
    // argument is left out of the line, so a test on calls cannot see its value.
    void GoogleMobileAdsImpressionDataEvent(const sdk::admob::AdValue& v, const std::string&, const std::string& adType,
                                            const std::string& adUnitId) override {
        note("GoogleMobileAdsImpressionDataEvent " + adType + " " + std::to_string(v.valueMicros) + " " +
             v.currencyCode + " " + adUnitId);
    }
    void IronsourceImpressionDataEvent(const sdk::ironsource::ImpressionData& d) override {
        note("IronsourceImpressionDataEvent " + d.adUnit);
    }
    bool GetConsentState() const override { return consent; }

private:
    void note(std::string s) {
        if (std::this_thread::get_id() != mainThread) allOnMainThread = false;
        calls.push_back(std::move(s));
    }
};

// Turns the advertisements switch off while alive.
class AdsSwitchedOff final : public shared::ShellSettings {
public:
    // Registration follows the object's lifetime, so a test limits the switch-off to a scope by
    // declaring a local.
    AdsSwitchedOff() { Register(this); }
    ~AdsSwitchedOff() override { Unregister(this); }
    bool IsAdvertisementsEnabled() const override { return false; }
    std::optional<shared::AdPlacements> GetPlacementByName(shared::PlacementNames) const override { return {}; }
};

// Fills the Google side alone, matching the Platform value chosen here. The unit ids differ in
// their last digit, 2 for app open up to 6 for rewarded, so an adapter that picks another format's
// unit shows up in a comparison.
inline std::unique_ptr<mediation::AWSettings> testSettings() {
    auto s = std::make_unique<mediation::AWSettings>();
    s->Platform = shared::Platforms::Google;
    s->MEDKEY_Google = "1f3c5a7e9abc";
    mediation::AWSettings::AdMobIDs ids("ca-app-pub-4217004217004217~4217000001");
    ids.AdUnits.AppOpenId = "ca-app-pub-4217004217004217/4217000002";
    ids.AdUnits.BannerId = "ca-app-pub-4217004217004217/4217000003";
    ids.AdUnits.MrecId = "ca-app-pub-4217004217004217/4217000004";
    ids.AdUnits.InterstitialId = "ca-app-pub-4217004217004217/4217000005";
    ids.AdUnits.RewardedId = "ca-app-pub-4217004217004217/4217000006";
    // Assigned after the unit ids are filled in; ids is a separate local, so a change made to it
    // below this line would not reach the settings.
    s->AdmobIDs_Google = ids;
    s->AdDelay = 2;
    s->MRECPosition = mediation::MRECPositions::CENTER;
    s->BannerPosition = mediation::BannerPositions::BOTTOM;
    return s;
}

class AdapterFixture : public ::testing::Test {
protected:
    AdapterFixture() {
        // The path is set before the reload so that preferences are read from this test's own
        // folder and not from wherever the path pointed before.
        engine::DataFolder::setPath(m_data.path());
        engine::Preferences::reload();
        // A player outside the consent areas, as the consent step leaves one.
        engine::Preferences::setInt("IABTCF_gdprApplies", 0);
        engine::Preferences::setString("IABUSPrivacy_String", "1---");
        shared::SharedUtils::EnableLogs = true;
        mediation::AWSettings::SetInstance(testSettings());
        // A default profile and a fixed seed for each test keep one test's simulator changes and
        // random draws from deciding the next one's outcome.
        sim().setProfile(sdk::sim::AdProfile{});
        sim().seed(11);
        mediation::AW_NetworkHost::Register(&host);
        holder = engine::createObject("Adwick");
        // Marked to outlive scene loads, so a test can load scenes without losing the adapters it
        // attached to holder.
        engine::dontDestroyOnLoad(holder);
    }
    ~AdapterFixture() override {
        // Runs before the members are destroyed, so the host is no longer registered by the time
        // engine and then host go away.
        mediation::AW_NetworkHost::Unregister(&host);
        mediation::AWSettings::SetInstance(nullptr);
        engine::DataFolder::setPath({});
    }

    static sdk::sim::SimSystem& sim() { return sdk::sim::SimSystem::get(); }
    // Refers to the profile the simulator holds, so a test changes one field in place and needs no
    // further setProfile() call.
    sdk::sim::AdProfile& profile() { return const_cast<sdk::sim::AdProfile&>(sim().profile()); }
    static mediation::AWSettings& settings() { return mediation::AWSettings::Instance(); }
    void run(double seconds) { engine.runFor(seconds); }

    // The line written through the kit's log routine (with its "Adwick: " prefix).
    bool logged(engine::LogSeverity severity, const std::string& text) const {
        // Callers pass the text without the prefix. lineOf() below searches the raw entries
        // instead, so its fragment may include the prefix.
        return log.has(severity, "Adwick: " + text);
    }
    bool loggedInfo(const std::string& text) const { return logged(engine::LogSeverity::Info, text); }
    bool loggedWarning(const std::string& text) const { return logged(engine::LogSeverity::Warning, text); }
    // Position of the first line containing `fragment`, or -1.
    int lineOf(const std::string& fragment) const {
        // Two results can be compared to prove order, but check for -1 first: a missing line would
        // otherwise count as earlier than any line found.
        const auto& e = log.entries();
        for (std::size_t i = 0; i < e.size(); ++i) {
            if (e[i].text.find(fragment) != std::string::npos) return int(i);
        }
        return -1;
    }

    // Records the name of each event as it is raised, and whether on the main thread.
    std::vector<std::string> events;
    bool eventsOnMainThread = true;
    std::thread::id mainThread = std::this_thread::get_id();
    void watch(engine::Event<>& event, std::string name) {
        // The name is copied into the handler because the handler outlives this call, while this
        // has to stay valid for as long as the event can be raised.
        event.add([this, name] {
            if (std::this_thread::get_id() != mainThread) eventsOnMainThread = false;
            events.push_back(name);
        });
    }

    // Declaration order matters here. Members are destroyed in reverse, so the engine stops while
    // the host, log capture and temporary folder still exist, and the guard is the last of this
    // group to go.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder m_data;
    engine::LogCapture log;
    RecordingHost host;
    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};
    engine::SceneObject* holder = nullptr;
};

} // namespace mediationtest
