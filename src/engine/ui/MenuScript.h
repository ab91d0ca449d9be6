#pragma once
// Simulated presses for `play --script` and `run --headless --script`: the
// menus driven the way a player would, through the UI event system.
//
// A script is a list of steps separated by ';' or new lines:
//   press PATH[|PATH...]   wait until one of the elements can be pressed, press it
//   expect PATH[|PATH...]  wait until one of them is on screen
//   key NAME               press and release a key (Enter, Escape, Tab, Up, Down, Left, Right)
//   wait SECONDS           let time pass (unscaled seconds)
//   quit                   end the game
// e.g. "press MainMenu/Canvas/TopsButton; press PlayerSelection/Canvas/PlayButton".
// A step that cannot be done within the time-out fails the script: it is
// logged and the game ends.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Key.h"

namespace engine::ui {

struct ScriptStep {
    enum class Kind { Press, Expect, Key, Wait, Quit } kind;
    std::vector<std::string> paths; // Press, Expect
    engine::Key key = engine::Key::Enter;
    double seconds = 0;             // Wait
    std::string text;               // as written, for the log
};

// The steps, or an error naming the first step that does not parse.
struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error;
    bool ok() const { return error.empty(); }
};
ParsedScript parseMenuScript(const std::string& text);

// Runs the steps one after the other on a persistent object. Make one with startMenuScript.
class MenuScript : public engine::Component {
public:
    std::vector<ScriptStep> steps;
    // Unscaled seconds a press or expect may wait.
    double timeout = 600;

    bool finished() const { return m_next >= steps.size() && !m_keyHeld; }
    bool failed() const { return m_failed; }
    // The step under way, as written; empty once finished.
    std::string currentStep() const { return m_next < steps.size() ? steps[m_next].text : std::string(); }
    // Some script of this process failed (its runner is gone with its engine).
    static bool AnyFailed() { return s_anyFailed; }

    void update() override;

private:
    bool attempt(const ScriptStep& step);
    void fail(const ScriptStep& step);

    std::size_t m_next = 0;
    double m_stepStart = -1;
    bool m_keyHeld = false;
    engine::Key m_heldKey = engine::Key::Enter;
    bool m_failed = false;
    // Why the current press step could not be done yet.
    std::string m_blocker;
    static inline bool s_anyFailed = false;
};

// A script runner that survives scene loads; null when the text does not parse (logged).
MenuScript* startMenuScript(const std::string& text, double timeout = 600);

} // namespace engine::ui
