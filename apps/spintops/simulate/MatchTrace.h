#pragma once
// A JSON-lines trace of one match's events, one object per event with
// `match`, `t` (game seconds since the match began) and `event`. Every line
// comes from a listener on the operation itself (the lobby log field, the
// countdown text, the managers', hazard's, level controller's and tops'
// events), so the trace shows what the game did, not a replay computed
// beside it. Pose samples and the arena's outline are read from the scene.

#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"

namespace shell {
class GameManager;
}

namespace simulate {

class MatchTrace {
public:
    // With `poseInterval` > 0, every live top's position is written that often
    // (game seconds) as `pose` events, sampled by `samplePoses`.
    MatchTrace(std::ostream& out, int match, double startTime, double poseInterval = 0);
    ~MatchTrace();
    MatchTrace(const MatchTrace&) = delete;
    MatchTrace& operator=(const MatchTrace&) = delete;

    // Subscribes to whatever of the match exists by now; call every frame
    // from the first one on (the listeners end with the scene's objects).
    void attach();
    // Writes the poses once the interval since the last sample has passed; call every frame.
    void samplePoses();

private:
    void write(const char* event, nlohmann::ordered_json fields);
    void attachGameManager();

    std::ostream& m_out;
    int m_match;
    double m_start;
    bool m_matchHooked = false;
    bool m_hazardHooked = false;
    bool m_arenaWritten = false;
    bool m_levelHooked = false;
    double m_poseInterval;
    double m_nextPose;
    // The game manager outlives the match; its listeners are removed with the trace.
    shell::GameManager* m_game = nullptr;
    engine::ListenerId m_playersId = 0, m_scoreId = 0, m_winId = 0, m_looseId = 0;
};

} // namespace simulate
