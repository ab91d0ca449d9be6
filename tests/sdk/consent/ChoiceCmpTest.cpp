/*
 * Runs the consent form headless and checks the callbacks it raises, the values it stores in
 * Preferences and the consent string it builds. A test sets a profile first, which decides whether
 * the player is in the consent area, how the form is answered and whether loading fails, and then
 * calls StartChoice. Loading, showing and answering happen on later frames, so each step is
 * followed by running the engine. A Recorder turns the callbacks into one ordered list that tests
 * compare whole or by index.
 */
#include "sdk/consent/ChoiceCmp.h"
#include "sdk/consent/ConsentVocabulary.h"

#include "sdk/consent/ConsentFixture.h"
#include "sdk/consent/TcDecoder.h"

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sdk::consent {
namespace {

using engine::Preferences;
namespace ui = engine::ui;

constexpr const char* kCode = "p-AB12cd34-9XyZ";
// The form has two views, each with its own panel. A button's name is appended to one of these
// paths, so the trailing slash is needed.
const std::string kForm = "ConsentForm/Consent/Panel/";
const std::string kManage = "ConsentForm/Manage/Panel/";

// Every platform callback as "<name>[:<detail>]", with the frame it came on.
class Recorder {
public:
    // The handlers hold a plain pointer to this object, so it must live for as long as events can
    // be raised. Callbacks raised before it is built are not recorded, so tests create it ahead of
    // the call they watch.
    explicit Recorder(engine::Engine& e) : m_engine(e) {
        ChoiceCmpEvents& ev = ChoiceCmp::Events();
        ev.cmpDidLoad.add([this](const PingResult& r) { note("load:" + r.ToString()); });
        ev.cmpDidError.add([this](const std::string& m) { note("error:" + m); });
        ev.cmpDidShow.add([this] { note("shown"); });
        ev.didReceiveIABVendorConsent.add([this](const GdprData& d) { note("iab:" + d.purposeConsents); });
        ev.didReceiveNonIABVendorConsent.add([this](const NonIabData&) { note("noniab"); });
        ev.didReceiveAdditionalConsent.add([this](const std::string& ac) { note("additional:" + ac); });
        ev.didReceiveCCPAConsent.add([this](const std::string& us) { note("ccpa:" + us); });
    }
    std::vector<std::string> calls;
    // Runs parallel to calls: frames[i] is the frame on which calls[i] arrived. Only note()
    // appends, and it does so to both.
    std::vector<std::uint64_t> frames;

private:
    void note(std::string call) {
        calls.push_back(std::move(call));
        frames.push_back(m_engine.timeState().frameCount);
    }
    engine::Engine& m_engine;
};

// The clock returns a constant, so nothing a test checks depends on the day it is run.
ConsentProfile profile(bool inArea, ConsentAnswer answer = ConsentAnswer::AcceptAll) {
    ConsentProfile p;
    p.InConsentArea = inArea;
    p.Answer = answer;
    p.Clock = [] { return std::int64_t(17356896000); };
    return p;
}

using ChoiceCmpTest = sdktest::ConsentFixture;

TEST_F(ChoiceCmpTest, PublisherCodesAreChecked) {
    for (const char* good : {"p-AB12cd34-9XyZ", "p-00000000-0000"}) EXPECT_TRUE(ChoiceCmp::IsValidPublisherCode(good));
    // Each of these breaks the form of a "p-", eight letters or digits, a hyphen and four more:
    // too short, wrong first letter, underscore for the hyphen, a space, one character too many,
    // and a hyphen among the eight.
    for (const char* bad : {"", "p-AB12cd34-9Xy", "q-AB12cd34-9XyZ", "p-AB12cd34_9XyZ", "p-AB12 d34-9XyZ",
                            "p-AB12cd34-9XyZ1", "p-AB12cd3--9XyZ"})
        EXPECT_FALSE(ChoiceCmp::IsValidPublisherCode(bad)) << bad;

    // A bad code is also reported through the error callback, so a game that listens only to
    // events learns of it.
    Recorder rec(engine());
    engine::LogCapture capture;
    ChoiceCmp::StartChoice("p-short", false);
    engine().runFor(1);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"error:Invalid publisher code"});
    EXPECT_TRUE(capture.contains("is not a publisher code"));
    EXPECT_FALSE(ChoiceCmp::IsLoaded());
}

