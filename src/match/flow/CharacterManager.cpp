#include "match/flow/CharacterManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/InstanceRef.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/cameras/cineCameraController.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterCollision.h"
#include "match/characters/SpawnShield.h"
#include "match/flow/GameplayManager.h"
#include "shell/core/GameManager.h"

namespace match {

using namespace engine;

namespace {
WeakRef<CharacterManager>& current() { return instanceRef<CharacterManager>(); }

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
} // namespace

CharacterManager* CharacterManager::Instance() { return current().get(); }

void CharacterManager::awake() {
    if (!current()) current() = this;
    CleanUpScene();
    ShuffledNames.clear();
    std::vector<std::string> deck = CreateShuffledDeck(CharacterNames);
    while (!deck.empty()) {
        ShuffledNames.push_back(upper(deck.back()));
        deck.pop_back();
    }
    if (SceneObject* cam = virtualCameraFollow.get()) cam->setActive(false);
}

void CharacterManager::CleanUpScene() { Characters.clear(); }

SceneObject* CharacterManager::spawn(const std::shared_ptr<Template>& tmpl, SceneObject* at) {
    if (!tmpl) {
        Log::error("CharacterManager: a character template is missing");
        return nullptr;
    }
    SceneObject* o = instantiate(*tmpl);
    if (!o) return nullptr;
    if (at) o->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
    o->setActive(true);
    return o;
}

const std::string& CharacterManager::botName(int index) {
    static const std::string fallback = "BOT";
    if (ShuffledNames.empty()) return fallback;
    if (index >= int(ShuffledNames.size())) {
        // A pool smaller than the lobby must not be read past its end: names repeat instead.
        Log::warning("CharacterManager: only " + std::to_string(ShuffledNames.size()) +
                     " bot names for a larger lobby; reusing names");
        return ShuffledNames[std::size_t(index) % ShuffledNames.size()];
    }
    return ShuffledNames[std::size_t(index)];
}

void CharacterManager::assignCameras(SceneObject& target) {
    if (SceneObject* rig = virtualCameraFollow.get()) {
        if (auto* vcam = rig->getComponentInChildren<VirtualCamera>(true)) vcam->follow = &target;
        rig->setActive(true);
    }
    if (cineCameraController* ctrl = cineCameraController::instance()) {
        if (VirtualCamera* win = ctrl->GameWinCamera.get()) {
            win->follow = &target;
            win->lookAt = &target;
        }
    }
}

void CharacterManager::holdFollowView() {
    // A thrown-out top would drag the follow view off into the void; the
    // view stays where the player went out.
    if (SceneObject* rig = virtualCameraFollow.get()) {
        if (auto* vcam = rig->getComponentInChildren<VirtualCamera>(true)) vcam->follow = {};
    }
}

Routine CharacterManager::SpawnAI() {
    if (ui::Text* log = LogField.get()) log->setText("WAITING FOR PLAYERS");
    AISpawns.clear();
    if (EnvironmentManager* env = EnvironmentManager::instance()) {
        if (ArenaScript* arena = env->activeArena()) AISpawns = arena->spawnPositions;
    }
    if (AISpawns.empty()) {
        Log::error("CharacterManager: the active arena has no spawn points");
        co_return;
    }

    if (SceneObject* p = spawn(PlayerPrefab, AISpawns[0].get())) {
        m_spawnIndex.emplace_back(p, 0);
        player = p;
        assignCameras(*p);
        p->setName("YOU");
    }

    for (int i = 1; i < int(AISpawns.size()); ++i) {
        SceneObject* bot = spawn(AIPrefab, AISpawns[std::size_t(i)].get());
        if (bot) {
            bot->setName(botName(i));
            m_spawnIndex.emplace_back(bot, i);
        }
        const std::string name = bot ? bot->name() : botName(i);
        if (ui::Text* log = LogField.get()) {
            log->setText("<color=#C2493BFF>" + name + "</color> JOINED (" + std::to_string(i) + "/" +
                         std::to_string(AICount) + ")");
        }
        shell::GameManager::Instance()->UpdatePlayers(int(Characters.size()));
        co_await WaitForSeconds(Random::range(0.3f, 0.6f));
    }
    if (ui::Text* log = LogField.get()) log->setText("<color=#C2493BFF>LOBBY FULL !</color>");
}

int CharacterManager::spawnIndexOf(const SceneObject& o) const {
    for (const auto& [ref, index] : m_spawnIndex) {
        if (ref.get() == &o) return index;
    }
    return -1;
}

void CharacterManager::AddToManager(CharacterBase* c) {
    Characters.emplace_back(c);
    if (c) OnCharacterRegistered.invoke(*c, spawnIndexOf(c->object()));
}

void CharacterManager::RemoveFromManager(CharacterBase* c) {
    auto it = std::find_if(Characters.begin(), Characters.end(), [&](const auto& r) { return r.get() == c; });
    if (it != Characters.end()) Characters.erase(it);
    const bool playerOut = c && &c->object() == player.get();
    if (playerOut) {
        holdFollowView();
        m_playerOut = true;
        m_playerKills = c->Kills;
    }
    shell::GameManager::Instance()->UpdatePlayers(int(Characters.size()) - 1);
    // The last two tops often go out in the same physics step, or a few steps
    // apart when one blast threw both, and the physics reports an exit a step
    // after the move into it. So the survivor is declared once a whole step has
    // passed and it stands: no longer sliding from a push, and over the floor
    // (so in no exit volume). A top already on its way out never wins.
    m_survivor = {};
    if (Characters.size() == 1 && !m_victoryDeclared) {
        m_survivor = Characters.front();
        m_survivorSteps = 2;
        m_survivorSince = Time::time();
    }
}

bool CharacterManager::standsInPlay(CharacterBase& c) const {
    if (c.isThrown()) return false;
    RigidBody* rb = c.m_RB.get();
    if (!rb) return true;
    // The whole body, not just its middle: a top grown by its kills can hang
    // far over the rim while its tip is still on the floor.
    float reach = 0;
    for (Collider* col : c.object().getComponents<Collider>()) {
        if (col->isTrigger()) continue;
        const ColliderGeometry g = col->geometry().scaled(col->transform().lossyScale());
        reach = std::max(reach, g.kind == ShapeKind::Box ? 0.5f * std::hypot(g.size.x, g.size.z) : g.radius);
    }
    const vec3 centre = rb->worldCenterOfMass();
    for (int i = -1; i < 8; ++i) {
        const float a = 0.7853982f * float(i);
        const vec3 from = i < 0 ? centre : centre + reach * vec3(std::cos(a), 0, std::sin(a));
        RaycastHit hit;
        if (!Physics::raycast(from, -math::kUp, StandingHeight, FloorLayers, hit, false, &c.object())) return false;
    }
    return true;
}

void CharacterManager::fixedUpdate() {
    if (!m_survivor) return;
    if (m_survivorSteps > 0 && --m_survivorSteps > 0) return;
    CharacterBase* last = m_survivor.get();
    if (!last || last->IsDead || Characters.size() != 1 || Characters.front().get() != last) {
        m_survivor = {};
        return;
    }
    // One that neither stands nor goes out for long still ends the match.
    constexpr double kLongestWait = 5;
    if (!standsInPlay(*last) && Time::time() - m_survivorSince < kLongestWait) return;
    m_survivor = {};
    declareVictory(*last);
}

void CharacterManager::declareVictory(CharacterBase& last) {
    m_victoryDeclared = true;
    if (cineCameraController* ctrl = cineCameraController::instance()) {
        // With the player out, the victory view shows the survivor, not the player's fallen top.
        VirtualCamera* win = ctrl->GameWinCamera.get();
        if (win && &last.object() != player.get()) {
            win->follow = &last.object();
            win->lookAt = &last.object();
        }
        ctrl->GameWinState();
    }
    last.ActivateConfetti();
    OnLastStanding.invoke(last);
    shell::GameManager::Instance()->GameWin();
}

void CharacterManager::StartMovement() {
    int count = 0;
    for (auto& ref : std::vector<WeakRef<CharacterBase>>(Characters)) {
        if (CharacterBase* c = ref.get()) {
            c->AutoMove = true;
            ++count;
        }
    }
    OnMovementStarted.invoke(count);
}

bool CharacterManager::CanRevivePlayer() const {
    if (m_victoryDeclared || AISpawns.empty() || !PlayerPrefab) return false;
    // Out, or on its way out (eliminated, still in the list until its removal).
    const SceneObject* p = player.get();
    const CharacterBase* self = p ? p->getComponent<CharacterBase>() : nullptr;
    if (!m_playerOut && !(self && self->IsDead)) return false;
    for (const auto& ref : Characters) {
        const CharacterBase* c = ref.get();
        if (c && !c->IsDead && &c->object() != p) return true;
    }
    return false;
}

int CharacterManager::revivalSpawn() const {
    // Farthest from every rival: the largest distance to the nearest one.
    int best = -1;
    float bestDistance = -1;
    for (int i = 0; i < int(AISpawns.size()); ++i) {
        const SceneObject* at = AISpawns[std::size_t(i)].get();
        if (!at) continue;
        const vec3 here = at->transform().position();
        float nearest = 1e9f;
        for (const auto& ref : Characters) {
            const CharacterBase* c = ref.get();
            if (!c || c->IsDead) continue;
            const vec3 d = c->transform().position() - here;
            nearest = std::min(nearest, std::hypot(d.x, d.z));
        }
        if (nearest > bestDistance) {
            bestDistance = nearest;
            best = i;
        }
    }
    return best;
}

CharacterBase* CharacterManager::RevivePlayer(float protectSeconds) {
    if (!CanRevivePlayer()) {
        Log::warning("CharacterManager: the player cannot come back into this match");
        return nullptr;
    }
    const int at = revivalSpawn();
    SceneObject* p = at >= 0 ? spawn(PlayerPrefab, AISpawns[std::size_t(at)].get()) : nullptr;
    CharacterBase* top = p ? p->getComponent<CharacterBase>() : nullptr;
    if (!top) {
        Log::error("CharacterManager: the player's top could not be made again");
        return nullptr;
    }
    p->setName("YOU");
    // Pushes the player gave before its fall stay its own: the old top counts
    // no kills any more, so a rival it sent out would be a kill of nobody's.
    if (SceneObject* old = player.get()) {
        for (const auto& ref : Characters) {
            CharacterBase* c = ref.get();
            CharacterCollision* hit = c ? c->m_collision.get() : nullptr;
            if (hit && hit->LastCollidedObject.get() == old) hit->SetCollidedObject(p);
        }
    }
    player = p;
    m_playerOut = false;
    // A rival left alone by the player's fall is no winner now.
    m_survivor = {};
    m_spawnIndex.emplace_back(p, at);
    assignCameras(*p);
    // As it was: its kills and the growth each one gave (without the tween).
    top->Kills = m_playerKills;
    const float growth = 0.25f * float(m_playerKills);
    p->transform().setLocalScale(p->transform().localScale() + vec3(growth));
    if (RigidBody* rb = p->getComponent<RigidBody>()) rb->setMass(rb->mass() + growth);
    top->AutoMove = true;
    top->ProtectedUntil = Time::time() + protectSeconds;
    auto* shield = p->addComponent<SpawnShield>();
    shield->Badge = ProtectionBadge;
    shield->Label = ProtectionLabel;
    // The player's own elimination is old news, and it is one more top in play.
    if (GameplayManager* flow = GameplayManager::Instance()) flow->ResetLog();
    shell::GameManager::Instance()->UpdatePlayers(int(Characters.size()));
    Log::info("CharacterManager: YOU back at spawn point " + std::to_string(at) + " with " +
              std::to_string(m_playerKills) + " kill(s)");
    return top;
}

void CharacterManager::EndCharacters() {
    const auto copy = Characters;
    for (auto& ref : copy) {
        if (CharacterBase* c = ref.get()) c->KillCharacter(true);
    }
}

} // namespace match
