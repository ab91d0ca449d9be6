/*
 * Builds the small world a match test plays in: an engine on a virtual clock, a floor, an arena
 * with spawn points and waypoints, and the two match managers with the texts they write to. Saves
 * are pointed at a temporary folder first, then the engine comes up, then the random source is
 * seeded and the content registered. The add helpers build into that engine's world and hand back
 * raw pointers. The managers come out switched off, so a test decides when the match begins.
 */
#pragma once
// Match tests run on the virtual clock with this game's content registered;
// each test starts with a fresh game manager and engine.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Layers.h"
#include "content/templates/TopTemplates.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Random.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "shell/core/GameManager.h"
#include "shell/save/SaveData.h"
#include "support/ProcessStateGuard.h"

namespace matchtest {

// Saves and preferences go to a folder of the test's own, set before the
// engine exists and kept until after it has shut down (it writes on shutdown).
struct TestDataFolder {
    engine::test::TempFolder folder;
    TestDataFolder() {
        engine::DataFolder::setPath(folder.path());
        engine::Preferences::reload();
    }
    // This body runs before the folder member is destroyed, so the path is already cleared when
    // the temporary folder goes.
    ~TestDataFolder() { engine::DataFolder::setPath({}); }
};

class MatchFixture : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the guard outlasts the
    // data folder and the data folder outlasts the engine. Keep them in this order.
    testsupport::ProcessStateGuard kitState;
    TestDataFolder dataFolder;
    MatchFixture() {
        // The body runs after all members are built, including the engine declared further down.
        // The fixed seed makes later draws repeat from run to run.
        engine::Random::seed(1234);
        content::registerLayers();
        content::registerTopTemplates();
    }

    engine::Engine engine{std::make_unique<engine::VirtualClock>(1.0 / 60.0)};

    // A flat static floor whose top surface is at y = 0.
    engine::SceneObject* addFloor(float half = 30) {
        engine::SceneObject* floor = engine::createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->setLayer(content::kArenaLayer);
        floor->addComponent<engine::BoxCollider>(engine::vec3(2 * half, 1, 2 * half));
        return floor;
    }

    // An environment with one arena: `spawns` spawn points on a ring, waypoints inside.
    match::EnvironmentManager* addArena(int spawns, int waypoints = 6, float radius = 8) {
        engine::World& w = engine::Engine::get().world();
        w.beginConstruction();
        engine::SceneObject* env = engine::createObject("Environment");
        auto* manager = env->addComponent<match::EnvironmentManager>();
        engine::SceneObject* arena = engine::createObject("Arena", env);
        arena->addComponent<match::ArenaScript>();
        engine::SceneObject* sp = engine::createObject("SpawnPoints", arena);
        for (int i = 0; i < spawns; ++i) {
            // The angle is an equal share of a full turn: with 4 spawns and radius 8, Spawn0
            // stands at (8, 0.45, 0) and Spawn1 at about (0, 0.45, 8). With no spawns the loop is
            // skipped, so nothing is divided by zero.
            const float a = 6.2831853f * float(i) / float(spawns);
            auto* s = engine::createObject("Spawn" + std::to_string(i), sp);
            s->transform().setPosition({radius * std::cos(a), 0.45f, radius * std::sin(a)});
        }
        engine::SceneObject* wp = engine::createObject("Waypoints", arena);
        for (int i = 0; i < waypoints; ++i) {
            auto* p = engine::createObject("Waypoint" + std::to_string(i), wp);
            // Points lie 1 apart along x: the default 6 run from -3 to 2, well inside a ring of
            // radius 8.
            p->transform().setPosition({float(i) - waypoints / 2.0f, 0.45f, 0});
        }
        manager->arenaModels.emplace_back(arena);
        w.endConstruction();
        return manager;
    }

    // The match's two managers on one object, inactive until `startMatch`.
    struct Managers {
        engine::SceneObject* object;
        match::CharacterManager* characters;
        match::GameplayManager* flow;
        engine::ui::Text* log;
        engine::ui::Text* kills;
        engine::ui::Text* countdown;
    };
    Managers addManagers(std::vector<std::string> names = defaultNames()) {
        engine::World& w = engine::Engine::get().world();
        w.beginConstruction();
        Managers m{};
        m.object = engine::createObject("Match");
        // Switched off before the managers are added, so their prefabs, names and text fields can
        // be filled in before they wake.
        m.object->setActive(false);
        m.log = engine::createObject("Log")->addComponent<engine::ui::Text>();
        m.kills = engine::createObject("KillLog")->addComponent<engine::ui::Text>();
        m.countdown = engine::createObject("CountDown")->addComponent<engine::ui::Text>();
        m.characters = m.object->addComponent<match::CharacterManager>();
        m.characters->PlayerPrefab = engine::Resources::loadTemplate(content::kPlayerTopTemplate);
        m.characters->AIPrefab = engine::Resources::loadTemplate(content::kBotTopTemplate);
        m.characters->CharacterNames = std::move(names);
        // The flow tests with 5 and 6 spawn points expect 5 and 6 characters, so the lobby size
        // does not follow from this 9 alone.
        m.characters->AICount = 9;
        m.characters->LogField = m.log;
        m.flow = m.object->addComponent<match::GameplayManager>();
        m.flow->KillLog = m.kills;
        m.flow->CountDown = m.countdown;
        w.endConstruction();
        return m;
    }

    static std::vector<std::string> defaultNames() {
        std::vector<std::string> names;
        for (int i = 0; i < 30; ++i) names.push_back("bot" + std::to_string(i));
        return names;
    }
};

} // namespace matchtest
