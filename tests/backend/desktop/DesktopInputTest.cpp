// SDL events, pushed onto SDL's real queue, through the desktop input source
// into the engine: the drag stick, keys, pause/fullscreen hooks and the UI.

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "backend/desktop/input/DesktopInput.h"
#include "backend/desktop/DesktopTestSupport.h"
#include "engine/EngineFixture.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

using namespace backend::desktop;
using engine::Key;
using engine::vec2;

namespace {

// Pushes made-up SDL events onto the queue, steps the engine, and checks what DesktopInput makes
// of them: stick axes, engine keys, pointer state, button clicks and hook calls. The helpers fill
// an event and hand it to push(); the source sees it only when frame() runs, so events pushed
// between two frames arrive together. The hooks count into members of the fixture and read the
// window and drawable sizes from it. Mouse positions have y growing down from the top while the UI
// and the stick have y growing up, so in a 720-pixel window an SDL y of 500 becomes 220.
class DesktopInputTest : public enginetest::EngineFixture {
protected:
    // Input before the UI, as the desktop platform creates them.
    engine::Input& input = engine::Input::get();
    // Members are initialised in the order they are declared, so moving this above input would
    // create the UI first.
    engine::ui::UiEventSystem& ui = engine::ui::UiEventSystem::get();

    void SetUp() override {
        // SDL reads its choice of driver while it starts, so this must come before SDL_Init.
        desktoptest::useHeadlessDrivers();
        // The events subsystem alone is enough for the queue, should no video driver start.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        }
        // Starting SDL may queue events of its own, which would otherwise reach a test's first
        // frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        InputHooks hooks;
        hooks.pause = [this] { ++pauses; };
        hooks.quit = [this] { ++quits; };
        hooks.toggleFullscreen = [this] { ++fullscreenToggles; };
        // The size hooks read the members when they are called, so a test can change the sizes
        // after SetUp, as the high-DPI one does.
        hooks.windowSize = [this] { return windowSize; };
        hooks.drawableSize = [this] { return drawableSize; };
        source = std::make_shared<DesktopInput>(std::move(hooks));
        // In drawable pixels: a drag of 40 is half a deflection, one of 80 or more a full one.
        source->setStickRadius(80);
        input.addSource(source);
        stick = engine::createObject("Joystick")->addComponent<engine::Joystick>();
    }
    void TearDown() override {
        // removeSource needs the raw pointer, so it comes before the reset; SDL shuts down last,
        // after the fixture has let go of the source.
        input.removeSource(source.get());
        source.reset();
        SDL_Quit();
    }

    // SDL coordinates: window pixels from the top-left.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events keep their coordinates in different
        // members, so the position must go into the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    // The modifier travels in the event alone; pushing a key event does not change SDL's own
    // keyboard state.
    void key(SDL_Scancode sc, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }
    // Press and release land in the same frame, so afterwards the key is not held.
    void tapKey(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
        key(sc, true, false, mod);
        key(sc, false, false, mod);
    }
    void windowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    void controllerButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. The fatal check leaves only this function; the test itself goes on.
    static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // One engine frame: the source drains the queue inside Input's poll.
    void frame() { engine.step(); }
    vec2 axes() const { return stick->direction(); }

