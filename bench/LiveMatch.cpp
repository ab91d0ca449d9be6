/*
 * Builds a complete match on a virtual clock and advances it until the tops drive, then lets a
 * benchmark step it and read it out as plain numbers. The constructor prepares the process-wide
 * state first (scratch folder, random seed, GameManager), then the engine, backend and scene, and
 * records a text in m_error if a wait runs out. After that, step() moves the match on by fixed
 * steps, and layout() can copy the bodies, colliders, probes and waypoints as they stand at that
 * moment. GameManager and CharacterManager are singletons, so matches have to follow one another:
 * each one resets the GameManager on the way in and out.
 */
#include "LiveMatch.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "StressArena.h"
#include "backend/null/NullBackend.h"
#include "content/components/Autopilot.h"
#include "content/launch/Launch.h"
#include "content/scenes/GamePlayScene.h"
#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "match/arena/ArenaScript.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterBase.h"
#include "match/characters/CharacterBot.h"
#include "match/characters/CharacterCollision.h"
#include "match/flow/CharacterManager.h"
#include "shell/core/GameManager.h"

namespace bench {

using namespace engine;

namespace {

constexpr const char* kStressScene = "StressGamePlay";
constexpr double kFrame = 1.0 / 60;

// Saves and preferences of benchmark matches go to a folder of their own.
struct ScratchData {
    // Stays empty when mkdtemp fails, and the destructor then removes nothing.
    std::filesystem::path path;
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "spintops-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        DataFolder::setPath(path);
    }
    ~ScratchData() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// Clears `ok` for a capsule but does not set it otherwise, so one flag can gather the result over
// many colliders. The capsule's description still comes back, as a Box, which is the default kind,
// with the capsule's measures copied in.
ShapeDesc shapeOf(const ColliderGeometry& g, bool& ok) {
    ShapeDesc s;
    switch (g.kind) {
    case ShapeKind::Box: s.kind = Shape::Box; break;
    case ShapeKind::Sphere: s.kind = Shape::Sphere; break;
    case ShapeKind::Cylinder: s.kind = Shape::Cylinder; break;
    case ShapeKind::Capsule: ok = false; break;
    }
    s.size = g.size;
    s.radius = g.radius;
    s.height = g.height;
    return s;
}

// Can be null, so callers test it before use.
match::CharacterManager* characters() { return match::CharacterManager::Instance(); }

} // namespace

LiveMatch::LiveMatch(int tops, std::uint64_t seed) {
    // Static, so the first match creates the folder, later matches in the process share it, and it
    // is removed at program exit.
    static ScratchData scratch;
    Log::setConsoleThreshold(LogSeverity::Warning);
    // Seeded before the scene is built, so that the random draws of set-up follow from the seed
    // too.
    Random::seed(seed);
    shell::GameManager::ResetInstance();
    m_engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kFrame));
    m_backend = std::make_unique<backend::NullBackend>(*m_engine);
    const bool real = tops == kRealMatchTops;
    // `tops` is captured by value because the builder may run after this statement has ended.
    if (!real) m_engine->scenes().registerScene(kStressScene, [tops](Scene& s) { buildStressGamePlayScene(s, tops); });
    // No network: the project record's fetch is refused at once, as with the
    // service down, so no frame waits on a name lookup (a virtual clock lets
    // the transport wait for the network while a transfer runs).
    HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());
    // Straight into a level, as a reload does (the game scene otherwise opens on its menus).
    shell::GameManager::Instance()->ReloadGame = true;
    content::Launch::on(real ? shell::sceneName(shell::Scenes::GamePlay) : kStressScene).start(*m_engine, m_startup);
    m_engine->step();
    createObject("Autopilot")->addComponent<content::Autopilot>();

    if (!real) {
        // The lobby spawns the player at once; the bots join straight from the template.
        const bool lobby = m_engine->runUntil([] { return characters() && characters()->player; }, 5);
        if (!lobby) {
            m_error = "the lobby never spawned the player";
            return;
        }
        // The player is already one of the tops: for 100 tops, 99 bots are added.
        spawnStressBots(tops - 1, tops);
    }
    // Waits for three things together: the exact number of registered tops, a player, and the
    // player's AutoMove. With 100 tops asked for, 99 registered keep it waiting until the limit,
    // and the error text then gives the number reached.
    const bool driving = m_engine->runUntil(
        [tops] {
            match::CharacterManager* cm = characters();
            if (!cm || int(cm->Characters.size()) != tops || !cm->player) return false;
            auto* player = cm->player->getComponent<match::CharacterBase>();
            return player && player->AutoMove;
        },
        30);
    if (!driving) m_error = "the match never started driving with " + std::to_string(tops) + " tops (" + std::to_string(characters() ? characters()->Characters.size() : 0) + " registered)";
}

LiveMatch::~LiveMatch() {
    // The backend was built on a reference to the engine, so it goes first. The GameManager is
    // reset last, once the engine and its scenes are gone.
    m_backend.reset();
    m_engine.reset();
    shell::GameManager::ResetInstance();
}