TEST_F(ChoiceCmpTest, OutsideTheAreaLoadsWithoutAFormOnALaterFrame) {
    ChoiceCmp::SetProfile(profile(false));
    Recorder rec(engine());
    const std::uint64_t startFrame = engine().timeState().frameCount;
    ChoiceCmp::StartChoice(kCode, false);
    // Just short of the 0.5 s load. The longer run after it passes that mark, and exactly one
    // callback has come by then.
    engine().runFor(0.45);
    EXPECT_TRUE(rec.calls.empty()) << "the load takes the profile's 0.5 s";
    engine().runFor(2);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"load:PingResult(gdprApplies: false, cmpLoaded: true)"});
    EXPECT_GT(rec.frames[0], startFrame);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    // The default of -1 tells a stored 0 from a value that was not written at all.
    EXPECT_EQ(Preferences::getInt("IABTCF_gdprApplies", -1), 0);
    EXPECT_EQ(Preferences::getString("IABUSPrivacy_String"), "1---");
    EXPECT_EQ(Preferences::getInt("IABTCF_CmpSdkID"), kCmpId);
    EXPECT_FALSE(Preferences::isDirty()) << "saved at once";
}

// At 0.8 s the form has loaded and is up but unanswered, so the consent string is still empty. By
// 2.3 s the profile's answer has been given and the form has closed. The three answer callbacks
// come in a fixed order.
TEST_F(ChoiceCmpTest, InsideTheAreaTheFormIsShownAndTheHeadlessAnswerStoredOnDisk) {
    ChoiceCmp::SetProfile(profile(true, ConsentAnswer::RejectAll));
    Recorder rec(engine());
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(0.8);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    EXPECT_TRUE(ui::isVisible("ConsentForm/Consent/Panel/AcceptAllButton"));
    EXPECT_EQ(ChoiceCmp::GetTCString(), "");
    engine().runFor(1.5);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"load:PingResult(gdprApplies: true, cmpLoaded: true)", "shown",
                                                   "iab:00000000000", "noniab", "additional:2~~dv.89.2072"}));

    // Reloading discards the values in memory, so the checks below fail if the answer was not
    // saved.
    Preferences::reload(); // what is on disk
    const auto d = sdktest::DecodeTc(Preferences::getString("IABTCF_TCString"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->purposes.empty() && d->vendors.empty());
    EXPECT_EQ(Preferences::getInt("IABTCF_gdprApplies"), 1);
    EXPECT_EQ(Preferences::getString("IABTCF_PurposeConsents"), "00000000000");
    // One character for each vendor id from 1 up to 755, the highest the form offers. Rejecting
    // sets none of them, but the string keeps its full length.
    EXPECT_EQ(Preferences::getString("IABTCF_VendorConsents"), std::string(755, '0'));
    // The part between the two tildes lists the providers consented to and is empty here. Those
    // after "dv." were only disclosed.
    EXPECT_EQ(Preferences::getString("IABTCF_AddtlConsent"), "2~~dv.89.2072");
    EXPECT_EQ(Preferences::getInt("IABTCF_PolicyVersion"), 4);
}

TEST_F(ChoiceCmpTest, AStoredAnswerShowsNoFormOnTheNextLaunch) {
    ChoiceCmp::SetProfile(profile(true));
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(3);
    const std::string tc = ChoiceCmp::GetTCString();
    ASSERT_FALSE(tc.empty());

    relaunch();
    ChoiceCmp::SetProfile(profile(true));
    // Created after the relaunch, so it sees the second launch alone. A stored answer raises the
    // load callback but not the answer callbacks, so a game has to read the stored values itself.
    Recorder rec(engine());
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(5);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"load:PingResult(gdprApplies: true, cmpLoaded: true)"});
    EXPECT_EQ(ChoiceCmp::GetTCString(), tc);
}

TEST_F(ChoiceCmpTest, FailureAndEarlyForceShowAreErrors) {
    ConsentProfile p = profile(true);
    p.FailToLoad = true;
    ChoiceCmp::SetProfile(p);
    Recorder rec(engine());
    // Asked for before loading, the form is refused with an error and the request is not
    // remembered: no "shown" follows later.
    ChoiceCmp::ForceDisplayUI();
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(2);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"error:The consent form cannot be shown before it has loaded",
                                                   "error:Network unavailable"}));
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
}