    // A canvas-pixel box, lower-left corner first, carrying a raycast-target image.
    engine::SceneObject* box(const std::string& name, vec2 corner, vec2 size) {
        // The canvas is made for the first box and shared by later ones in the same test.
        if (!canvas) {
            canvas = engine::createObject("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
        }
        engine::SceneObject* o = engine::ui::createUiObject(name, canvas);
        auto* rect = o->getComponent<engine::ui::RectTransform>();
        // With anchors and pivot at zero, the anchored position is the box's lower-left corner
        // measured from the canvas's own.
        rect->setAnchors(vec2(0), vec2(0));
        rect->setPivot(vec2(0));
        rect->setAnchoredPosition(corner);
        rect->setSizeDelta(size);
        o->addComponent<engine::ui::Image>();
        return o;
    }
    // A button at screen pixels [1000, 1200] × [600, 680], i.e. SDL y in [40, 120].
    void addButton() {
        box("Play", {1000, 600}, {200, 80})->addComponent<engine::ui::Button>()->onClick.add([this] { ++clicks; });
    }

    vec2 windowSize{1280, 720};
    vec2 drawableSize{1280, 720};
    std::shared_ptr<DesktopInput> source;
    engine::Joystick* stick = nullptr;
    engine::SceneObject* canvas = nullptr;
    int pauses = 0, quits = 0, fullscreenToggles = 0, clicks = 0;
};

void expectAxes(vec2 actual, vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(DesktopInputTest, ADragOnTheFreeScreenSteersTheJoystickAndReleaseCentresIt) {
    addButton(); // elsewhere on the screen: must not get in the way
    mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
    frame();
    EXPECT_TRUE(source->overlay().visible);
    EXPECT_EQ(source->overlay().origin, vec2(300, 220)) << "the stick is drawn where the press began (y up)";
    expectAxes(axes(), {0, 0});

    struct Step {
        int x, y;
        vec2 expected;
    };
    // Offsets count from the press at (300, 500), not from the step before. The first three are in
    // stick radii: 340 gives 40 / 80 = 0.5, and y 440 gives 60 / 80 = 0.75, upwards. The last is
    // in plain pixels, since only its direction is compared.
    const std::vector<Step> steps = {
        {340, 500, {0.5f, 0}},     // right by half the radius
        {300, 440, {0, 0.75f}},    // up the window steers forward
        {220, 580, {-1, -1}},      // down-left past the rim: a unit diagonal
        {1250, 700, {950, -200}},   // far away: full deflection, direction kept
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        mouse(SDL_MOUSEMOTION, s.x, s.y);
        frame();
        const vec2 a = axes();
        EXPECT_LE(std::abs(a.x), 1.0f);
        EXPECT_LE(std::abs(a.y), 1.0f);
        EXPECT_LE(glm::length(a), 1.0f + 1e-5f);
        // A vector longer than 1 stands for a drag past the rim and is compared as a unit
        // direction: (-1, -1) becomes about (-0.71, -0.71).
        if (glm::length(s.expected) > 1) {
            expectAxes(a, glm::normalize(s.expected));
        } else {
            expectAxes(a, s.expected);
        }
    }
    EXPECT_EQ(clicks, 0);

    mouse(SDL_MOUSEBUTTONUP, 1250, 700);
    frame();
    EXPECT_EQ(axes(), vec2(0)) << "release centres the stick";
    EXPECT_FALSE(source->overlay().visible);
    mouse(SDL_MOUSEMOTION, 400, 400);
    frame();
    EXPECT_EQ(axes(), vec2(0)) << "moving without a press does not steer";
}

TEST_F(DesktopInputTest, APressOnAButtonGoesToTheUiAndNotToTheStick) {
    addButton();
    mouse(SDL_MOUSEBUTTONDOWN, 1100, 80);
    frame();
    mouse(SDL_MOUSEMOTION, 1150, 60); // would be a strong deflection for a drag
    frame();
    // The drag must not have begun at all; a hidden stick alone would not prove that.
    EXPECT_FALSE(source->drag().active());
    EXPECT_FALSE(source->overlay().visible);
    EXPECT_EQ(axes(), vec2(0));
    mouse(SDL_MOUSEBUTTONUP, 1150, 60);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(axes(), vec2(0));

    // A drag begun on the free screen that ends on the button steers, but clicks nothing.
    mouse(SDL_MOUSEBUTTONDOWN, 1050, 300);
    frame();
    mouse(SDL_MOUSEMOTION, 1100, 80);
    frame();
    // The offset is 50 right and 220 up, about 226 pixels long and so past the rim; its y is 220 /
    // 226, about 0.97.
    EXPECT_GT(axes().y, 0.9f);
    mouse(SDL_MOUSEBUTTONUP, 1100, 80);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(axes(), vec2(0));
}

TEST_F(DesktopInputTest, ATapWhosePressAndReleaseShareAFrameStillClicks) {
    // Touchpad taps and touch screens deliver both at once.
    addButton();
    mouse(SDL_MOUSEBUTTONDOWN, 1100, 80);
    mouse(SDL_MOUSEBUTTONUP, 1100, 80);
    frame();
    EXPECT_TRUE(engine::Input::pointerPressed()) << "game code sees the press too";
    // The press is reported in one frame and the release in the next, so game code that polls once
    // per frame sees both; this second step is needed before the release is checked.
    frame();
    EXPECT_TRUE(engine::Input::pointerReleased());
    EXPECT_FALSE(engine::Input::pointerDown());
    EXPECT_EQ(clicks, 1);

    // On the free screen a tap leaves neither a held pointer nor a deflected stick.
    mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    // The 60-pixel move alone would be a deflection of 0.75, but the release in the same frame has
    // to win.
    mouse(SDL_MOUSEMOTION, 360, 300);
    mouse(SDL_MOUSEBUTTONUP, 360, 300);
    frame();
    EXPECT_EQ(axes(), vec2(0));
    frame();
    EXPECT_FALSE(engine::Input::pointerDown());
    // The pointer stays where it was let go, with y turned over: 720 - 300 = 420.
    EXPECT_EQ(engine::Input::pointerPosition(), vec2(360, 420));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopInputTest, HighDpiWindowsMapEventsToDrawablePixels) {
    // Events come in window points; the UI and the stick radius are in drawable pixels.
    windowSize = {640, 360};
    drawableSize = {1280, 720};
    addButton();
    // Doubled to (1100, 80) in drawable pixels.
    mouse(SDL_MOUSEBUTTONDOWN, 550, 40); // the button's centre, in points
    frame();
    mouse(SDL_MOUSEBUTTONUP, 550, 40);
    frame();
    EXPECT_EQ(clicks, 1);

    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 120, 200); // 20 points = 40 pixels = half the radius
    frame();
    expectAxes(axes(), {0.5f, 0});
    // The press at (100, 200) in points is (200, 400) in pixels, and 720 - 400 = 320 with y up.
    EXPECT_EQ(source->overlay().origin, vec2(200, 320));
}

TEST_F(DesktopInputTest, ArrowsAndWasdSteerAlikeAndReleaseCentres) {
    // The length of each axis on a unit diagonal, about 0.707.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<SDL_Scancode> keys;
        vec2 expected;
    };
    const std::vector<Case> cases = {
        {{SDL_SCANCODE_UP}, {0, 1}},
        {{SDL_SCANCODE_W}, {0, 1}},
        {{SDL_SCANCODE_DOWN}, {0, -1}},
        {{SDL_SCANCODE_S}, {0, -1}},
        {{SDL_SCANCODE_LEFT}, {-1, 0}},
        {{SDL_SCANCODE_A}, {-1, 0}},
        {{SDL_SCANCODE_RIGHT}, {1, 0}},
        {{SDL_SCANCODE_D}, {1, 0}},
        {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}},       // diagonals are not faster
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, {-d, -d}},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, {d, d}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, {-1, 0}},   // the same way twice counts once
        {{SDL_SCANCODE_UP, SDL_SCANCODE_S}, {0, 0}},      // opposites cancel across layouts
        {{SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_RIGHT}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with first key " << c.keys.front() << ", " << c.keys.size() << " keys");
        for (SDL_Scancode sc : c.keys) key(sc, true);
        frame();
        expectAxes(axes(), c.expected);
        // Let go before the next case, or its keys would add to these.
        for (SDL_Scancode sc : c.keys) key(sc, false);
        frame();
        EXPECT_EQ(axes(), vec2(0));
    }
}

