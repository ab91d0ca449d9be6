#include "match/MatchFixture.h"

#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "match/cameras/cineCameraController.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterBot.h"
#include "shell/gameplay/PFM_GamePlay.h"

using namespace engine;
using namespace match;

class GamePlaySceneTest : public matchtest::MatchFixture {
protected:
    void load(std::uint64_t seed) {
        Random::seed(seed);
        startup = std::make_unique<shell::StartupSequence>();
        content::Launch::on(shell::Scenes::GamePlay).start(engine, *startup);
        engine.step();
    }
    std::unique_ptr<shell::StartupSequence> startup;
};

// The real scene on its own: ten tops, bots steering, the hazard running,
// until one top is left (or the time runs out).
TEST_F(GamePlaySceneTest, MatchPlaysItselfToASingleSurvivor) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        shell::GameManager::ResetInstance();
        load(seed);
        engine.runFor(5);
        CharacterManager* cm = CharacterManager::Instance();
        ASSERT_NE(cm, nullptr);
        EXPECT_EQ(cm->Characters.size(), 10u) << "seed " << seed;
        // The level controller slows the world behind its result dialogue once the
        // player is out; keep the bots at full speed so their fight can end.
        const bool finished = engine.runUntil(
            [&] {
                Time::setTimeScale(1);
                return cm->Characters.size() <= 1;
            },
            600);
        EXPECT_TRUE(finished) << "seed " << seed << ": " << cm->Characters.size() << " left";
        if (!finished) continue;
        ASSERT_EQ(cm->Characters.size(), 1u);
        auto* ctrl = cineCameraController::instance();
        ASSERT_NE(ctrl, nullptr);
        engine.runFor(1);
        EXPECT_TRUE(ctrl->GameWinCamera->isActiveAndEnabled()) << "the victory view follows the survivor";
        EXPECT_EQ(CameraBrain::get().activeCamera(), ctrl->GameWinCamera.get());
        const std::string survivor = cm->Characters.front()->object().name();
        std::cout << "seed " << seed << ": " << survivor << " wins at " << Time::time() << " s\n";
    }
}

// Once the player is out, the cameras look at what is still in play: the
// follow view stays where the player went out, the victory view shows the survivor.
TEST_F(GamePlaySceneTest, CamerasLeaveTheEliminatedPlayer) {
    load(5);
    engine.runFor(6);
    CharacterManager* cm = CharacterManager::Instance();
    auto* ctrl = cineCameraController::instance();
    ASSERT_TRUE(cm && ctrl);
    ASSERT_GE(cm->Characters.size(), 3u);
    VirtualCamera* follow = ctrl->followCamera.get();
    ASSERT_TRUE(follow && follow->follow.get() == cm->player.get());

    cm->player->getComponent<CharacterBase>()->KillCharacter(false);
    EXPECT_EQ(follow->follow.get(), nullptr);
    const vec3 held = follow->transform().position();
    engine.runFor(0.5);
    EXPECT_LT(glm::distance(follow->transform().position(), held), 0.01f);

    Time::setTimeScale(1);
    auto bots = cm->Characters;
    for (std::size_t i = 1; i < bots.size(); ++i) bots[i]->KillCharacter(true);
    ASSERT_EQ(cm->Characters.size(), 1u);
    SceneObject* survivor = &cm->Characters.front()->object();
    engine.runFor(0.1);
    EXPECT_EQ(ctrl->GameWinCamera->follow.get(), survivor);
    EXPECT_EQ(ctrl->GameWinCamera->lookAt.get(), survivor);
    EXPECT_TRUE(ctrl->GameWinCamera->isActiveAndEnabled());
}

TEST_F(GamePlaySceneTest, EliminatedBotsLoseTheirNameTags) {
    load(5);
    engine.runFor(6);
    CharacterManager* cm = CharacterManager::Instance();
    ASSERT_NE(cm, nullptr);
    auto* bot = dynamic_cast<CharacterBot*>(cm->Characters.back().get());
    ASSERT_NE(bot, nullptr);
    WeakRef<SceneObject> tag = bot->NameField;
    ASSERT_TRUE(tag && tag->activeInHierarchy());
    bot->KillCharacter(false);
    engine.runFor(1);
    EXPECT_TRUE(tag->activeInHierarchy()) << "the tag stays while the top falls";
    engine.runFor(1.5);
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->activeInHierarchy());
}

// A bot's name tag turns to the camera only where a window draws it: headless
// the turn would be work for no one to see.
TEST_F(GamePlaySceneTest, NameTagsFaceTheCameraOnlyWhereFramesAreDrawn) {
    load(5);
    engine.runFor(6);
    CharacterManager* cm = CharacterManager::Instance();
    ASSERT_NE(cm, nullptr);
    auto* bot = dynamic_cast<CharacterBot*>(cm->Characters.back().get());
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(bot->AutoMove);
    SceneObject* tag = bot->NameField.get();
    SceneObject* cam = bot->CameraObj.get();
    ASSERT_TRUE(tag && cam);
    auto facing = [&] {
        const vec3 toCamera = glm::normalize(cam->transform().position() - tag->transform().position());
        return glm::dot(tag->transform().forward(), toCamera);
    };
    EXPECT_EQ(tag->transform().localRotation(), quat(1, 0, 0, 0)) << "headless the tag keeps its place on the top";
    engine.setDrawsFrames(true);
    engine.runFrames(2);
    EXPECT_GT(facing(), 0.999f);
    engine.setDrawsFrames(false);
}