TEST_F(ChoiceCmpTest, ThePlayerAnswersThroughTheFormsButtons) {
    ConsentProfile p = profile(true);
    // An interactive form ignores the profile's AcceptAll and stays up until a button is pressed,
    // even after 30 s.
    p.Interactive = true;
    ChoiceCmp::SetProfile(p);
    Recorder rec(engine());
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(30);
    ASSERT_TRUE(ChoiceCmp::IsFormShown()) << "an interactive form waits for the player";

    ASSERT_TRUE(ui::press(kForm + "ManageButton"));
    engine().step();
    EXPECT_FALSE(ui::isVisible(kForm + "AcceptAllButton"));
    // The rows are toggles that start switched off. Purpose4 is pressed twice and ends up off
    // again, which leaves purpose 1 and vendor 755.
    for (const char* row : {"Purpose1", "Purpose4", "Vendor755", "Purpose4"}) ASSERT_TRUE(ui::press(kManage + row));
    ASSERT_TRUE(ui::press(kManage + "SaveButton"));
    engine().runFrames(3);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(engine::ui::find("ConsentForm"), nullptr) << "the form is gone";
    const auto d = sdktest::DecodeTc(ChoiceCmp::GetTCString());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->purposes, std::set<int>{1});
    EXPECT_EQ(d->vendors, std::set<int>{755});
    // The string also records which view the answer came from, and the manage view is the second.
    EXPECT_EQ(d->consentScreen, 2);
    // Index 2 because the load and "shown" callbacks come first.
    EXPECT_EQ(rec.calls[2], "iab:10000000000");

    // Reopened later, the first screen's answer replaces the stored one.
    ChoiceCmp::ForceDisplayUI();
    engine().runFrames(2);
    ASSERT_TRUE(ChoiceCmp::IsFormShown());
    ASSERT_TRUE(ui::press(kForm + "AcceptAllButton"));
    engine().runFrames(2);
    // Vendors 1 and 28 were off in the stored answer, so the new one was taken from scratch and
    // not merged with it.
    EXPECT_EQ(sdktest::DecodeTc(ChoiceCmp::GetTCString())->vendors, (std::set<int>{1, 28, 755}));
}

TEST_F(ChoiceCmpTest, AFormDestroyedWithoutAnAnswerIsReportedAsAnError) {
    ChoiceCmp::SetProfile(profile(true, ConsentAnswer::None));
    Recorder rec(engine());
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(2);
    ASSERT_TRUE(ChoiceCmp::IsFormShown());
    // Destroys the form from outside, as a scene change might. Without the error callback a game
    // waiting for an answer would wait for good.
    engine::destroy(engine::ui::find("ConsentForm"));
    engine().runFrames(3);
    EXPECT_FALSE(ChoiceCmp::IsFormShown());
    EXPECT_EQ(rec.calls.back(), "error:The consent form was closed without an answer");

    ChoiceCmp::ForceDisplayUI(); // and it can be shown again
    engine().runFrames(2);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    // Answers from code instead of through a button, and raises the same three answer callbacks.
    ChoiceCmp::AcceptAll();
    engine().runFrames(2);
    EXPECT_EQ(rec.calls.size(), 7u) << "load, shown, error, shown, three answer callbacks";
}

TEST_F(ChoiceCmpTest, EscapeStepsBackFromTheManageViewButNeverClosesTheForm) {
    ConsentProfile p = profile(true);
    p.Interactive = true;
    ChoiceCmp::SetProfile(p);
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(2);
    ASSERT_TRUE(ui::press(kForm + "ManageButton"));
    engine().step();
    auto keys = std::make_shared<engine::ScriptedInput>();
    // Escape goes down at 0.1 s and again at 0.5 s, with a release after each so that the second
    // counts as a new press. The 0.3 s run takes in the first, the 0.5 s run after it the second.
    for (double t : {0.1, 0.5}) {
        keys->keyAt(t, engine::Key::Escape, true);
        keys->keyAt(t + 0.1, engine::Key::Escape, false);
    }
    engine::Input::get().addSource(keys);
    engine().runFor(0.3);
    EXPECT_TRUE(ui::isVisible(kForm + "AcceptAllButton")) << "back on the first screen";
    engine().runFor(0.5);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    EXPECT_TRUE(ui::isVisible(kForm + "AcceptAllButton"));
}

TEST_F(ChoiceCmpTest, NoAnswerKeepsTheFormUp) {
    ChoiceCmp::SetProfile(profile(true, ConsentAnswer::None));
    Recorder rec(engine());
    ChoiceCmp::StartChoice(kCode, false);
    engine().runFor(60);
    EXPECT_TRUE(ChoiceCmp::IsFormShown());
    // Load and "shown" only. A minute without an answer is not taken as a refusal, and no consent
    // string is stored.
    EXPECT_EQ(rec.calls.size(), 2u);
    EXPECT_FALSE(Preferences::hasKey("IABTCF_TCString"));
}

} // namespace
} // namespace sdk::consent