TEST_F(DesktopInputTest, IdleInputLeavesAScriptedJoystickAlone) {
    // The source may write to the stick only while it has input of its own, and once more when
    // that input ends. If it wrote zeros on idle frames, axes set by a script would be lost.
    stick->setAxes(0.3f, 0.4f);
    frame();
    expectAxes(axes(), {0.3f, 0.4f});

    key(SDL_SCANCODE_RIGHT, true);
    frame();
    expectAxes(axes(), {1, 0});
    key(SDL_SCANCODE_RIGHT, false);
    frame();
    EXPECT_EQ(axes(), vec2(0)) << "letting go centres the stick once";

    stick->setAxes(-0.5f, 0);
    frame();
    // A second idle frame shows that the centring after a release is not repeated.
    frame();
    expectAxes(axes(), {-0.5f, 0});
}

// Escape is the game's "back" (a level reads it as pause), so the source
// only passes it on; Start pauses here, once per press.
TEST_F(DesktopInputTest, StartPausesOncePerPressAndMenuKeysComeThrough) {
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_TRUE(engine::Input::keyPressed(Key::Escape));
    for (int i = 0; i < 5; ++i) key(SDL_SCANCODE_ESCAPE, true, true); // held: the OS repeats it
    frame();
    EXPECT_FALSE(engine::Input::keyPressed(Key::Escape)) << "a repeat came in as a new press";
    key(SDL_SCANCODE_ESCAPE, false);
    tapKey(SDL_SCANCODE_TAB);
    frame();
    EXPECT_TRUE(engine::Input::keyPressed(Key::Tab));
    EXPECT_EQ(pauses, 0);

    controllerButton(SDL_CONTROLLER_BUTTON_START, true);
    controllerButton(SDL_CONTROLLER_BUTTON_START, false);
    frame();
    EXPECT_EQ(pauses, 1);
    // A is listed twice because it holds down both Enter and Space.
    const struct {
        int button;
        Key key;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, Key::Enter},      {SDL_CONTROLLER_BUTTON_A, Key::Space},
                   {SDL_CONTROLLER_BUTTON_B, Key::Escape},     {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
                   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right}};
    for (const auto& b : buttons) {
        controllerButton(Uint8(b.button), true);
        frame();
        EXPECT_TRUE(engine::Input::keyDown(b.key)) << b.button;
        controllerButton(Uint8(b.button), false);
        frame();
        EXPECT_FALSE(engine::Input::keyDown(b.key)) << b.button;
    }
    // Still the one press of Start: B arrives as the Escape key and does not call the pause hook.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(fullscreenToggles, 0);
}

