#pragma once
// The lobby (player first, then one bot per spawn point under shuffled
// names), the list of live characters and the last-one-standing check.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Objects.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Random.h"

namespace engine::ui {
class Text;
}

namespace match {

class CharacterBase;

class CharacterManager : public engine::Component {
public:
    // The first manager created.
    static CharacterManager* Instance();

    std::shared_ptr<engine::Template> PlayerPrefab;
    std::vector<engine::WeakRef<CharacterBase>> Characters;
    std::vector<std::string> CharacterNames;
    std::vector<std::string> ShuffledNames;
    engine::WeakRef<engine::ui::Text> LogField;
    int AICount = 9;
    std::shared_ptr<engine::Template> AIPrefab;
    std::vector<engine::WeakRef<engine::SceneObject>> AISpawns;
    engine::WeakRef<engine::SceneObject> virtualCameraFollow;
    engine::WeakRef<engine::SceneObject> player;
    // What the last top must stand over to be declared the winner: colliders
    // on these layers within StandingHeight below its centre of mass.
    engine::LayerMask FloorLayers = engine::LayerMask::defaultRaycastLayers();
    float StandingHeight = 2.0f;

    // For observers such as traces: a character has registered (its skin is
    // chosen by then) with the index of the spawn point it came from, or -1.
    engine::Event<CharacterBase&, int> OnCharacterRegistered;
    engine::Event<int> OnMovementStarted; // with the number of characters set driving
    // The last top standing, declared the winner a physics step after the
    // second-to-last went out (if it is still standing then).
    engine::Event<CharacterBase&> OnLastStanding;

    void CleanUpScene();
    engine::Routine SpawnAI();
    void AddToManager(CharacterBase* c);
    void RemoveFromManager(CharacterBase* c);
    void StartMovement();
    void EndCharacters();

    // The player's top can come back into this match: it is out, the match
    // has no winner yet and a rival still stands.
    bool CanRevivePlayer() const;
    // Brings it back as it went out (its kills and the growth they gave),
    // driving at once, at the spawn point farthest from every rival,
    // protected from pushes for `protectSeconds` (scaled). Null when it cannot.
    CharacterBase* RevivePlayer(float protectSeconds);
    // Where a revived top's protection counts down (optional): a badge shown
    // meanwhile and its text.
    engine::WeakRef<engine::SceneObject> ProtectionBadge;
    engine::WeakRef<engine::ui::Text> ProtectionLabel;

    // The elements as a stack in random order: the back of the vector is the top.
    template <class T>
    static std::vector<T> CreateShuffledDeck(const std::vector<T>& items) {
        // A fresh generator per deck, seeded from the engine's source so seeded runs repeat.
        engine::RandomSource rng(engine::Random::next());
        std::vector<T> work = items;
        std::vector<T> stack;
        stack.reserve(work.size());
        while (!work.empty()) {
            const int index = rng.range(0, int(work.size()));
            stack.push_back(work[std::size_t(index)]);
            work.erase(work.begin() + index);
        }
        return stack;
    }

    void awake() override;
    void fixedUpdate() override;

private:
    engine::SceneObject* spawn(const std::shared_ptr<engine::Template>& tmpl, engine::SceneObject* at);
    const std::string& botName(int index);
    void holdFollowView();
    int spawnIndexOf(const engine::SceneObject& o) const;

    // The lobby's spawn point of each character it created.
    std::vector<std::pair<engine::WeakRef<engine::SceneObject>, int>> m_spawnIndex;
    void assignCameras(engine::SceneObject& target);
    void declareVictory(CharacterBase& last);

    // The one top left, while it waits out the steps before it is declared the winner.
    engine::WeakRef<CharacterBase> m_survivor;
    int m_survivorSteps = 0;
    double m_survivorSince = 0;
    bool standsInPlay(CharacterBase& c) const;
    bool m_victoryDeclared = false;
    // The player's kills when it went out, for a revive.
    int m_playerKills = 0;
    bool m_playerOut = false;
    int revivalSpawn() const;
};

} // namespace match
