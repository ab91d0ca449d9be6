/*
 * Spawns player and bot tops from their templates and checks steering, skin choice and what
 * follows an elimination. Eliminations are triggered by calling KillCharacter directly, so no test
 * has to push a top out of an arena. Results are read from the tops, from the managers' kill line
 * and from the GameManager singleton. Tests that do not drive spawn their tops at height 50
 * without laying a floor.
 */
#include "match/MatchFixture.h"

#include "content/Tuning.h"

#include "engine/input/Joystick.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/CharacterMovement.h"
#include "match/characters/CharacterPlayer.h"
#include "shell/gameplay/PFM_GamePlay.h"

using namespace engine;
using namespace match;

class CharacterTest : public matchtest::MatchFixture {
protected:
    CharacterMovement* spawnPlayer(vec3 at = {0, 0.45f, 0}) {
        SceneObject* o = instantiate(*Resources::loadTemplate(content::kPlayerTopTemplate));
        o->transform().setPosition(at);
        o->setName("YOU");
        return o->getComponent<CharacterMovement>();
    }
    CharacterBot* spawnBot(const std::string& name, vec3 at) {
        SceneObject* o = instantiate(*Resources::loadTemplate(content::kBotTopTemplate));
        o->transform().setPosition(at);
        o->setName(name);
        return o->getComponent<CharacterBot>();
    }
};

TEST_F(CharacterTest, JoystickAtRestKeepsHeadingAndTurningWaitsForAutoMove) {
    addFloor();
    Joystick* stick = createObject("Joystick")->addComponent<Joystick>();
    CharacterMovement* player = spawnPlayer();
    engine.step();
    // Headings are compared by dot product. A tolerance of 1e-4 around 1 allows a drift of about
    // 0.8 degrees.
    const vec3 heading = player->transform().forward();

    stick->setAxes(1, 0);
    engine.runFor(0.5);
    EXPECT_NEAR(glm::dot(player->transform().forward(), heading), 1.0f, 1e-4f)
        << "no turning before driving starts, and no catching up later";

    // No frame runs between this line and the next, so driving begins with the stick already
    // centred. A turn remembered from the first half second would show up here.
    player->AutoMove = true;
    stick->setAxes(0, 0);
    engine.runFor(0.5);
    EXPECT_NEAR(glm::dot(player->transform().forward(), heading), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(player->m_RB->velocity()), player->MoveSpeed, 0.4f) << "a centred stick still drives (less a step of drag)";

    stick->setAxes(1, 0);
    engine.runFor(1.5);
    // A forward x above 0.95 means within about 18 degrees of world +x.
    EXPECT_GT(player->transform().forward().x, 0.95f) << "the stick steers in world axes";
}

TEST_F(CharacterTest, BotsNeverWearThePlayersSkin) {
    shell::GameManager::Instance()->CurrentPlayer = 2;
    std::vector<CharacterBot*> bots;
    // Forty bots make a pass by luck unlikely: with six skins drawn evenly and no exclusion, skin
    // 2 would be missed with odds of (5/6)^40, under 0.1 %.
    for (int i = 0; i < 40; ++i) bots.push_back(spawnBot("B" + std::to_string(i), {float(i) * 3, 50, 0}));
    engine.step();
    for (CharacterBot* b : bots) {
        EXPECT_NE(b->skinIndex(), 2);
        ASSERT_GE(b->skinIndex(), 0);
        // The index alone would not reveal a second model left visible, so the active ones are
        // counted.
        int active = 0;
        for (auto& skin : b->Skins) active += skin->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
    }
}

TEST_F(CharacterTest, SingleSkinBotTakesThatSkinInsteadOfLoopingForever) {
    CharacterBot* b = spawnBot("Lonely", {0, 50, 0});
    // The spare skins go before the first step, leaving child 0, which is also the player's own.
    // The exclusion then cannot be met, and the bot must accept that skin. The loop relies on
    // destroyImmediate lowering the child count at once.
    SceneObject* skins = b->SkinsObj.get();
    while (skins->transform().childCount() > 1) destroyImmediate(&skins->transform().child(1)->object());
    shell::GameManager::Instance()->CurrentPlayer = 0;
    engine.step();
    EXPECT_EQ(b->skinIndex(), 0);
}