// A flick of the left stick moves the menu highlight like an arrow key: one
// press per flick, held while the stick stays out, released when it comes back
// (past a dead band, so a stick resting near the edge does not chatter).
TEST_F(DesktopInputTest, AStickFlickIsOneArrowPressPerFlick) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis: six axes give 0x3f. The button mask is built the same way.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    // The test's own handle, needed to move the axes; it is closed and detached at the end so that
    // the pad does not outlive the test.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    frame(); // the source opens the new controller
    // A new axis value is seen only when the joysticks are next updated, so a tilt includes one
    // frame.
    auto tilt = [&](int axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, axis, value), 0) << SDL_GetError();
        frame();
    };
    int rightPresses = 0;
    const struct {
        Sint16 x;
        bool down;
    } steps[] = {{32767, true}, {30000, true}, {20000, true}, {0, false}, {26000, true}, {-32767, false}};
    // The first press lasts through 30000 and 20000 and ends at 0, and 26000 begins the second.
    // The swing to -32767 has to release Right and press Left in a single frame.
    for (const auto& s : steps) {
        tilt(SDL_CONTROLLER_AXIS_LEFTX, s.x);
        EXPECT_EQ(engine::Input::keyDown(Key::Right), s.down) << s.x;
        if (engine::Input::keyPressed(Key::Right)) ++rightPresses;
    }
    EXPECT_EQ(rightPresses, 2) << "one press per flick";
    EXPECT_TRUE(engine::Input::keyDown(Key::Left)) << "the last flick went left";
    tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_FALSE(engine::Input::keyDown(Key::Left));
    // Up is the stick pushed away (SDL's y grows downwards).
    tilt(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    EXPECT_TRUE(engine::Input::keyPressed(Key::Up));
    tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    // Lets the source handle the removal of the pad while SDL is still running.
    frame();
}

TEST_F(DesktopInputTest, F11AndAltEnterToggleFullscreenOncePerPress) {
    tapKey(SDL_SCANCODE_F11);
    frame();
    EXPECT_EQ(fullscreenToggles, 1);
    key(SDL_SCANCODE_F11, true);
    // Repeats of a held key must not toggle again, so this whole group adds one.
    key(SDL_SCANCODE_F11, true, true);
    key(SDL_SCANCODE_F11, true, true);
    key(SDL_SCANCODE_F11, false);
    frame();
    EXPECT_EQ(fullscreenToggles, 2);

    key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    frame();
    EXPECT_EQ(fullscreenToggles, 3);
    EXPECT_FALSE(engine::Input::keyDown(Key::Enter)) << "the chord is not an Enter press for the game";
    // Releasing the chord toggles nothing; the step from 3 to 4 comes from the right Alt tap after
    // it.
    key(SDL_SCANCODE_RETURN, false, false, KMOD_LALT);
    tapKey(SDL_SCANCODE_RETURN, KMOD_RALT);
    frame();
    EXPECT_EQ(fullscreenToggles, 4);

    key(SDL_SCANCODE_RETURN, true);
    frame();
    EXPECT_EQ(fullscreenToggles, 4) << "Enter alone is just Enter";
    EXPECT_TRUE(engine::Input::keyDown(Key::Enter));
    EXPECT_EQ(pauses, 0);
}

