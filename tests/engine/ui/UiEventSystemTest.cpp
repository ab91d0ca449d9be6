/*
 * Checks how pointer input finds its way to UI elements: hit testing across canvases, presses,
 * clicks, drags and hover on the element found, and the link from the engine's input to the event
 * system. Probe components write what they receive into a shared log, and presses() gives that log
 * without the enter and exit entries. Most tests feed the event system directly; those on input
 * set a pointer state and step the engine to have it delivered. The last test uses a handler that
 * fails on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

using Events = std::vector<std::string>;

class UiHitTesting : public UiFixture {};

TEST_F(UiHitTesting, TopMostTargetWins) {
    // Canvas "Back" is later in the scene but sorts below "Front".
    SceneObject* front = makeCanvas("Front", 5);
    SceneObject* back = makeCanvas("Back", 0);
    SceneObject* panel = box("Panel", back, {0, 0}, {400, 400});
    box("First", panel, {0, 0}, {200, 200});
    box("Second", panel, {100, 100}, {200, 200});
    box("Overlay", front, {300, 300}, {100, 100});
    SceneObject* tied = makeCanvas("Tied", 5); // same order as Front, later: on top of it
    box("TiedBox", tied, {350, 350}, {100, 100});

    struct Case {
        vec2 at;
        const char* expected;
    };
    // At (150, 150) First and Second overlap and the later sibling wins. (250, 50) lies in
    // neither, so their parent gets it. (320, 320) is also inside Panel, but the Front canvas
    // sorts higher. (380, 380) lies in Overlay and TiedBox, where the later canvas wins the tie.
    const std::vector<Case> cases = {
        {{50, 50}, "First"},    {{150, 150}, "Second"},  {{250, 50}, "Panel"},
        {{320, 320}, "Overlay"}, {{380, 380}, "TiedBox"}, {{600, 600}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        const UiHit hit = events.raycast(c.at);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            EXPECT_FALSE(events.isOverUi(c.at));
            continue;
        }
        // Fatal on purpose: the next line reads the hit object's name, which needs a hit.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.object->name(), c.expected);
        EXPECT_TRUE(events.isOverUi(c.at));
    }
}

TEST_F(UiHitTesting, ADialogBlocksTheButtonBehindUnlessItLetsThePointerThrough) {
    struct Case {
        const char* label;
        std::function<void(SceneObject* dialog)> change;
        bool buttonClicked;
    };
    // Opacity counts in two different ways. A group at alpha 0 lets the pointer through, while one
    // at 0.1 blocks and so does an image whose own colour is fully transparent. Being not
    // interactable doesn't open the way either, and a disabled group is treated as if it weren't
    // there.
    const std::vector<Case> cases = {
        {"dialog shown", [](SceneObject*) {}, false},
        {"dialog inactive", [](SceneObject* d) { d->setActive(false); }, true},
        {"group alpha 0", [](SceneObject* d) { d->addComponent<OpacityGroup>()->setAlpha(0); }, true},
        {"group not blocking", [](SceneObject* d) { d->addComponent<OpacityGroup>()->setBlocksRaycasts(false); }, true},
        {"group faded but blocking", [](SceneObject* d) { d->addComponent<OpacityGroup>()->setAlpha(0.1f); }, false},
        {"group not interactable",
         [](SceneObject* d) { d->addComponent<OpacityGroup>()->setInteractable(false); }, false},
        {"disabled group", [](SceneObject* d) {
             auto* g = d->addComponent<OpacityGroup>();
             g->setAlpha(0);
             g->setEnabled(false);
         }, false},
        {"backdrop no raycast target", [](SceneObject* d) { d->getComponent<Image>()->setRaycastTarget(false); }, true},
        {"backdrop image disabled", [](SceneObject* d) { d->getComponent<Image>()->setEnabled(false); }, true},
        {"transparent backdrop", [](SceneObject* d) { d->getComponent<Image>()->setColor({0, 0, 0, 0}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneObject* canvas = makeCanvas();
        SceneObject* buttonObject = box("Play", canvas, {100, 100}, {200, 80});
        int clicks = 0;
        buttonObject->addComponent<Button>()->onClick.add([&] { ++clicks; });
        // Added after the button, so it is the later sibling and lies on top, covering the canvas.
        SceneObject* dialog = fill("Dialog", canvas);
        c.change(dialog);

        tap({200, 140});
        EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0);
        // Removed at once, because a canvas left over from this case would still catch the next
        // case's tap. It also drops the listener before the clicks counter it refers to goes out
        // of scope.
        destroyImmediate(canvas);
    }
}

TEST_F(UiHitTesting, ANonInteractableButtonStillCatchesThePointer) {
    SceneObject* canvas = makeCanvas();
    SceneObject* under = fill("Under", canvas);
    // Gives the element behind the button a recorder, so a press falling through would show up in
    // presses().
    probe(under);
    SceneObject* buttonObject = box("Buy", canvas, {0, 0}, {100, 100});
    auto* button = buttonObject->addComponent<Button>();
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });

    button->setInteractable(false);
    tap({50, 50});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses(), Events{}) << "the button swallowed the press";

    button->setInteractable(true);
    tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

class UiPointerRouting : public UiFixture {
protected:
    SceneObject* canvas = makeCanvas();
    SceneObject* a = box("A", canvas, {0, 0}, {100, 100});
    SceneObject* b = box("B", canvas, {200, 0}, {100, 100});
    Probe* probeA = probe(a);
    Probe* probeB = probe(b);
};

TEST_F(UiPointerRouting, AClickNeedsDownAndUpOnTheSameElement) {
    box("Label", a, {0, 0}, {10, 10}); // no handler of its own: presses route to A
    struct Case {
        const char* label;
        std::vector<vec2> path; // down at the first point, moves, up at the last
        Events expected;
        bool clicked;
    };
    // The third case shows that a release alone sends nothing. In the fourth the pointer leaves A
    // and returns, and the click still comes: what counts is where the press began and where it
    // ended, not the way between, even if a drag has started.
    const std::vector<Case> cases = {
        {"tap on A", {{50, 50}, {50, 50}}, {"A.down", "A.up", "A.click"}, true},
        {"down on A, up on B", {{50, 50}, {250, 50}}, {"A.down", "A.up"}, false},
        {"down on empty, up on A", {{500, 500}, {50, 50}}, {}, false},
        {"leave A and come back",
         {{50, 50}, {250, 50}, {60, 60}, {60, 60}},
         {"A.down", "A.beginDrag", "A.drag", "A.drag", "A.up", "A.click", "A.endDrag"},
         true},
        {"label inside A", {{5, 5}, {5, 5}}, {"A.down", "A.up", "A.click"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        events.pointerDown(c.path.front());
        // Sends only the points between the first and the last. A path of two points has none, so
        // the second case jumps to B without a move and produces no drag events.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) events.pointerMove(c.path[i]);
        EXPECT_EQ(events.pointerUp(c.path.back()), c.clicked);
        EXPECT_EQ(presses(), c.expected);
    }
}

TEST_F(UiPointerRouting, DragsBeginPastTheThresholdAndStayWithThePressedElement) {
    events.setDragThreshold(10);
    events.pointerDown({50, 50});
    events.pointerMove({55, 50});
    EXPECT_EQ(presses(), (Events{"A.down"})) << "inside the threshold";

    // 15 pixels from the press now, past the threshold of 10. The first drag event follows
    // beginDrag in the same move.
    events.pointerMove({65, 50});
    EXPECT_EQ(presses(), (Events{"A.down", "A.beginDrag", "A.drag"}));
    EXPECT_EQ(probeA->last.position, vec2(65, 50));
    // The delta counts from the previous position, 65 - 55, and not from the press. The move
    // inside the threshold is therefore not made up for later.
    EXPECT_EQ(probeA->last.delta, vec2(10, 0));
    EXPECT_EQ(probeA->last.pressPosition, vec2(50, 50));

    events.pointerMove({250, 60}); // over B now
    EXPECT_EQ(probeA->last.delta, vec2(185, 10));
    events.pointerUp({250, 60});
    // A receives the release although the pointer is over B, and B gets no press events. There is
    // no click, and the drag ends after the up.
    EXPECT_EQ(presses(), (Events{"A.down", "A.beginDrag", "A.drag", "A.drag", "A.up", "A.endDrag"}));
    EXPECT_EQ(probeA->last.position, vec2(250, 60));
    EXPECT_EQ(events.pressTarget(), nullptr);
}

TEST_F(UiPointerRouting, HoverEntersAndExitsAndPointersAreIndependent) {
    events.pointerMove({50, 50});
    events.pointerMove({250, 50});
    events.pointerMove({500, 500});
    // The exit of the old element is sent before the enter of the new one. Empty space produces an
    // exit only.
    EXPECT_EQ(log, (Events{"A.enter", "A.exit", "B.enter", "B.exit"}));

    // Two fingers: one holds A while the other taps B.
    log.clear();
    events.pointerDown({50, 50}, 1);
    tap({250, 50}, 2);
    events.pointerUp({50, 50}, 1);
    // Each pointer id has its own pressed element, so the tap on B completes while A stays pressed
    // and can still be clicked afterwards.
    EXPECT_EQ(presses(), (Events{"A.down", "B.down", "B.up", "B.click", "A.up", "A.click"}));

    // A finger that leaves mid-press ends without a click.
    log.clear();
    events.pointerDown({50, 50}, 3);
    events.pointerLeave(3);
    // Leaving still sends the up, so a pressed element isn't left waiting for a release. It comes
    // before the exit.
    EXPECT_EQ(log, (Events{"A.enter", "A.down", "A.up", "A.exit"}));
}

TEST_F(UiPointerRouting, IsPointerOverUiTellsGameplayToIgnoreThePress) {
    EXPECT_FALSE(events.isPointerOverUi()) << "no pointer seen yet";
    events.pointerDown({50, 50}, 4);
    EXPECT_TRUE(events.isPointerOverUi());
    EXPECT_TRUE(events.isPointerOverUi(4));
    EXPECT_FALSE(events.isPointerOverUi(5));
    events.pointerMove({600, 600}, 4);
    // The pointer is still down from its press on A, but the answer follows where it is now, not
    // what it pressed.
    EXPECT_FALSE(events.isPointerOverUi(4));
    // A dialog appearing under a still pointer counts at once.
    fill("Dialog", canvas);
    // No pointer event was sent since the dialog appeared, so the hit has to be worked out at the
    // time of the call.
    EXPECT_TRUE(events.isPointerOverUi(4));
}

TEST_F(UiPointerRouting, FollowsInputsPointer) {
    Input& input = Input::get();
    input.setPointer({50, 50}, true);
    // Setting the pointer only stores a state; the press reaches A when the engine steps.
    engine.step();
    EXPECT_EQ(presses(), (Events{"A.down"}));
    EXPECT_TRUE(events.isPointerOverUi(UiEventSystem::kInputPointer));

    input.setPointer({80, 50}, true);
    engine.step();
    input.setPointer({80, 50}, false);
    engine.step();
    // The 30-pixel move starts a drag, yet (80, 50) is still inside A, so the release also clicks.
    // The order is up, click, then endDrag.
    EXPECT_EQ(presses(), (Events{"A.down", "A.beginDrag", "A.drag", "A.up", "A.click", "A.endDrag"}));

    // Pointers fed directly are left alone while Input does not change.
    log.clear();
    events.pointerDown({250, 50}, 7);
    // These frames run with Input unchanged, and pointer 7 must still hold B when they are over.
    engine.runFrames(3);
    events.pointerUp({250, 50}, 7);
    EXPECT_EQ(presses(), (Events{"B.down", "B.up", "B.click"}));

    events.setFollowInput(false);
    input.setPointer({250, 50}, true);
    engine.step();
    // The count is still the three entries from pointer 7: with following off, the new press over
    // B isn't delivered.
    EXPECT_EQ(presses().size(), 3u);
}

// Built on the plain engine fixture, so that the test can see the event system appear by itself
// when a canvas is added.
class UiWiring : public enginetest::EngineFixture {};

TEST_F(UiWiring, ACanvasBringsTheEventSystemSoInputReachesButtons) {
    Input& input = Input::get();
    EXPECT_EQ(UiEventSystem::find(), nullptr);
    SceneObject* canvas = createObject("Canvas");
    canvas->addComponent<Canvas>();
    // The canvas component alone brought it into being, as the check before it found none.
    ASSERT_NE(UiEventSystem::find(), nullptr);
    SceneObject* play = createUiObject("Play", canvas);
    play->getComponent<RectTransform>()->stretchToParent();
    play->addComponent<Image>();
    int clicks = 0;
    play->addComponent<Button>()->onClick.add([&] { ++clicks; });

    input.setPointer({10, 10}, true);
    engine.step();
    input.setPointer({10, 10}, false);
    engine.step();
    EXPECT_EQ(clicks, 1);
}

// Fails in two ways during one press: its down handler throws, and its click handler destroys its
// own object while the release is still being worked through.
class Fragile : public Component, public PointerHandler {
public:
    // Has to be set before any event arrives, since the up handler writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    void onPointerDown(const PointerEvent&) override { throw std::runtime_error("boom"); }
    void onPointerUp(const PointerEvent&) override { log->push_back("up"); }
    void onPointerClick(const PointerEvent&) override { destroyImmediate(&object()); }
    void onEndDrag(const PointerEvent&) override { log->push_back("endDrag after destroy"); }
};

TEST_F(UiPointerRouting, HandlersThatThrowOrDestroyThemselvesDoNotBreakRouting) {
    SceneObject* fragile = box("Fragile", canvas, {400, 0}, {100, 100});
    fragile->addComponent<Fragile>()->log = &log;
    LogCapture capture;
    events.pointerDown({450, 50});
    // The exception ends up in the log instead of leaving pointerDown, and the press stands: the
    // element still gets its up and click.
    EXPECT_TRUE(capture.contains("boom"));
    // Moves 20 pixels to get a drag going, so that an end-drag would be due after the click.
    events.pointerMove({470, 50});
    // Reports the click even though the clicked object no longer exists by the time the call
    // returns.
    EXPECT_TRUE(events.pointerUp({470, 50}));
    EXPECT_EQ(log, (Events{"up"})) << "end-drag skipped: the click destroyed the handler";
    EXPECT_FALSE(events.isOverUi({450, 50}));
    tap({50, 50});
    // A later tap elsewhere runs through to its click, so neither the exception nor the destroyed
    // target left routing stuck.
    EXPECT_EQ(presses().back(), "A.click");
}

} // namespace
} // namespace uitest
