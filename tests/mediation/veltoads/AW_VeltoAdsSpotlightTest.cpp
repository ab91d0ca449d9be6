// Rotation, one preparation at a time, and the spotlight view: the video on
// its texture, the play button, the end of a video, hiding on leaving the
// main menu.

#include "VeltoAdsFixture.h"

#include "engine/platform/AppInfo.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/veltoads/AW_SpotlightAd.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiNavigation.h"
#include "sdk/sim/SimSystem.h"
#include "shared/ServiceSettings.h"

namespace veltotest {
namespace {

// On the test program's closed loopback port: a video the player streams
// itself is refused at once, never looked up on the network.
std::string cdn(const char* name) { return shared::ServiceSettings::Defaults().CoreUrl + "/v/" + name; }

class SpotlightTest : public VeltoAdsTest {
protected:
    SpotlightTest() {
        files[cdn("marble-rush.mp4")] = clip("marble-rush.mp4");
        files[cdn("paper-planes-duel.mp4")] = clip("paper-planes-duel.mp4");
        files[cdn("jelly-stack.mp4")] = clip("jelly-stack.mp4");
        engine::AppInfo::clearOpenedURLs();
    }
    std::vector<CampaignData> three() {
        return {campaign(1, "Marble Rush", cdn("marble-rush.mp4")),
                campaign(2, "Paper Planes Duel", cdn("paper-planes-duel.mp4")),
                campaign(3, "Jelly Stack", cdn("jelly-stack.mp4"))};
    }
    mediation::AW_SpotlightAd* view() const { return velto->_SpotlightAd.get(); }
    std::string title() const { return view()->GameTitle->text(); }
};

TEST_F(SpotlightTest, ShowsRotateThroughTheCampaigns) {
    velto->Initialize(three());
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        settle();
        ASSERT_TRUE(velto->IsSpotlightAdAvailable()) << i;
        velto->ShowSpotlightAd();
        shown.push_back(title());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Marble Rush", "Paper Planes Duel", "Jelly Stack", "Marble Rush",
                                               "Paper Planes Duel"}));
    EXPECT_EQ(host.shown, 5);
    EXPECT_EQ(host.displayed, shown);
    EXPECT_EQ(server->requests().size(), 3u); // each video fetched once
}

TEST_F(SpotlightTest, ARequestWhileOneIsInFlightOnlyAdvancesTheRotation) {
    velto->Initialize(three()); // campaign 0 downloading
    EXPECT_TRUE(velto->isSpotlightRequestInQueue);
    velto->RequestSpotlightAd();
    EXPECT_TRUE(logged("Spotlight Ad request is already in queue."));
    EXPECT_EQ(velto->spotlightIndex, 1);
    settle();
    EXPECT_EQ(server->requests().size(), 1u); // still only campaign 0's video
    velto->ShowSpotlightAd();
    EXPECT_EQ(title(), "Paper Planes Duel"); // the index moved on; its video streams from the server
}

TEST_F(SpotlightTest, TheViewPlaysTheCachedVideoIntoItsTexture) {
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd();
    ASSERT_TRUE(view());
    EXPECT_TRUE(velto->isSpotlightAdActive);
    EXPECT_FALSE(velto->IsSpotlightAdAvailable());
    engine::VideoPlayer* player = view()->videoPlayer.get();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->url(), (campaignFolder(1) / "marble-rush.mp4").string());
    engine.runFrames(frames(1));
    EXPECT_NEAR(double(player->frameCount()), 30, 1);
    ASSERT_TRUE(view()->videoTexture->created());
    std::vector<engine::ui::DrawItem> items;
    engine::ui::collectDrawItems(items);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.texture == view()->videoTexture; }));

    velto->HideSpotlightAd();
    EXPECT_EQ(host.hidden, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(view()->videoTexture->created()); // released
    EXPECT_FALSE(velto->SpotlightPrefab->activeInHierarchy());
}

TEST_F(SpotlightTest, ThePlayButtonOpensTheDownloadAddress) {
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd();
    view()->PlayButton->onClick.invoke();
    EXPECT_EQ(engine::AppInfo::openedURLs(), std::vector<std::string>{"https://store.test/app/1"});
    EXPECT_EQ(host.clicked, std::vector<std::string>{"Marble Rush"});
    EXPECT_TRUE(velto->isSpotlightAdActive); // the view stays
}

