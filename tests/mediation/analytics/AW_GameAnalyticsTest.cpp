/*
 * Starts the analytics component as a game launch would and checks what it leaves behind: the
 * events queued on disk, the stored user id and the log lines. launch() can be called repeatedly
 * over one data folder, which is how a test plays a later start on the same device. Most tests
 * note the queue length after launching, open a log capture, call the component and compare what
 * was added. The privacy tests write consent preferences first, because they influence which id a
 * session uses.
 */
#include "mediation/analytics/AW_GameAnalytics.h"
#include "mediation/analytics/AsciiLower.h"
#include "mediation/settings/AWSettings.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TempFolder.h"
#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/GameAnalytics.h"
#include "engine/platform/AppInfo.h"
#include "shared/SharedUtils.h"
#include "support/ProcessStateGuard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace mediation {
namespace {

// Launches on one device. Without analytics keys the SDK keeps every event
// in its on-disk queue, which is what these tests read.
class AW_GameAnalyticsTest : public testing::Test {
protected:
    // The path comes first, so the reload reads this test's folder and values left in memory by an
    // earlier test do not carry over.
    AW_GameAnalyticsTest() {
        engine::DataFolder::setPath(folder.path());
        engine::Preferences::reload();
    }
    ~AW_GameAnalyticsTest() override {
        // The engine goes before the path is cleared, so anything written during its shutdown
        // still lands in the temporary folder.
        m_engine.reset();
        engine::DataFolder::setPath({});
    }

    // Uses whatever data path is current and deletes nothing, so a second call is a later start on
    // the same device. Preferences are reloaded from disk, which means values a test set but did
    // not save are lost here. The returned reference is good until the next launch(), which
    // destroys the engine that the component lives in.
    AW_GameAnalytics& launch() {
        m_engine.reset();
        engine::Preferences::reload();
        // Needed for the log comparisons, which expect the component's lines to be written; set on
        // each launch so that no test has to remember it.
        shared::SharedUtils::EnableLogs = true;
        AWSettings::SetInstance(std::make_unique<AWSettings>());
        m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        engine::SceneObject* facade = engine::createObject("Adwick");
        engine::dontDestroyOnLoad(facade);
        auto* analytics = facade->addComponent<AW_GameAnalytics>();
        analytics->Initialize();
        return *analytics;
    }

    // The design and progression ids queued so far, in order ("user" for a session start).
    std::vector<std::string> queuedIds() const {
        std::vector<std::string> out;
        // A queue file that does not exist yet reads as empty text and gives an empty list, so
        // this can be called before anything has been queued.
        const std::string text = engine::Files::readAllText(folder / "analytics/events.jsonl").value_or("");
        std::size_t start = 0;
        // Handles complete lines only: text after the last newline is ignored. For "a\nb\n" the
        // ends found are 1 and 3, giving "a" and "b", and the third search stops the loop.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const auto e = nlohmann::json::parse(text.substr(start, end - start));
            // Events without an event_id are listed by category. Session starts therefore appear
            // as "user" and ad events as "ads".
            out.push_back(e.contains("event_id") ? e["event_id"].get<std::string>() : e["category"].get<std::string>());
        }
        return out;
    }
    std::vector<std::string> queuedSince(std::size_t from) const {
        const auto all = queuedIds();
        // Clamping from to the list size gives an empty result instead of an iterator past the end
        // when the queue is shorter than expected.
        return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
    }
    // Keeps just the analytics component's own lines, so messages from the engine or other parts
    // do not break the exact comparisons. rfind with position 0 is a test for a prefix, not a
    // search through the text.
    static std::vector<std::string> kitLines(const engine::LogCapture& capture) {
        std::vector<std::string> out;
        for (const auto& e : capture.entries())
            if (e.text.rfind("Adwick: GameAnalytics", 0) == 0 || e.text == "Adwick: Initializing GameAnalytics")
                out.push_back(e.text);
        return out;
    }

    // guard and folder are declared before m_engine, so they are destroyed after it, and the guard
    // goes last.
    testsupport::ProcessStateGuard guard;
    engine::test::TempFolder folder;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(AW_GameAnalyticsTest, FirstOpenOncePerDeviceThenAppStartEveryLaunch) {
    // Opened before launch() because the lines under test are written during Initialize().
    engine::LogCapture capture;
    launch();
    EXPECT_NE(engine::findObject("GameAnalytics"), nullptr);
    EXPECT_NE(engine::findObject("GameAnalytics")->getComponent<sdk::analytics::GameAnalyticsComponent>(), nullptr);
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"user", "first_open", "app_start"}));
    EXPECT_EQ(kitLines(capture), (std::vector<std::string>{
                                     "Adwick: Initializing GameAnalytics",
                                     "Adwick: GameAnalytics: Design Event -> Event Name : first_open",
                                     "Adwick: GameAnalytics: Design Event -> Event Name : app_start",
                                 }));
    // Read from the file, not through Preferences, since a value held in memory alone would be
    // dropped by the next launch's reload and first_open would be sent again.
    EXPECT_NE(engine::Files::readAllText(engine::Preferences::filePath()).value_or("").find("\"first_open\": 1"),
              std::string::npos)
        << "saved at once";

    // The folder still holds the first launch's queue and preferences: the queue grows by "user"
    // and "app_start", with no second "first_open".
    launch();
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"user", "first_open", "app_start", "user", "app_start"}));
}

