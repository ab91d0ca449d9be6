/*
 * Checks the functions that reach UI objects by a slash-separated path: pressing, asking why a
 * press would fail, reading text and testing visibility. A registered scene builds one pause
 * screen in which each control is unreachable for a different reason, and the tests look these up
 * by path. Two counters tell the outcomes apart: the menu's counts the bound operation, while
 * stray counts clicks on the other buttons.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiPaths.h"

namespace uitest {
namespace {

// Stands in for game code: it counts how often the bound operation ran.
class GameMenu : public Component {
public:
    int resumed = 0;
    void Resume() { ++resumed; }
};

// A pause screen built the way scene builders build them.
class UiPaths : public UiFixture {
protected:
    // Set by build() when the scene loads, so it is null until SetUp() has loaded it.
    GameMenu* menu = nullptr;
    int stray = 0; // clicks on anything but the resume button

    void SetUp() override {
        engine.scenes().registerScene("Pause", [this](Scene&) { build(); });
        engine.scenes().loadScene("Pause");
        engine.step();
        // A fatal failure in SetUp() keeps the test body from running, so the tests may use menu
        // without checking it.
        ASSERT_NE(menu, nullptr);
    }

    // Each button made here counts its clicks in stray. Passing false for image leaves out the
    // graphic, which is what makes "Bare" unable to catch the pointer.
    Button* button(const std::string& name, SceneObject* parent, vec2 corner, bool image = true) {
        auto* b = box(name, parent, corner, {100, 40}, image)->addComponent<Button>();
        b->onClick.add([this] { ++stray; });
        return b;
    }

    void build() {
        menu = createObject("GameMenu")->addComponent<GameMenu>();
        SceneObject* canvas = makeCanvas();
        SceneObject* dialogue = fill("PauseDialogue", canvas);

        SceneObject* resume = box("ResumeButton", dialogue, {100, 100}, {200, 60});
        // Bound directly instead of through button(), so a press on it raises resumed and leaves
        // stray alone.
        resume->addComponent<Button>()->bind(menu, &GameMenu::Resume);
        fill("Label", resume, false)->addComponent<Text>("RESUME");
        box("Title", dialogue, {100, 600}, {400, 60}, false)->addComponent<Text>("<color=red>PAUSED</color>");
        box("Name", dialogue, {100, 300}, {200, 40})->addComponent<InputField>()->setText("Ann");

        button("Inactive", dialogue, {400, 100})->object().setActive(false);
        // This group fills the whole dialogue, so it has no image that could catch presses meant
        // for the controls beneath. GroupLocked below is built the same way.
        SceneObject* faded = fill("Faded", dialogue, false);
        faded->addComponent<OpacityGroup>()->setAlpha(0);
        button("Button", faded, {400, 200});
        button("Locked", dialogue, {600, 100})->setInteractable(false);
        SceneObject* groupLocked = fill("GroupLocked", dialogue, false);
        groupLocked->addComponent<OpacityGroup>()->setInteractable(false);
        button("Button", groupLocked, {600, 200});
        button("Covered", dialogue, {800, 100});
        // Toast must be created after Covered, because later siblings lie on top. Its box, (780,
        // 90) to (1080, 190), encloses Covered's, (800, 100) to (900, 140).
        box("Toast", dialogue, {780, 90}, {300, 100});
        button("Bare", dialogue, {800, 300}, false);
        box("Banner", dialogue, {800, 500}, {200, 50});

        // A plain root without a Canvas, so its button has nothing to be shown on.
        SceneObject* offscreen = createObject("Offscreen");
        button("Button", offscreen, {0, 0});
    }
};

TEST_F(UiPaths, PressRunsTheBoundOperationLikeATap) {
    // An empty answer means nothing stands in the way. The count is checked straight after,
    // because asking must not press.
    EXPECT_EQ(pressBlocker("Canvas/PauseDialogue/ResumeButton"), "");
    EXPECT_EQ(menu->resumed, 0) << "the check pressed";
    EXPECT_TRUE(press("Canvas/PauseDialogue/ResumeButton"));
    EXPECT_TRUE(press("/Canvas/PauseDialogue/ResumeButton/Label")) << "a label presses its button";
    // One from the button's own path and one from its label's; the leading slash on the second
    // makes no difference.
    EXPECT_EQ(menu->resumed, 2);
    auto* resume = find("Canvas/PauseDialogue/ResumeButton")->getComponent<Button>();
    EXPECT_EQ(resume->state(), SelectionState::Normal) << "the simulated pointer leaves afterwards";
    EXPECT_FALSE(events.isPointerOverUi());
}

TEST_F(UiPaths, PressFailsWithAReasonWhenAPlayerCouldNotTapIt) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"Canvas/Nope", "no such object"},
        {"Canvas/PauseDialogue/Inactive", "inactive"},
        {"Canvas/PauseDialogue/Faded/Button", "hidden"},
        {"Canvas/PauseDialogue/Locked", "not interactable"},
        {"Canvas/PauseDialogue/GroupLocked/Button", "not interactable"},
        {"Canvas/PauseDialogue/Covered", "covered by 'Toast'"},
        {"Canvas/PauseDialogue/Bare", "catches no pointer"},
        {"Canvas/PauseDialogue/Banner", "nothing handles a press"},
        {"Offscreen/Button", "not on an active canvas"},
        {"", "no such object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so the counts below cover this path alone.
        LogCapture capture;
        // The quiet check gives the same reason and logs nothing.
        EXPECT_NE(pressBlocker(c.path).find(c.reason), std::string::npos) << pressBlocker(c.path);
        EXPECT_TRUE(capture.entries().empty());
        EXPECT_FALSE(press(c.path));
        // Fatal on purpose: the lines after it index the first entry.
        ASSERT_EQ(capture.entries().size(), 1u);
        EXPECT_NE(capture.entries()[0].text.find(c.path), std::string::npos);
        EXPECT_NE(capture.entries()[0].text.find(c.reason), std::string::npos) << capture.entries()[0].text;
    }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(menu->resumed, 0);

    // ResumeButton has nothing else against it, so the disabled canvas alone must make this press
    // fail.
    find("Canvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(press("Canvas/PauseDialogue/ResumeButton"));
}

TEST_F(UiPaths, ReadTextAndFindAcrossLoadedScenes) {
    EXPECT_EQ(readText("Canvas/PauseDialogue/Title"), "<color=red>PAUSED</color>");
    // The button holds no text of its own; the answer comes from its Label child. Title above
    // comes back with its markup intact, and Name below gives the input field's content.
    EXPECT_EQ(readText("Canvas/PauseDialogue/ResumeButton"), "RESUME");
    EXPECT_EQ(readText("Canvas/PauseDialogue/Name"), "Ann");
    // Begun after the successful reads. The two failures, an object without text and a missing
    // object, account for the two warnings.
    LogCapture capture;
    EXPECT_EQ(readText("Canvas/PauseDialogue/Banner"), "");
    EXPECT_EQ(readText("Canvas/Missing"), "");
    EXPECT_EQ(capture.count(LogSeverity::Warning), 2);

    EXPECT_NE(find("Canvas/PauseDialogue/Inactive"), nullptr) << "inactive objects are found";
    SceneObject* toasts = makeCanvas("Toasts", 10);
    dontDestroyOnLoad(toasts);
    SceneObject* close = box("Close", toasts, {0, 0}, {10, 10});
    EXPECT_EQ(find("Toasts/Close"), close) << "the persistent scene is searched too";
}

TEST_F(UiPaths, IsVisibleMeansActiveOnAnActiveCanvasAndNotFadedOut) {
    struct Case {
        const char* path;
        bool visible;
    };
    // Locked counts as visible: being interactable plays no part here, unlike in a press.
    const std::vector<Case> cases = {
        {"Canvas/PauseDialogue", true},        {"Canvas/PauseDialogue/Locked", true},
        {"Canvas/PauseDialogue/Inactive", false}, {"Canvas/PauseDialogue/Faded/Button", false},
        {"Offscreen/Button", false},           {"Canvas/Nope", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isVisible(c.path), c.visible);
    }
    // Visibility fails at zero opacity, not at low opacity: 0.01 on the whole dialogue still
    // counts as visible.
    find("Canvas/PauseDialogue")->addComponent<OpacityGroup>()->setAlpha(0.01f);
    EXPECT_TRUE(isVisible("Canvas/PauseDialogue/ResumeButton"));
    find("Canvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(isVisible("Canvas/PauseDialogue/ResumeButton"));
}

} // namespace
} // namespace uitest