TEST_F(DesktopInputTest, LosingFocusReleasesEverythingAndPausesOnlyWhenAsked) {
    // Both passes share one fixture, so the second also shows that the first left nothing held.
    for (const bool pauseOnFocusLoss : {true, false}) {
        SCOPED_TRACE(pauseOnFocusLoss ? "pause on focus loss" : "keep running");
        pauses = 0;
        source->setPauseOnFocusLoss(pauseOnFocusLoss);
        key(SDL_SCANCODE_W, true);
        mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
        mouse(SDL_MOUSEMOTION, 380, 300);
        frame();
        // Makes sure that the key and the drag really steer, or the checks for zero after the
        // focus loss would prove nothing.
        ASSERT_NE(axes(), vec2(0));

        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        frame();
        EXPECT_EQ(pauses, pauseOnFocusLoss ? 1 : 0);
        // Releases that happen elsewhere never arrive: nothing may stay held.
        EXPECT_FALSE(engine::Input::keyDown(Key::W));
        EXPECT_FALSE(engine::Input::pointerDown());
        EXPECT_FALSE(source->drag().active());
        EXPECT_EQ(axes(), vec2(0));

        // Coming back does not pause, and the late releases do no harm.
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        key(SDL_SCANCODE_W, false);
        mouse(SDL_MOUSEBUTTONUP, 380, 300);
        frame();
        EXPECT_EQ(pauses, pauseOnFocusLoss ? 1 : 0);
        EXPECT_EQ(axes(), vec2(0));
    }
}

TEST_F(DesktopInputTest, LosingFocusMidPressDoesNotClickTheButton) {
    addButton();
    mouse(SDL_MOUSEBUTTONDOWN, 1100, 80);
    frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    // A release can show up one frame after its event, so a second frame gives a late click the
    // chance to appear.
    frame();
    EXPECT_EQ(clicks, 0) << "alt-tabbing away while pressing a button must not press it";

    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    mouse(SDL_MOUSEBUTTONUP, 1100, 80);
    frame();
    EXPECT_EQ(clicks, 0) << "the release of the abandoned press is no click either";
    mouse(SDL_MOUSEBUTTONDOWN, 1100, 80);
    mouse(SDL_MOUSEBUTTONUP, 1100, 80);
    frame();
    frame();
    EXPECT_EQ(clicks, 1) << "the next whole press clicks as usual";
}

TEST_F(DesktopInputTest, TypingIntoAFieldDoesNotSteer) {
    engine::SceneObject* o = box("Name", {100, 600}, {300, 60});
    auto* field = o->addComponent<engine::ui::InputField>();
    // The field covers SDL y from 60 to 120, so this press lands on it and gives it the focus.
    mouse(SDL_MOUSEBUTTONDOWN, 200, 90);
    frame();
    mouse(SDL_MOUSEBUTTONUP, 200, 90);
    frame();
    ASSERT_TRUE(field->isFocused());

    for (const char* letter : {"w", "a", "d", "s"}) {
        const SDL_Scancode sc = SDL_GetScancodeFromName(letter);
        key(sc, true);
        // For a typed character SDL sends a key event and a text event, so both are pushed: the
        // first could steer, the second fills the field.
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        SDL_strlcpy(text.text.text, letter, sizeof(text.text.text));
        push(text);
        frame();
        EXPECT_EQ(axes(), vec2(0)) << "typing '" << letter << "' steered";
        key(sc, false);
    }
    // The four letters make "wads", and the backspace takes off the last one.
    tapKey(SDL_SCANCODE_BACKSPACE);
    frame();
    EXPECT_EQ(field->text(), "wad");

    tapKey(SDL_SCANCODE_RETURN);
    frame();
    EXPECT_FALSE(field->isFocused()) << "Enter ends the edit";
    // With the edit over, the same key that typed a letter before steers again.
    key(SDL_SCANCODE_D, true);
    frame();
    expectAxes(axes(), {1, 0});
}

TEST_F(DesktopInputTest, ClosingTheWindowCallsTheQuitHook) {
    // SDL sends SDL_QUIT when the last window is closed.
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    frame();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pauses, 0);
}

} // namespace