TEST_F(CharacterTest, CreditedKillGrowsTheAttackerAndScoresForThePlayer) {
    Managers m = addManagers();
    m.object->setActive(true);
    CharacterMovement* player = spawnPlayer({0, 50, 0});
    CharacterBot* bot = spawnBot("ZED", {5, 50, 0});
    engine.step();
    // Names the player as the last top the bot touched, which is where the credit for the kill
    // comes from. No real contact is needed.
    bot->m_collision->SetCollidedObject(&player->object());

    bot->KillCharacter(false);
    engine.step();
    EXPECT_EQ(shell::GameManager::Instance()->Score, 1);
    EXPECT_EQ(player->Kills, 1);
    // The mass must be 1.25 after a single step, whereas the scale is given 1.1 s to reach the
    // same figure.
    EXPECT_FLOAT_EQ(player->m_RB->mass(), 1.25f);
    engine.runFor(1.1);
    EXPECT_NEAR(player->transform().localScale().x, 1.25f, 1e-3f);
    EXPECT_EQ(m.kills->text(), "<color=red>ZED</color> GOT ELIMINATED BY <color=red>YOU</color> !");

    // Its behaviour goes 2 s later; the body stays and tumbles.
    WeakRef<CharacterBot> ref(bot);
    SceneObject* body = &bot->object();
    // Together with the 1.1 s already run this is about 2.1 s after the kill, just past the
    // removal. From here on the raw bot pointer must not be used.
    engine.runFor(1.0);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(body->isAlive());
    EXPECT_EQ(body->getComponent<CharacterCollision>(), nullptr);

    // It leaves the simulation only once it has dropped below the scenery's
    // ground, out of sight; the object stays.
    RigidBody* fallen = body->getComponent<RigidBody>();
    const float hideBelow = content::tuning::kFallenBodyHideHeight;
    // Stops on the first frame that finds the body inactive, so the height read next is where it
    // was hidden.
    ASSERT_TRUE(engine.runUntil([&] { return !body->activeSelf(); }, 30));
    EXPECT_LT(body->transform().position().y, hideBelow);
    EXPECT_GT(body->transform().position().y, hideBelow - 1) << "hidden as soon as it is out of sight";
    EXPECT_TRUE(body->isAlive());
    EXPECT_FALSE(fallen->inSimulation());

    bot = nullptr;
    bot = spawnBot("solo", {-5, 50, 0});
    engine.step();
    bot->KillCharacter(false);
    // This bot touched nobody, so it is named as its own eliminator. It was spawned as "solo",
    // which shows that the line upper-cases names.
    EXPECT_EQ(m.kills->text(), "<color=red>SOLO</color> ELIMINATED <color=red>ITSELF</color> !");
    EXPECT_EQ(shell::GameManager::Instance()->Score, 1) << "a self-elimination credits nobody";
    bot->KillCharacter(false);
    // Of the three tops registered, the two eliminated bots are gone and the player remains.
    EXPECT_EQ(m.characters->Characters.size(), 1u) << "a second elimination changes nothing";
}

TEST_F(CharacterTest, PlayersOwnEliminationEndsTheLevelAsLostAndTheBodyTumbles) {
    SceneObject* levelObj = createObject("Level");
    auto* level = levelObj->addComponent<shell::PFM_GamePlay>();
    int ended = 0;
    level->OnLevelEnded.add([&] { ++ended; });
    addFloor();
    CharacterMovement* player = spawnPlayer();
    engine.step();
    SceneObject* body = &player->object();
    // The previous test shows a bot's behaviour being destroyed 2 s after its kill, so the late
    // checks here go through the object and the rigid body instead of the character component.
    RigidBody* rb = player->m_RB.get();
    player->KillCharacter(false);
    EXPECT_TRUE(level->GameEnded);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    engine.runFor(0.5);
    EXPECT_GT(glm::length(rb->angularVelocity()), 0.1f);
    level->GameWin();
    EXPECT_EQ(ended, 1) << "a later win of the same level changes nothing";
    EXPECT_TRUE(body->isAlive());
    // A body that comes to rest on the floor is never taken away in view.
    engine.runFor(20);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_TRUE(rb->inSimulation());
}
