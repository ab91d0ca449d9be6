/*
 * Turns a running match into JSON lines by adding listeners to the game's own objects. attach is
 * repeated each frame because those objects appear at different times; a flag per group, or the
 * stored pointer for the game manager, keeps a found group from being hooked again. The callbacks
 * all end in write, which stamps the current game time, while samplePoses polls positions instead
 * of waiting for an event. The lambdas capture this, so the trace must stay alive as long as a
 * hooked object can still fire.
 */
#include "simulate/MatchTrace.h"

#include <cmath>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/arenas/Arenas.h"
#include "engine/core/Objects.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "match/characters/CharacterBase.h"
#include "match/arena/EnvironmentManager.h"
#include "match/characters/CharacterCollision.h"
#include "match/flow/CharacterManager.h"
#include "match/flow/GameplayManager.h"
#include "match/hazard/ExplosionManager.h"
#include "shell/core/GameManager.h"
#include "shell/gameplay/PFM_GamePlay.h"

namespace simulate {

using nlohmann::ordered_json;

namespace {

// Empty when the index is out of range or its slot holds no object, so the spawn is still written
// for a top without a skin.
std::string skinName(const match::CharacterBase& c) {
    const int i = c.skinIndex();
    if (i < 0 || i >= int(c.Skins.size())) return "";
    const engine::SceneObject* skin = c.Skins[std::size_t(i)].get();
    return skin ? skin->name() : "";
}

} // namespace

MatchTrace::MatchTrace(std::ostream& out, int match, double startTime, double poseInterval)
    : m_out(out), m_match(match), m_start(startTime), m_poseInterval(poseInterval), m_nextPose(startTime) {}

MatchTrace::~MatchTrace() {
    // The stored pointer is only compared until it proves to be the current instance, so a manager
    // that has been replaced or is gone is never reached through it.
    if (m_game && m_game == shell::GameManager::Instance()) {
        m_game->OnPlayersUpdated.remove(m_playersId);
        m_game->OnScoreUpdated.remove(m_scoreId);
        m_game->OnGameWinRelayed.remove(m_winId);
        m_game->OnGameLooseRelayed.remove(m_looseId);
    }
}

void MatchTrace::write(const char* event, ordered_json fields) {
    // Insertion order is kept, so match, t and event lead the line and the caller's fields follow
    // as given. A field with one of those three names would overwrite it.
    ordered_json line;
    line["match"] = m_match;
    line["t"] = std::round((engine::Time::time() - m_start) * 1000) / 1000;
    line["event"] = event;
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    m_out << line.dump() << '\n';
}

void MatchTrace::attachGameManager() {
    shell::GameManager* game = shell::GameManager::Instance();
    // The pointer doubles as the hooked flag. Without this test each frame would add four more
    // listeners and repeat every event in the trace.
    if (m_game == game) return;
    m_game = game;
    m_playersId = game->OnPlayersUpdated.add([this](int amount) { write("players", {{"amount", amount}}); });
    m_scoreId = game->OnScoreUpdated.add([this](int value) { write("score", {{"value", value}}); });
    m_winId = game->OnGameWinRelayed.add([this] { write("game_win", ordered_json::object()); });
    m_looseId = game->OnGameLooseRelayed.add([this] { write("game_loose", ordered_json::object()); });
}

void MatchTrace::attach() {
    attachGameManager();

    if (!m_matchHooked) {
        // Found while still inactive, so nothing of the lobby's start is missed.
        const auto managers = engine::findAll<match::CharacterManager>(true);
        const auto flows = engine::findAll<match::GameplayManager>(true);
        // One flag covers both managers, so hooking starts only when both are found; taking one
        // alone would leave the other unhooked for good.
        if (!managers.empty() && !flows.empty()) {
            m_matchHooked = true;
            match::CharacterManager* cm = managers.front();
            match::GameplayManager* flow = flows.front();
            if (engine::ui::Text* log = cm->LogField.get())
                log->textChanged.add([this](const std::string& text) { write("lobby_log", {{"text", text}}); });
            if (engine::ui::Text* countdown = flow->CountDown.get())
                countdown->textChanged.add([this](const std::string& text) { write("countdown", {{"text", text}}); });
            cm->OnCharacterRegistered.add([this](match::CharacterBase& c, int spawnIndex) {
                const bool player = c.CharacterType == match::CharacterTypes::Player;
                write("spawn", {{"name", c.object().name()},
                                {"type", player ? "Player" : "AI"},
                                {"skin", skinName(c)},
                                {"spawn_index", spawnIndex}});
                // Contacts are hooked top by top as each registers. The weak reference lets a
                // contact be written with an empty name if the top's object is gone by then.
                if (auto* collision = c.getComponent<match::CharacterCollision>()) {
                    collision->OnContactHandled.add([this, self = engine::WeakRef<engine::SceneObject>(&c.object())](
                                                        engine::SceneObject& other) {
                        write("contact", {{"a", self ? self->name() : ""}, {"b", other.name()}});
                    });
                }
            });
            cm->OnMovementStarted.add([this](int count) { write("movement_started", {{"count", count}}); });
            cm->OnLastStanding.add(
                [this](match::CharacterBase& c) { write("victory", {{"survivor", c.object().name()}}); });
            flow->OnCharacterEliminated.add(
                [this](const std::string& killed, const std::string& attacker, const std::string& banner) {
                    write("eliminated", {{"killed", killed}, {"attacker", attacker}, {"banner", banner}});
                });
        }
    }

    if (!m_arenaWritten) {
        if (match::EnvironmentManager* env = match::EnvironmentManager::instance()) {
            m_arenaWritten = true;
            const content::ArenaOutline outline = content::arenaOutline(env->arenaIndex);
            write("arena", {{"index", env->arenaIndex},
                            {"shape", outline.round ? "round" : "square"},
                            {"extent", outline.extent},
                            {"floor", outline.floorY}});
        }
    }

    if (!m_levelHooked) {
        if (shell::PFM_GamePlay* level = shell::GameManager::Instance()->GC.get()) {
            m_levelHooked = true;
            level->OnLevelWon.add([this] { write("level_won", ordered_json::object()); });
            level->OnLevelLost.add([this] { write("level_lost", ordered_json::object()); });
        }
    }

    if (!m_hazardHooked) {
        const auto hazards = engine::findAll<match::ExplosionManager>(true);
        if (!hazards.empty()) {
            m_hazardHooked = true;
            hazards.front()->OnBlast.add(
                [this](const std::vector<std::string>& pushed) { write("explosion", {{"pushed", pushed}}); });
        }
    }
}

void MatchTrace::samplePoses() {
    const double now = engine::Time::time();
    // The small tolerance absorbs floating-point error in summed frame times: a clock at
    // 0.29999999999 still meets a sample due at 0.3 instead of slipping a whole frame.
    if (m_poseInterval <= 0 || now + 1e-9 < m_nextPose) return;
    // Counted from this sample, not from a fixed grid, so a slow frame never causes a burst of
    // catch-up samples. With an interval of 0.1 and frames of 0.04, samples fall at 0, 0.12 and
    // 0.24.
    m_nextPose = now + m_poseInterval;
    match::CharacterManager* cm = match::CharacterManager::Instance();
    if (!cm) return;
    // Widened to double before rounding, so the JSON shows 1.235 and not the long tail of a float.
    auto rounded = [](float v) { return std::round(double(v) * 1000) / 1000; };
    for (const auto& ref : cm->Characters) {
        const match::CharacterBase* c = ref.get();
        if (!c || c->IsDead) continue;
        const engine::vec3 p = c->transform().position();
        write("pose", {{"name", c->object().name()}, {"x", rounded(p.x)}, {"y", rounded(p.y)}, {"z", rounded(p.z)}});
    }
}

} // namespace simulate