// A launch without a project record (offline) still stamps every event with the game's build.
TEST_F(AW_GameAnalyticsTest, AnOfflineSessionCarriesTheBuild) {
    sdk::analytics::AnalyticsSettings::Reset();
    launch();
    const std::string text = engine::Files::readAllText(folder / "analytics/events.jsonl").value_or("");
    // Without this an empty queue would pass the loop below, as there would be no event to check.
    ASSERT_FALSE(text.empty());
    std::size_t start = 0, events = 0;
    // The event count moves in the loop's step together with start. A line with no build key
    // yields an empty string, which then fails against the version.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++events)
        EXPECT_EQ(nlohmann::json::parse(text.substr(start, end - start)).value("build", ""),
                  std::string(engine::AppInfo::version()));
    // A first launch queues at least three: the session start, first_open and app_start.
    EXPECT_GE(events, 3u);
}

TEST_F(AW_GameAnalyticsTest, ProgressionEvents) {
    AW_GameAnalytics& ga = launch();
    // Three on a new device, from the launch itself. The capture opens after the launch for the
    // same reason, so neither comparison has to repeat the launch's output.
    const std::size_t before = queuedIds().size();
    engine::LogCapture capture;
    ga.ProgressionStart("level", 3);
    ga.ProgressionComplete("level", 3);
    ga.ProgressionFail("level", 4);
    ga.GenericProgressionStart("tutorial");
    ga.GenericProgressionComplete("tutorial");
    ga.GenericProgressionFail("tutorial");
    // Complete and fail carry the index in the id, as in "Complete:level:3", while start does not.
    // The generic calls all queue the bare name, so only their log lines tell start, complete and
    // fail apart.
    EXPECT_EQ(queuedSince(before), (std::vector<std::string>{"Start:level", "Complete:level:3", "Fail:level:4",
                                                             "tutorial", "tutorial", "tutorial"}));
    EXPECT_EQ(kitLines(capture), (std::vector<std::string>{
                                     "Adwick: GameAnalytics: Progression Event -> Event Name : level | Value : 3",
                                     "Adwick: GameAnalytics: Progression Event -> Event Name : level | Value : 3",
                                     "Adwick: GameAnalytics: Progression Event -> Event Name : level | Value : 4",
                                     "Adwick: GameAnalytics: Progression Start Event -> Event Name : tutorial",
                                     "Adwick: GameAnalytics: Progression Complete Event -> Event Name : tutorial",
                                     "Adwick: GameAnalytics: Progression Fail Event -> Event Name : tutorial",
                                 }));
    const std::string text = engine::Files::readAllText(folder / "analytics/events.jsonl").value_or("");
    EXPECT_NE(text.find("\"score\":3"), std::string::npos) << "the start carries the index as its score";
}

TEST_F(AW_GameAnalyticsTest, ResourceEvents) {
    AW_GameAnalytics& ga = launch();
    const std::size_t before = queuedIds().size();
    engine::LogCapture capture;
    // Added resources queue as Source and spent ones as Sink. The amount is not part of the id, so
    // the log lines are what check it, including the formatting: 50 has no decimals and 2.5 keeps
    // its one.
    ga.ResourceAddedEvent("coins", 50, "reward", "levelcomplete");
    ga.ResourceSpentEvent("coins", 2.5f, "skin", "red_top");
    EXPECT_EQ(queuedSince(before),
              (std::vector<std::string>{"Source:coins:reward:levelcomplete", "Sink:coins:skin:red_top"}));
    EXPECT_EQ(kitLines(capture),
              (std::vector<std::string>{
                  "Adwick: GameAnalytics: Resource Event -> Currency : coins | Amount : 50 | Resource Type : reward | "
                  "Item Id : levelcomplete",
                  "Adwick: GameAnalytics: Resource Event -> Currency : coins | Amount : 2.5 | Resource Type : skin | "
                  "Item Id : red_top",
              }));
}