void LiveMatch::step() {
    TimeState& t = m_engine->timeState();
    // A frame of 1/60 s is shorter than a fixed step of 0.02 s, so some frames run no fixed step
    // and leave fixedTime exactly as it was. The loop runs one or two frames per call: six frames
    // cover 0.1 s, which is five steps.
    const double before = t.fixedTime;
    while (t.fixedTime == before) m_engine->step();
}

int LiveMatch::alive() const {
    match::CharacterManager* cm = characters();
    return cm ? int(cm->Characters.size()) : 0;
}

int LiveMatch::bodyCount() const {
    auto* w = m_engine->findService<PhysicsWorld>();
    return w ? w->bodyCount() : 0;
}

int LiveMatch::colliderCount() const {
    auto* w = m_engine->findService<PhysicsWorld>();
    return w ? w->colliderCount() : 0;
}

MatchLayout LiveMatch::layout() const {
    MatchLayout out;
    bool ok = true;
    if (auto* w = m_engine->findService<PhysicsWorld>()) out.gravity = w->gravity();
    out.fixedStep = m_engine->timeState().fixedDeltaTime;
    out.frameTime = float(kFrame);

    for (Collider* c : findAll<Collider>()) {
        // Colliders attached to a rigid body are left out here; those of the tops are read in the
        // loop over the characters below.
        if (!c->inSimulation() || c->attachedRigidBody()) continue;
        const Transform& t = c->object().transform();
        const ColliderGeometry g = c->geometry().scaled(t.lossyScale());
        StaticDesc s;
        s.shape = shapeOf(g, ok);
        // Probe-only is tested first, so a collider that is also a trigger counts as Probe.
        s.role = c->probeOnly() ? Role::Probe : c->isTrigger() ? Role::Trigger : Role::Solid;
        // Takes the centre from the unscaled geometry, unlike g.center, which already carries the
        // scale.
        s.position = t.transformPoint(c->geometry().center);
        s.rotation = t.rotation();
        s.friction = c->friction();
        out.statics.push_back(s);
    }

    auto* autopilot = findFirst<content::Autopilot>();
    match::CharacterManager* cm = characters();
    // Without a manager the list is empty. Inside the loop `cm` is therefore non-null, which the
    // use of cm->player below relies on.
    for (auto& ref : cm ? cm->Characters : std::vector<WeakRef<match::CharacterBase>>{}) {
        match::CharacterBase* base = ref.get();
        if (!base) continue;
        SceneObject& o = base->object();
        auto* rb = o.getComponent<RigidBody>();
        auto* col = o.getComponent<Collider>();
        if (!rb || !col) continue;
        const Transform& t = o.transform();
        const ColliderGeometry g = col->geometry().scaled(t.lossyScale());
        TopDesc d;
        d.shape = shapeOf(g, ok);
        d.shapeOffset = g.center;
        d.position = t.position();
        d.rotation = t.rotation();
        d.mass = rb->mass();
        d.drag = rb->drag();
        d.friction = col->friction();
        d.speed = base->MoveSpeed;
        d.turnRate = base->RotationSpeed;
        auto* collision = o.getComponent<match::CharacterCollision>();
        // A top that matches neither branch keeps the defaults: no waypoints and no probes, so it
        // just drives along its heading.
        if (dynamic_cast<match::CharacterBot*>(base) && collision) {
            d.seeksWaypoints = true;
            d.probeLength = collision->HitDistance;
            // Named a speed there, but used here as a duration: 0.5 makes the 90 degree turn last
            // half a second.
            d.avoidTurnSeconds = collision->RotationSpeed;
            // Takes world directions into the top's frame. A probe facing the same way as its top
            // comes out as plain forward, whatever the top's heading is now.
            const quat inv = glm::inverse(t.rotation());
            for (auto& p : collision->raycastPositions) {
                if (SceneObject* probe = p.get())
                    d.probes.push_back({t.inverseTransformPoint(probe->transform().position()),
                                        inv * probe->transform().forward()});
            }
        } else if (autopilot && &o == cm->player.get()) {
            // The autopilot steers the player like a bot, probing from the centre.
            d.seeksWaypoints = true;
            d.probeLength = autopilot->probeDistance;
            // Three rays from the top's origin: straight ahead and 40 degrees to either side.
            // avoidTurnSeconds keeps its default of 1.
            for (float yaw : {0.0f, 40.0f, -40.0f}) d.probes.push_back({vec3(0), math::angleAxis(yaw, math::kUp) * math::kForward});
        }
        out.tops.push_back(d);
    }

    if (match::EnvironmentManager* env = match::EnvironmentManager::instance()) {
        if (match::ArenaScript* arena = env->activeArena()) {
            for (auto& w : arena->waypoints) {
                if (SceneObject* p = w.get()) out.waypoints.push_back(p->transform().position());
            }
        }
    }
    if (!ok) Log::error("LiveMatch: a capsule collider has no bare counterpart here");
    return out;
}

} // namespace bench
