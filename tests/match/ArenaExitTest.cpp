// Where a top goes out, what a blast does to a top above it, and who wins
// when the last tops go out together: on the real arenas and the real scene.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchFixture.h"

#include "content/Tuning.h"
#include "content/arenas/Arenas.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenFactory.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"
#include "match/hazard/ExplosionManager.h"
#include "shell/gameplay/PFM_GamePlay.h"

using namespace engine;
using namespace match;

namespace {

constexpr float kPi = 3.14159265f;

// The tip of a top `past` units beyond the rim along `degrees` from the
// centre (negative: inside), `height` above the floor.
vec3 pastTheRim(const content::ArenaOutline& a, float degrees, float past, float height) {
    const float r = degrees * kPi / 180;
    const vec3 dir(std::cos(r), 0, std::sin(r));
    const float edge = a.round ? a.extent : a.extent / std::max(std::abs(dir.x), std::abs(dir.z));
    return dir * (edge + past) + vec3(0, a.floorY + height, 0);
}

// Runs a function at the start of every physics step, with the step's number.
struct EachStep : Component {
    std::function<void(int)> fn;
    int step = 0;
    void fixedUpdate() override {
        if (fn) fn(step);
        ++step;
    }
};

} // namespace

class ArenaExitTest : public matchtest::MatchFixture {
protected:
    CharacterBot* spawnBot(const std::string& name, vec3 at) {
        SceneObject* o = instantiate(*Resources::loadTemplate(content::kBotTopTemplate));
        o->transform().setPosition(at);
        o->setName(name);
        return o->getComponent<CharacterBot>();
    }

    void loadGamePlay(std::uint64_t seed) {
        Random::seed(seed);
        m_startup = std::make_unique<shell::StartupSequence>();
        content::Launch::on(shell::Scenes::GamePlay).start(engine, *m_startup);
        engine.step();
        engine.runFor(6); // the lobby is full and the tops drive
    }
    std::unique_ptr<shell::StartupSequence> m_startup;
};

// Every point past the rim, at any angle and height a throw can reach, is in an
// exit volume; no point with the top's tip over the floor is.
TEST_F(ArenaExitTest, ExitVolumesCoverEveryPointPastTheRimAndNoneOverTheFloor) {
    const float directions[] = {0, 30, 45, 60, 90, 135};
    const float beyond[] = {0.6f, 2, 5};
    const float heights[] = {0.5f, 2, 10};
    for (int arena = 0; arena < content::kArenaCount; ++arena) {
        const content::ArenaOutline outline = content::arenaOutline(arena);
        SceneObject* model = content::buildArena(arena, nullptr);
        struct Case {
            CharacterBot* top;
            std::string where;
            bool out;
        };
        std::vector<Case> cases;
        for (float d : directions) {
            for (float h : heights) {
                for (float past : beyond) {
                    const std::string where = std::to_string(int(d)) + " deg, " + std::to_string(past) + " past, " +
                                              std::to_string(h) + " up";
                    cases.push_back({spawnBot("out " + where, pastTheRim(outline, d, past, h)), where, true});
                }
                // Tip just inside the rim: standing on its very edge, or above it.
                const std::string where = std::to_string(int(d)) + " deg, on the edge, " + std::to_string(h) + " up";
                cases.push_back({spawnBot("in " + where, pastTheRim(outline, d, -0.05f, h)), where, false});
            }
            cases.push_back({spawnBot("standing", pastTheRim(outline, d, -0.05f, 0.01f)), "standing on the edge", false});
        }
        engine.runFor(0.1); // a few physics steps: an overlap is reported a step after the move into it
        for (const Case& c : cases) {
            EXPECT_EQ(c.top->IsDead, c.out) << model->name() << ": " << c.where;
        }
        for (const Case& c : cases) destroyImmediate(&c.top->object());
        destroyImmediate(model);
    }
}