TEST_F(AW_GameAnalyticsTest, AdEventsByFormatAndType) {
    AW_GameAnalytics& ga = launch();
    // One call to one format's method. Holding the method as a member pointer lets a single loop
    // cover the five formats; ids is what the queue must gain, and line is the log text after the
    // component's prefix.
    struct Case {
        void (AW_GameAnalytics::*op)(std::string_view, std::string_view);
        const char* type;
        const char* placement;
        std::vector<std::string> ids;
        const char* line;
    };
    // A show queues two ids, the format's total and then the one for the placement, such as
    // "banner_show" and "banner_show_mainmenu". The fail and click rows queue the placement id
    // alone.
    const Case cases[] = {
        {&AW_GameAnalytics::BannerEvent, "show", "mainmenu", {"banner_show", "banner_show_mainmenu"},
         "Ad Show Event -> Ad Network : mediation | Ad Type : Banner | Ad Placement : mainmenu"},
        {&AW_GameAnalytics::BannerEvent, "fail", "mainmenu", {"banner_fail_mainmenu"},
         "Ad FailedShow Event -> Ad Network : mediation | Ad Type : Banner | Ad Placement : mainmenu"},
        {&AW_GameAnalytics::MRECEvent, "click", "pausescreen", {"mrec_click_pausescreen"},
         "Ad Loaded Event -> Ad Network : \"mediation\" | Ad Type : MREC | Ad Placement : pausescreen"},
        {&AW_GameAnalytics::AppOpenEvent, "show", "background", {"appopen_show", "appopen_show_background"},
         "Ad Show Event -> Ad Network : mediation | Ad Type : AppOpen | Ad Placement : background"},
        {&AW_GameAnalytics::InterstitialEvent, "fail", "levelcomplete", {"interstitial_fail_levelcomplete"},
         "Ad FailedShow Event -> Ad Network : mediation | Ad Type : Interstitial | Ad Placement : levelcomplete"},
        {&AW_GameAnalytics::RewardedVideoEvent, "show", "freecoins",
         {"rewardedvideo_show", "rewardedvideo_show_freecoins"},
         "Ad Show Event -> Ad Network : mediation | Ad Type : RewardedVideo | Ad Placement : freecoins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Measured again for each case, because the queue keeps growing over the loop. The capture
        // is likewise new each round, so exactly one line is expected.
        const std::size_t before = queuedIds().size();
        engine::LogCapture capture;
        (ga.*c.op)(c.type, c.placement);
        EXPECT_EQ(queuedSince(before), c.ids);
        EXPECT_EQ(kitLines(capture), std::vector<std::string>{std::string("Adwick: GameAnalytics: ") + c.line});
    }

    const std::size_t before = queuedIds().size();
    engine::LogCapture capture;
    ga.VeltoAdDisplayed("Tiny Racers");
    ga.VeltoAdClicked("Tiny Racers");
    // Both calls give the same id and the same log line, so the show and the click can be told
    // apart only in the raw queue text below.
    EXPECT_EQ(queuedSince(before), (std::vector<std::string>{"ads", "ads"}));
    EXPECT_EQ(kitLines(capture), (std::vector<std::string>{"Adwick: GameAnalytics: VeltoAds Event -> App Name : Tiny Racers",
                                                           "Adwick: GameAnalytics: VeltoAds Event -> App Name : Tiny Racers"}));
    const std::string text = engine::Files::readAllText(folder / "analytics/events.jsonl").value_or("");
    // Matches a run of raw text, so it depends on these four fields standing next to each other in
    // this order without spaces; adding a field between them would break the match.
    EXPECT_NE(text.find(R"("ad_action":"show","ad_placement":"Tiny Racers","ad_sdk_name":"VeltoAd","ad_type":"video")"),
              std::string::npos);
    EXPECT_NE(text.find(R"("ad_action":"clicked")"), std::string::npos);
}

// The stored answer decides whether the player's id persists: storage
// (purpose 1) refused under the TCF, or a US opt-out, gives each launch's
// session its own id and stores none; any other answer keeps one id.
TEST_F(AW_GameAnalyticsTest, ARefusedStorageOrAUsOptOutSendsOnlyASessionId) {
    using engine::Preferences;
    struct Case {
        const char* name;
        int gdprApplies;
        const char* purposes; // IABTCF_PurposeConsents; empty: no TC answer
        const char* usPrivacy;
        bool persistent;
    };
    // The first digit of purposes is purpose 1. "0111111111" refuses just that one and loses the
    // stored id, while "1000000000" grants just that one and keeps it, so together they show that
    // the other nine do not matter. In the US string the third character is the opt-out: N in
    // "1YNN", Y in "1YYN".
    const Case cases[] = {
        {"GDPR, all purposes", 1, "1111111111", "1---", true},
        {"GDPR, purpose 1 refused", 1, "0111111111", "1---", false},
        {"GDPR, only purpose 1", 1, "1000000000", "1---", true},
        {"GDPR, reject all", 1, "0000000000", "1---", false},
        {"US, not opted out", 0, "", "1YNN", true},
        {"US, opted out", 0, "", "1YYN", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so an id stored for one answer cannot be picked up by the
        // next.
        engine::test::TempFolder device;
        engine::DataFolder::setPath(device.path());
        Preferences::reload();
        Preferences::setInt("IABTCF_gdprApplies", c.gdprApplies);
        // For the US rows no TCF keys are written at all, which differs from writing a string of
        // refusals.
        if (*c.purposes) {
            Preferences::setString("IABTCF_TCString", "CQ-stand-in");
            Preferences::setString("IABTCF_PurposeConsents", c.purposes);
        }
        Preferences::setString("IABUSPrivacy_String", c.usPrivacy);
        // Must come before launch(), whose reload would otherwise discard the answers just set.
        Preferences::save();

        std::vector<std::pair<std::string, std::string>> ids; // (user, session) of each session start
        // Two launches are the least that can show whether an id carries over.
        for (int n = 0; n < 2; ++n) {
            launch();
            EXPECT_EQ(sdk::analytics::GameAnalytics::PersistentUserId(), c.persistent);
        }
        const std::string text = engine::Files::readAllText(device / "analytics/events.jsonl").value_or("");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const auto e = nlohmann::json::parse(text.substr(start, end - start));
            // Session starts are enough here: they hold both ids, and there is one for each
            // launch, hence the two expected below.
            if (e["category"] == "user") ids.emplace_back(e["user_id"], e["session_id"]);
        }
        ASSERT_EQ(ids.size(), 2u);
        if (c.persistent) {
            EXPECT_EQ(ids[0].first, ids[1].first) << "one player across launches";
        } else {
            // With no lasting id the session id stands in as the user id. The last check then
            // shows that two launches cannot be linked through it.
            EXPECT_EQ(ids[0].first, ids[0].second);
            EXPECT_EQ(ids[1].first, ids[1].second);
            EXPECT_NE(ids[0].first, ids[1].first);
        }
        const std::string state = engine::Files::readAllText(device / "analytics/state.json").value_or("");
        // Both directions are checked: the key must be stored for a persistent id and absent
        // otherwise. The file's text is printed on failure.
        EXPECT_EQ(state.find("user_id") != std::string::npos, c.persistent) << state;
    }
    // device has gone out of scope by now, so the path returns to the fixture's own folder before
    // anything else uses it.
    engine::DataFolder::setPath(folder.path());
}

// A refusal given during the session forgets the stored id at once.
TEST_F(AW_GameAnalyticsTest, ARefusalDuringTheSessionForgetsTheStoredId) {
    using engine::Preferences;
    Preferences::setInt("IABTCF_gdprApplies", 1);
    Preferences::setString("IABTCF_TCString", "CQ-stand-in");
    Preferences::setString("IABTCF_PurposeConsents", "1111111111");
    // Saved so that launch() reads the full consent back and begins with a persistent id.
    Preferences::save();
    AW_GameAnalytics& analytics = launch();
    const std::string kept = sdk::analytics::GameAnalytics::CurrentUserId();
    // Confirms that the id really was stored; otherwise the check for its absence at the end would
    // prove nothing.
    EXPECT_NE(engine::Files::readAllText(folder / "analytics/state.json").value_or("").find(kept), std::string::npos);

    // Not saved on purpose of the case: ApplyPrivacy() has to act on the current value, with no
    // reload or new launch in between.
    Preferences::setString("IABTCF_PurposeConsents", "0111111111");
    analytics.ApplyPrivacy();
    EXPECT_FALSE(sdk::analytics::GameAnalytics::PersistentUserId());
    // The running session has to change its id as well. Removing the stored copy alone would leave
    // later events under the old one.
    EXPECT_NE(sdk::analytics::GameAnalytics::CurrentUserId(), kept);
    EXPECT_EQ(engine::Files::readAllText(folder / "analytics/state.json").value_or("").find("user_id"),
              std::string::npos);
}

TEST(AsciiLower, OnlyAsciiLettersChangeWhateverTheLocale) {
    EXPECT_EQ(ToLowerAscii("LevelComplete"), "levelcomplete");
    EXPECT_EQ(ToLowerAscii("INTERSTITIAL_Fail"), "interstitial_fail");
    EXPECT_EQ(ToLowerAscii("\xC4\xB0stanbul I"), "\xC4\xB0stanbul i") << "no dotted or dotless i games";
    EXPECT_EQ(ToLowerAscii("\xC3\x84pfel"), "\xC3\x84pfel");
}

} // namespace
} // namespace mediation