TEST_F(SpotlightTest, AnEndedVideoMovesOnOnlyWhenTheNextIsPrepared) {
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd(); // campaign 0; campaign 1 prepares meanwhile
    settle();
    // Campaign 2's video takes its time, so the second video has no successor yet when it ends.
    server->setHandler([](const engine::RecordedRequest&) { return ScriptedTransport::Reply::timeout(); });
    engine.runFor(4.3);
    EXPECT_TRUE(logged("Spotlight video complete"));
    EXPECT_EQ(title(), "Paper Planes Duel");
    EXPECT_EQ(host.shown, 2);

    engine.runFor(4.3); // the second video ends on its last frame
    EXPECT_EQ(title(), "Paper Planes Duel");
    EXPECT_EQ(host.shown, 2);
    EXPECT_GE(host.availabilityChecks, 2);
    EXPECT_TRUE(logged("Spotlight Ad request is already in queue."));
    EXPECT_TRUE(view()->videoTexture->created()); // its last frame stays
}

TEST_F(SpotlightTest, LeavingTheMainMenuHidesTheSpotlight) {
    auto& scenes = engine::Engine::get().scenes();
    scenes.registerScene("MainMenu", [](engine::Scene&) {});
    scenes.registerScene("GamePlay", [](engine::Scene&) {});
    engine::dontDestroyOnLoad(&velto->object());
    scenes.loadScene("GamePlay");
    engine.step();
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd();
    scenes.loadScene("MainMenu"); // leaving GamePlay
    engine.step();
    EXPECT_TRUE(velto->isSpotlightAdActive);
    scenes.loadScene("GamePlay"); // leaving MainMenu
    engine.step();
    EXPECT_FALSE(velto->isSpotlightAdActive);
    EXPECT_TRUE(logged("Hiding Spotlight Ad."));
    EXPECT_EQ(host.hidden, 1);
}

TEST_F(SpotlightTest, WithoutTheViewTemplateAShowIsLoggedAndNothingBreaks) {
    engine::Resources::registerTemplate("VeltoGames/Adwick/VeltoAds/Prefabs/SpotlightAd (Landscape)",
                                        [](engine::SceneObject* p) { return engine::createObject("Empty", p); });
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd();
    EXPECT_TRUE(logged("has no spotlight component"));
    EXPECT_EQ(host.shown, 0);
    velto->HideSpotlightAd();
    EXPECT_EQ(host.hidden, 0);
    engine::Resources::unregister("VeltoGames/Adwick/VeltoAds/Prefabs/SpotlightAd (Landscape)");
}

} // namespace
} // namespace veltotest

namespace veltotest {
namespace {

// A keyboard or gamepad player, and the simulated viewer of headless runs,
// get out of the spotlight as they get out of any ad.
TEST_F(SpotlightTest, EscapeTheViewerAndTheFocusLeadOutOfTheSpotlight) {
    velto->Initialize(three());
    settle();
    velto->ShowSpotlightAd();
    engine.runFor(0.1);
    engine::ui::UiNavigation& nav = engine::ui::UiNavigation::get();
    ASSERT_TRUE(nav.primary());
    EXPECT_EQ(nav.primary()->object().name(), "CloseButton") << "focus never lands first on Play now";

    auto keys = std::make_shared<engine::ScriptedInput>();
    keys->keyAt(0.05, engine::Key::Escape, true);
    keys->keyAt(0.15, engine::Key::Escape, false);
    engine::Input::get().addSource(keys);
    engine.runFor(0.3);
    EXPECT_FALSE(velto->isSpotlightAdActive) << "Escape closes it";
    EXPECT_EQ(host.hidden, 1);
    EXPECT_TRUE(engine::AppInfo::openedURLs().empty()) << "and opens nothing";

    // Headless, the simulated viewer closes it after the profile's time.
    sdk::sim::SimSystem::get().setViewerActive(true);
    settle();
    velto->ShowSpotlightAd();
    engine.runFor(sdk::sim::SimSystem::get().profile().viewer.spotlightCloseAfter - 0.5);
    EXPECT_TRUE(velto->isSpotlightAdActive);
    engine.runFor(1);
    EXPECT_FALSE(velto->isSpotlightAdActive);
    EXPECT_TRUE(logged("The simulated viewer closes the spotlight."));
}

} // namespace
} // namespace veltotest
