/*
 * Runs the splash, menu, fade and loading flow frame by frame and checks which screen is showing
 * at chosen moments. The fixture's constructor registers scene builders, and nothing is built
 * until a test loads a scene. Building the GamePlay scene refills `screens`, so pointers kept from
 * an earlier load are stale afterwards. A test sets preferences, settings and manager flags first,
 * then loads the scene, then calls the interface controller and lets time run. With fades on, a
 * switch takes effect about a second after it is asked for, so checks sit shortly before and after
 * that moment.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "shell/ShellFixture.h"
#include "shell/core/Scenes.h"
#include "shell/flow/FadeSystem.h"
#include "shell/flow/PFM_InterfaceController.h"
#include "shell/flow/PFM_LoadingScreen.h"
#include "shell/flow/PFM_SplashScreen.h"

namespace shelltest {
namespace {

using engine::SceneObject;
using shell::FadeSystem;
using shell::PFM_InterfaceController;
using shell::Scenes;

// Counts how often its object was enabled: a screen that restarts counts twice.
class EnableCounter : public engine::Component {
public:
    // Belongs to one build of the scene: a new load makes a new component that starts again at 0.
    int enabled = 0;
    void onEnable() override { ++enabled; }
};

class SceneFlowTest : public ShellFixture {
protected:
    // Borrowed pointers into the last GamePlay scene built. The scene owns the objects, so a copy
    // kept across a load dangles.
    struct Screens {
        SceneObject *menu = nullptr, *selection = nullptr, *gameplay = nullptr;
        PFM_InterfaceController* ui = nullptr;
    };

    // The GamePlay builder captures `this` and replaces `screens` on every load, including loads
    // that the code under test asks for itself, such as the one after the splash.
    SceneFlowTest() {
        engine.scenes().registerScene(shell::sceneName(Scenes::SplashScreen), [](engine::Scene&) {
            engine::createObject("Splash")->addComponent<shell::PFM_SplashScreen>();
        });
        engine.scenes().registerScene(shell::sceneName(Scenes::GamePlay), [this](engine::Scene&) { screens = build(); });
    }

    static Screens build() {
        Screens s;
        SceneObject* root = engine::createObject("Screens");
        // Built inactive, as the game's screens are: the controller decides which wakes.
        s.menu = engine::createObject("MainMenu", root);
        s.selection = engine::createObject("PlayerSelection", root);
        s.gameplay = engine::createObject("GamePlay", root);
        // The screens go inactive before the counter is added, so the first enable it counts is
        // the controller showing the gameplay screen, not the building of the scene.
        for (SceneObject* o : {s.menu, s.selection, s.gameplay}) o->setActive(false);
        s.gameplay->addComponent<EnableCounter>();
        // As a scene builder makes it: the controller's references set before it wakes.
        engine::World& w = engine::Engine::get().world();
        w.beginConstruction();
        SceneObject* c = engine::createObject("InterfaceController");
        s.ui = c->addComponent<PFM_InterfaceController>();
        s.ui->MainMenu = s.menu;
        s.ui->PlayerSelection = s.selection;
        s.ui->GamePlay = s.gameplay;
        w.endConstruction();
        return s;
    }
    // The cast lets this const helper reach the scene manager through the fixture's engine; it
    // only reads the name.
    std::string active() const { return const_cast<engine::Engine&>(engine).scenes().activeScene().name(); }
    // Reads the object's own flag and not its parents', which is the flag the controller switches.
    static bool on(SceneObject* o) { return o->activeSelf(); }
    // Opacity of the fader's cover, 0 when the screen is clear. A fader without a group gives -1,
    // which fails both the checks for a clear screen and those for a partly covered one.
    static float cover() {
        FadeSystem* f = FadeSystem::Instance();
        auto* group = f->object().getComponentInChildren<engine::ui::OpacityGroup>(true);
        return group ? group->alpha() : -1;
    }
    // The step lets the load happen and the controller start. Only after it does `screens` point
    // at the new scene.
    void loadGame() {
        engine.scenes().loadScene("GamePlay");
        engine.step();
    }

    // All null until the first GamePlay load.
    Screens screens;
};

// Follows the whole start: about 3 s of splash, one second of fade-out, the scene change under the
// cover, then the fade-in.
TEST_F(SceneFlowTest, SplashWaitsItsTimeThenFadesIntoTheGameOnTheMainMenu) {
    // Set to 1 so that the 0 read below proves the splash cleared it. Left at 1, it would open the
    // game on the player selection instead of the main menu.
    engine::Preferences::setInt("LoadPlayerSelec", 1);
    engine.scenes().loadScene("SplashScreen");
    engine.runFrames(2);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(engine::Preferences::getInt("LoadPlayerSelec"), 0) << "the splash leaves the preference set";
    EXPECT_TRUE(shell::SaveData::Instance) << "the game was not initialised";

    // The two checks bracket the splash time: no fade after 2.9 s, a fade running after 3.1 s.
    runGame(2.9);
    EXPECT_EQ(active(), "SplashScreen");
    EXPECT_FALSE(FadeSystem::Instance()->IsFading());
    runGame(0.2);
    EXPECT_TRUE(FadeSystem::Instance()->IsFading());
    EXPECT_EQ(active(), "SplashScreen") << "the scene changed before the screen was covered";
    // Speed 0.5: the fade-out takes a second.
    runGame(0.5);
    // The fade began up to 0.2 s before this half second, so the cover is roughly half way; 0.3 is
    // a loose lower bound that doesn't depend on the exact curve.
    EXPECT_GT(cover(), 0.3f);
    EXPECT_EQ(active(), "SplashScreen");
    // Now at least 1.1 s into the fade, past the one second the cover needs, so the scene has
    // changed.
    runGame(0.6);
    EXPECT_EQ(active(), "GamePlay");
    EXPECT_TRUE(on(screens.menu));
    EXPECT_FALSE(on(screens.selection));
    EXPECT_FALSE(on(screens.gameplay));
    // The fade-in gets 1.2 s, again a little more than its second.
    runGame(1.2);
    EXPECT_FLOAT_EQ(cover(), 0.0f) << "the fade-in did not clear the screen";
}

// Two loads, two ways to choose the opening screen: the stored preference leads to the player
// selection, the manager's reload flag straight to the gameplay.
TEST_F(SceneFlowTest, TheGameSceneOpensOnTheScreenThePreferencesAndTheManagerAskFor) {
    engine::Preferences::setInt("LoadPlayerSelec", 1);
    loadGame();
    EXPECT_FALSE(on(screens.menu));
    EXPECT_TRUE(on(screens.selection));
    EXPECT_FALSE(on(screens.gameplay));

    game().ReloadGame = true;
    loadGame();
    EXPECT_FALSE(on(screens.menu));
    EXPECT_FALSE(on(screens.selection));
    EXPECT_TRUE(on(screens.gameplay));
    // The flag is used up by the load, so it can't send a later load to the gameplay as well.
    EXPECT_FALSE(game().ReloadGame);
}

// No frame is run between a call and its checks, so each switch has to be finished when the call
// returns.
TEST_F(SceneFlowTest, WithFadesOffASwitchHappensAtOnce) {
    settings().FadeTransition = false;
    loadGame();
    // A finished level leaves the world slowed to 0.01. Setting that here makes the 1.0 below
    // proof that the switch restores normal speed.
    engine::Time::setTimeScale(0.01f);
    screens.ui->StartPlayerSelection();
    EXPECT_FALSE(on(screens.menu));
    EXPECT_TRUE(on(screens.selection));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    screens.ui->StartGamePlay();
    EXPECT_TRUE(on(screens.gameplay));
    EXPECT_FALSE(on(screens.selection));
    screens.ui->StartMainMenu(Scenes::GamePlay);
    EXPECT_TRUE(on(screens.menu));
    EXPECT_FALSE(on(screens.gameplay));
}

// The menu has to stay up for the whole fade-out: it is still there after half a second and gone
// after 1.1 s.
TEST_F(SceneFlowTest, WithFadesOnTheSwitchWaitsUnderTheCover) {
    loadGame();
    screens.ui->StartPlayerSelection();
    engine.step();
    EXPECT_TRUE(on(screens.menu)) << "switched before the screen was covered";
    runGame(0.5);
    EXPECT_TRUE(on(screens.menu));
    runGame(0.6);
    EXPECT_FALSE(on(screens.menu));
    EXPECT_TRUE(on(screens.selection));
    // Already 1 about 1.1 s after the request, before a fade-in of the same length could be over,
    // so the count goes up at the covered moment and not at the end.
    EXPECT_EQ(FadeSystem::Instance()->CompletedFades(), 1);
}

// Runs once with fades off and once with them on. Each pass loads the scene afresh, so the second
// doesn't inherit the first one's screens.
TEST_F(SceneFlowTest, PlayFromTheMainMenuLeavesTheMenu) {
    for (bool fades : {false, true}) {
        SCOPED_TRACE(fades);
        settings().FadeTransition = fades;
        loadGame();
        ASSERT_TRUE(on(screens.menu));
        screens.ui->StartGamePlay();
        // Long enough for the one-second fade-out in the pass with fades; the pass without them
        // needs none of it.
        runGame(1.2);
        EXPECT_FALSE(on(screens.menu)) << "the menu stays on screen over the level";
        EXPECT_TRUE(on(screens.gameplay));
    }
}

// The second request comes 0.3 s into the first one's fade. It replaces the target without
// starting another fade: the selection stays closed and the gameplay opens.
TEST_F(SceneFlowTest, TwoSwitchesDuringOneFadeCompleteOnce) {
    loadGame();
    // Kept across the scene load further down, which relies on the fade system outliving the
    // scene.
    FadeSystem* fade = FadeSystem::Instance();
    screens.ui->StartPlayerSelection();
    runGame(0.3);
    screens.ui->StartGamePlay();
    // Leaves room for the remaining 0.7 s of fade-out and the full second of fade-in, so the cover
    // can be checked for 0.
    runGame(2.5);
    EXPECT_EQ(fade->CompletedFades(), 1);
    EXPECT_FALSE(on(screens.menu));
    EXPECT_FALSE(on(screens.selection));
    EXPECT_TRUE(on(screens.gameplay));
    // More than 1 would mean that both requests were carried out and the level started twice.
    EXPECT_EQ(screens.gameplay->getComponent<EnableCounter>()->enabled, 1);
    EXPECT_FLOAT_EQ(cover(), 0.0f);

    // Two scene loads in one fade load the scene once.
    int loads = 0;
    engine.scenes().activeSceneChanged.add([&](engine::SceneInfo, engine::SceneInfo) { ++loads; });
    fade->LoadScene("GamePlay");
    fade->LoadScene("GamePlay");
    runGame(2.5);
    EXPECT_EQ(loads, 1);
    // One fade for the two screen switches and one for the two loads.
    EXPECT_EQ(fade->CompletedFades(), 2);
}

TEST_F(SceneFlowTest, ReloadingTheGameplayRestartsItWithFadesOnAndOff) {
    for (bool fades : {false, true}) {
        SCOPED_TRACE(fades);
        settings().FadeTransition = fades;
        // Opens the scene directly on the gameplay, so the counter stands at 1 before the reload
        // is asked for.
        game().ReloadGame = true;
        loadGame();
        auto* counter = screens.gameplay->getComponent<EnableCounter>();
        ASSERT_EQ(counter->enabled, 1);
        // Restarts the screen inside the loaded scene, without a scene load. That keeps `counter`
        // valid, and its step from 1 to 2 shows the screen was disabled and enabled again.
        screens.ui->ReloadGamePlay(false);
        runGame(1.2);
        EXPECT_EQ(counter->enabled, 2);
        EXPECT_TRUE(on(screens.gameplay));
    }
}

TEST_F(SceneFlowTest, ReloadSceneAndGameplayToPlayerSelection) {
    loadGame();
    int loads = 0;
    engine.scenes().activeSceneChanged.add([&](engine::SceneInfo, engine::SceneInfo) { ++loads; });
    screens.ui->ReloadScene();
    runGame(1.2);
    EXPECT_EQ(loads, 1);

    settings().FadeTransition = false;
    // Switched on by hand, so that finding it off afterwards is the work of the call. `screens`
    // already refers to the reloaded scene here.
    screens.gameplay->setActive(true);
    screens.ui->StartGmToPlayer(Scenes::GamePlay);
    EXPECT_TRUE(on(screens.selection));
    EXPECT_FALSE(on(screens.gameplay));
    EXPECT_FALSE(on(screens.menu));
}

TEST_F(SceneFlowTest, WithoutAFaderAnimatorChangesCompleteAtOnce) {
    // Replaces the fader with an object that has no Animator. With nothing to play there is no end
    // to wait for, so the switch must complete inside the call even though fades are on.
    // Registered before the load, ahead of the fader's creation.
    engine::Resources::registerTemplate(FadeSystem::kLandscapeFader, [](SceneObject* parent) {
        return engine::createObject("Bare fader", parent);
    });
    loadGame();
    EXPECT_FALSE(FadeSystem::Instance()->fadeAnim.get());
    screens.ui->StartPlayerSelection();
    EXPECT_TRUE(on(screens.selection));
    EXPECT_FALSE(on(screens.menu));
    EXPECT_FALSE(FadeSystem::Instance()->IsFading());
    // Templates are registered with the engine's static registry, so this one is taken out again
    // for later tests. The checks above use EXPECT and not ASSERT, so a failure among them still
    // reaches this line.
    engine::Resources::unregister(FadeSystem::kLandscapeFader);
}

TEST_F(SceneFlowTest, TheFaderFollowsTheOrientationAndTheKitsSpeed) {
    for (auto orientation : {shared::Orientation::Portrait, shared::Orientation::Landscape}) {
        shared::SharedUtils::GameOrientation = orientation;
        settings().FadeSpeed = 0.8f;
        // Orientation and speed are taken up when the fade system is created, so the old one has
        // to go first. It must be destroyed immediately, or Instance() on the next line could
        // still return it.
        if (FadeSystem* old = FadeSystem::Instance()) engine::destroyImmediate(&old->object());
        FadeSystem* fade = FadeSystem::Instance();
        engine::Animator* anim = fade->fadeAnim.get();
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->object().name(), orientation == shared::Orientation::Portrait ? "Fader (Portrait)"
                                                                                       : "Fader (Landscape)");
        EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.8f);
    }
    // A second fade system destroys itself.
    SceneObject* copy = engine::createObject("Copy");
    // `copy` may not be used after this line, because its object is gone; the check therefore
    // searches by name.
    copy->addComponent<FadeSystem>();
    EXPECT_EQ(engine::findObject("Copy"), nullptr);
}

TEST_F(SceneFlowTest, TheLoadingBarEasesAndHoldsActivationUntilFullAndReady) {
    engine.scenes().registerScene("Loading", [](engine::Scene&) {
        SceneObject* o = engine::createObject("Loading");
        auto* screen = o->addComponent<shell::PFM_LoadingScreen>();
        screen->LoadingBar = engine::createObject("Bar", o);
        screen->LoadingBarFill = engine::createObject("Fill", screen->LoadingBar.get())->addComponent<engine::ui::Image>();
        screen->LoadingIcon = engine::createObject("Icon", o);
    });
    // Tells the loading screen which scene to load behind its bar.
    game().NextSceneToLoad = Scenes::GamePlay;
    engine.scenes().loadScene("Loading");
    engine.runFrames(2);
    auto* screen = engine::findFirst<shell::PFM_LoadingScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->LoadingBar->activeSelf());
    EXPECT_FALSE(screen->LoadingIcon->activeSelf());
    runGame(3.05);
    ASSERT_TRUE(screen->Async);

    // Frame by frame, the fill follows the rule: below 0.8 it closes on the
    // load's progress by the frame time, above on 1 by five times that; the
    // activation starts in the frame the fill reaches 0.98 with the load ready.
    float last = 0;
    bool started = false, heldEarly = false;
    int frames = 0;
    // The limit of 1200 frames turns a bar that never fills into a failed check instead of an
    // endless test.
    for (; frames < 60 * 20 && active() == "Loading"; ++frames) {
        // Both values are read before the step, because the frame's update starts from them; read
        // afterwards, they would already belong to the next frame.
        const float f0 = screen->LoadingBarFill->fillAmount();
        const float progress = screen->Async->progress(); // what this frame's update reads
        engine.step();
        // The step may have replaced the scene and destroyed the loading screen, so `screen` must
        // not be touched after that.
        if (active() != "Loading") break;
        const float dt = engine::Time::deltaTime();
        const float f = screen->LoadingBarFill->fillAmount();
        float expected = f0;
        // At 60 frames a second, a fill of 0.5 with the load at 0.9 moves by 0.4 / 60 to about
        // 0.5067, and a fill of 0.9 by 0.1 * 5 / 60 to about 0.9083. The clamp keeps a long frame
        // from overshooting the target.
        if (f0 < 0.8f) expected = f0 + (progress - f0) * std::clamp(dt, 0.0f, 1.0f);
        else if (f0 < 1) expected = f0 + (1 - f0) * std::clamp(dt * 5, 0.0f, 1.0f);
        ASSERT_NEAR(f, expected, 1e-5f) << "frame " << frames << ", load at " << progress;
        // A latch: once the conditions have met, completion must stay set. The old fill has to be
        // at 0.8 or more because only the upper range can finish the bar.
        if (!started && f0 >= 0.8f && f >= 0.98f && progress >= 0.9f) started = true;
        ASSERT_EQ(screen->LevelLoadComplete, started) << "frame " << frames << ", fill " << f;
        // Remembers any frame in which activation was allowed before completion, so it can be
        // reported once after the loop.
        if (screen->Async->allowSceneActivation() && !screen->LevelLoadComplete) heldEarly = true;
        last = f;
    }
    // Without this check, a loop that ended for another reason could pass although completion was
    // never seen.
    EXPECT_TRUE(started);
    EXPECT_FALSE(heldEarly) << "the load was let in before the bar was full";
    EXPECT_GE(last, 0.98f);
    EXPECT_EQ(active(), "GamePlay");
}

} // namespace
} // namespace shelltest