// The hazard's centre sits on the floor, where the tops' tips are: a blast from
// right under a top, or just beside it, throws it outward, never up, whatever
// its size; it is back on the floor or out of the arena within 2 s.
TEST_F(ArenaExitTest, BlastFromUnderATopLeavesItOnTheFloorOrOut) {
    for (int kills : {0, 3}) {
        for (float offset : {0.0f, 0.3f, 1.0f}) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", kills " + std::to_string(kills));
            shell::GameManager::ResetInstance();
            loadGamePlay(21);
            CharacterManager* cm = CharacterManager::Instance();
            auto hazards = findAll<ExplosionManager>();
            ASSERT_TRUE(cm && !hazards.empty());
            ExplosionManager* hazard = hazards.front();
            CharacterBase* top = cm->Characters.back().get();
            ASSERT_NE(top, nullptr);
            for (int i = 0; i < kills; ++i) top->ReceiveKill();
            engine.runFor(1.1); // grown to its full size

            const vec3 at = top->transform().position();
            const float floorY = content::tuning::kFloorHeight;
            ASSERT_NEAR(at.y, floorY, 0.05f) << "standing on its tip";
            hazard->Explosion_Parent->transform().setPosition(vec3(at.x + offset, floorY, at.z));
            hazard->CollidedTops.emplace_back(&top->object());
            hazard->Explode();

            float highest = 0;
            const bool settled = engine.runUntil(
                [&] {
                    highest = std::max(highest, top->transform().position().y - floorY);
                    return top->IsDead;
                },
                2.0);
            if (!settled) {
                EXPECT_NEAR(top->transform().position().y, floorY, 0.05f) << "back on the floor";
                EXPECT_LT(highest, 0.5f) << "thrown outward, not up";
            }
        }
    }
}

// The last two tops go out in the same physics step, or one step apart:
// neither wins, and the player who went out has lost.
TEST_F(ArenaExitTest, LastTwoGoingOutTogetherGiveNoVictory) {
    struct Case {
        bool playerFirst;
        int stepsApart;
    };
    const Case cases[] = {{true, 0}, {false, 0}, {true, 1}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playerFirst ? "player first" : "player second") + ", " +
                     std::to_string(c.stepsApart) + " steps apart");
        shell::GameManager::ResetInstance();
        loadGamePlay(33);
        CharacterManager* cm = CharacterManager::Instance();
        ASSERT_NE(cm, nullptr);
        auto all = cm->Characters;
        ASSERT_GE(all.size(), 3u);
        CharacterBase* player = cm->player->getComponent<CharacterBase>();
        CharacterBase* bot = nullptr;
        for (auto& ref : all) {
            if (ref.get() == player) continue;
            if (!bot) {
                bot = ref.get();
                continue;
            }
            ref->KillCharacter(true);
        }
        ASSERT_EQ(cm->Characters.size(), 2u);
        shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get();
        ASSERT_NE(level, nullptr);
        int won = 0, lost = 0, victories = 0;
        level->OnLevelWon.add([&] { ++won; });
        level->OnLevelLost.add([&] { ++lost; });
        cm->OnLastStanding.add([&](CharacterBase&) { ++victories; });

        // Each is thrown clear over the rim, a little above the floor.
        const content::ArenaOutline outline = content::arenaOutline(EnvironmentManager::instance()->arenaIndex);
        CharacterBase* first = c.playerFirst ? player : bot;
        CharacterBase* second = c.playerFirst ? bot : player;
        auto throwOut = [&](CharacterBase* t, float degrees) {
            t->m_collision->Pushback(vec3(0), 0); // sliding, as after a push
            t->transform().setPosition(pastTheRim(outline, degrees, 1.5f, 0.3f));
            t->m_RB->setVelocity(vec3(0));
        };
        auto* script = createObject("Script")->addComponent<EachStep>();
        script->fn = [&](int step) {
            if (step == 0) throwOut(first, 0);
            if (step == c.stepsApart) throwOut(second, 180);
        };
        engine.runFor(2);
        EXPECT_TRUE(first->IsDead);
        EXPECT_TRUE(second->IsDead);
        EXPECT_EQ(victories, 0);
        EXPECT_EQ(won, 0);
        EXPECT_EQ(lost, 1);
        destroyImmediate(&script->object());
    }
}

// The other side: when only the bot goes out, the player standing on the floor wins.
TEST_F(ArenaExitTest, TheLastTopStandingIsDeclaredOnceItStands) {
    loadGamePlay(33);
    CharacterManager* cm = CharacterManager::Instance();
    ASSERT_NE(cm, nullptr);
    CharacterBase* player = cm->player->getComponent<CharacterBase>();
    auto all = cm->Characters;
    int victories = 0;
    cm->OnLastStanding.add([&](CharacterBase& c) {
        ++victories;
        EXPECT_EQ(&c, player);
    });
    // The player is sliding from a push when the last bot goes: the victory waits.
    player->m_collision->Pushback(vec3(0), 0);
    for (auto& ref : all) {
        if (ref.get() != player) ref->KillCharacter(true);
    }
    ASSERT_EQ(cm->Characters.size(), 1u);
    engine.runFor(0.3);
    EXPECT_EQ(victories, 0) << "not while it slides";
    engine.runFor(0.4);
    EXPECT_EQ(victories, 1);
    EXPECT_TRUE(shell::GameManager::Instance()->GC->GameEnded);
}
