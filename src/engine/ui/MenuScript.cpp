/*
 * Parses a whole script into steps before anything runs, then plays them from update(), with at
 * most one attempt per frame. A step that cannot be done yet is simply tried again next frame
 * until it succeeds or its time runs out. m_next is the position in the list, and m_stepStart is
 * negative until the current step has had its first attempt.
 */
#include "engine/ui/MenuScript.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/core/Objects.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/UiPaths.h"

namespace engine::ui {

namespace {

// Also strips a carriage return, so scripts with Windows line ends parse. The casts matter because
// isspace is undefined for negative char values.
std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Blank parts vanish, so "a;; b;" gives just "a" and "b", and a trailing separator is harmless.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        part = trim(part);
        if (!part.empty()) out.push_back(part);
    }
    return out;
}

// Matches exactly, case included: "enter" is refused. `key` is left untouched on failure.
bool keyNamed(const std::string& name, engine::Key& key) {
    static const struct {
        const char* name;
        engine::Key key;
    } keys[] = {{"Enter", engine::Key::Enter}, {"Escape", engine::Key::Escape}, {"Tab", engine::Key::Tab},
                {"Up", engine::Key::Up},       {"Down", engine::Key::Down},     {"Left", engine::Key::Left},
                {"Right", engine::Key::Right}, {"Space", engine::Key::Space}};
    for (const auto& k : keys) {
        if (name == k.name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

} // namespace

ParsedScript parseMenuScript(const std::string& text) {
    ParsedScript parsed;
    std::string flat = text;
    for (char& c : flat)
        if (c == '\n') c = ';';
    for (const std::string& raw : split(flat, ';')) {
        // For a bare verb such as "quit" this is npos, and substr then takes the whole step.
        const std::size_t space = raw.find_first_of(" \t");
        const std::string verb = raw.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : trim(raw.substr(space));
        ScriptStep step{ScriptStep::Kind::Quit, {}, engine::Key::Enter, 0, raw};
        if (verb == "press" || verb == "expect") {
            step.kind = verb == "press" ? ScriptStep::Kind::Press : ScriptStep::Kind::Expect;
            step.paths = split(arg, '|');
            if (step.paths.empty()) {
                parsed.error = "\"" + raw + "\": which element?";
                return parsed;
            }
        } else if (verb == "key") {
            step.kind = ScriptStep::Kind::Key;
            if (!keyNamed(arg, step.key)) {
                parsed.error = "\"" + raw + "\": unknown key (Enter, Escape, Tab, Up, Down, Left, Right, Space)";
                return parsed;
            }
        } else if (verb == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            char* end = nullptr;
            step.seconds = std::strtod(arg.c_str(), &end);
            // strtod converts nothing from an empty argument and leaves `end` on the terminator,
            // hence the separate check. "1.5s" stops at the "s" and is refused; the negated
            // comparison also catches NaN, and the upper bound infinity.
            if (arg.empty() || *end != '\0' || !(step.seconds >= 0) || step.seconds > 1e6) {
                parsed.error = "\"" + raw + "\": wait needs seconds";
                return parsed;
            }
        } else if (verb == "quit" && arg.empty()) {
            step.kind = ScriptStep::Kind::Quit;
        } else {
            // "quit" followed by an argument ends up here too.
            parsed.error = "\"" + raw + "\": unknown step (press, expect, key, wait, quit)";
            return parsed;
        }
        parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

void MenuScript::fail(const ScriptStep& step) {
    engine::Log::error("Script step \"" + step.text + "\" could not be done within " + std::to_string(int(timeout)) +
                       " s" + (m_blocker.empty() ? "" : " (" + m_blocker + ")") + "; the script stops");
    m_failed = true;
    s_anyFailed = true;
    // Moves past the last step, so later updates do nothing.
    m_next = steps.size();
    engine::AppInfo::quit();
}

// True means the step is done and the script may move on; false asks for another try next frame.
bool MenuScript::attempt(const ScriptStep& step) {
    switch (step.kind) {
    case ScriptStep::Kind::Press:
        // Quietly while it cannot be pressed (a fade covers it, it is not
        // shown yet): the reason is kept for the failure, if it comes to that.
        m_blocker.clear();
        for (const std::string& path : step.paths) {
            std::string why = engine::ui::pressBlocker(path);
            // Paths are tried in the order written and the first that clicks wins. A path with no
            // blocker can still fail to click, which gets its own reason below.
            if (why.empty() && engine::ui::press(path)) return true;
            if (!m_blocker.empty()) m_blocker += "; ";
            m_blocker += path + ": " + (why.empty() ? "the press did not end in a click" : why);
        }
        return false;
    case ScriptStep::Kind::Expect:
        for (const std::string& path : step.paths) {
            if (engine::ui::isVisible(path)) return true;
        }
        return false;
    case ScriptStep::Kind::Key:
        engine::Input::get().setKey(step.key, true);
        // update() must see this flag to release the key; finished() also stays false until then.
        m_keyHeld = true;
        m_heldKey = step.key;
        return true;
    // The small slack absorbs rounding in the subtraction, which could otherwise cost an extra
    // frame.
    case ScriptStep::Kind::Wait: return engine::Time::unscaledTime() - m_stepStart + 1e-9 >= step.seconds;
    case ScriptStep::Kind::Quit: engine::AppInfo::quit(); return true;
    }
    return true;
}

void MenuScript::update() {
    if (m_keyHeld) {
        // Released a frame later, so the key is seen as pressed for one frame.
        engine::Input::get().setKey(m_heldKey, false);
        m_keyHeld = false;
        // The release takes this frame to itself, so a following step cannot start while the key
        // is down.
        return;
    }
    if (m_next >= steps.size()) return;
    const ScriptStep& step = steps[m_next];
    if (m_stepStart < 0) {
        // The clock starts at the first attempt, so every step gets the full time-out, however
        // long earlier ones took.
        m_stepStart = engine::Time::unscaledTime();
        engine::Log::info("Script: " + step.text);
    }
    if (attempt(step)) {
        ++m_next;
        // Marks the next step as not started.
        m_stepStart = -1;
        return;
    }
    // Checked after the attempt, so a step that succeeds late still counts. Waits are exempt:
    // "wait 700" passes with a time-out of 600.
    if (step.kind != ScriptStep::Kind::Wait && engine::Time::unscaledTime() - m_stepStart > timeout) fail(step);
}

MenuScript* startMenuScript(const std::string& text, double timeout) {
    ParsedScript parsed = parseMenuScript(text);
    // Steps before the faulty one are already in `parsed`, but none of them runs and no object is
    // made.
    if (!parsed.ok()) {
        engine::Log::error("Script: " + parsed.error);
        return nullptr;
    }
    engine::SceneObject* o = engine::createObject("MenuScript");
    engine::dontDestroyOnLoad(o);
    auto* script = o->addComponent<MenuScript>();
    script->steps = std::move(parsed.steps);
    script->timeout = timeout;
    return script;
}

} // namespace engine::ui
