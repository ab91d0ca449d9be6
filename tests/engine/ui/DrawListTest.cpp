/*
 * Checks the flat list of draw items collected from the scene: which elements appear and in what
 * order, how colours and opacities combine, and how rectangles and font sizes turn into screen
 * pixels. Each test builds a small tree of boxes, collects into the fixture's items vector and
 * looks entries up by the name of their source object. The vector is a snapshot, so a scene change
 * shows up only after another collection.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kLime{0, 1, 0, 1};

class UiDrawList : public UiFixture {
protected:
    std::vector<DrawItem> items;

    // Collects afresh before reading, so the order reflects the current scene, and leaves the
    // result in items for item() to search.
    std::vector<std::string> names() {
        collectDrawItems(items);
        std::vector<std::string> out;
        for (const DrawItem& item : items) out.push_back(item.source->name());
        return out;
    }
    // Searches what the last collection left in items. The reference points into that vector, so
    // don't hold it across another collection.
    const DrawItem& item(const std::string& name) {
        for (const DrawItem& i : items) {
            if (i.source->name() == name) return i;
        }
        ADD_FAILURE() << name << " not drawn";
        return items.front();
    }
};

TEST_F(UiDrawList, DrawsCanvasesBySortOrderAndTreesParentsFirst) {
    SceneObject* top = makeCanvas("Top", 1);
    SceneObject* bottom = makeCanvas("Bottom", 0);
    box("Toast", top, {0, 0}, {10, 10});
    SceneObject* panel = box("Panel", bottom, {0, 0}, {10, 10});
    box("Icon", panel, {0, 0}, {10, 10});
    box("Label", panel, {0, 0}, {10, 10}, false)->addComponent<Text>("Go");
    box("Second", bottom, {0, 0}, {10, 10});
    box("Gone", bottom, {0, 0}, {10, 10})->setActive(false);
    box("Off", bottom, {0, 0}, {10, 10})->getComponent<Image>()->setEnabled(false);
    box("TouchArea", bottom, {0, 0}, {10, 10})->getComponent<Image>()->setColor({1, 1, 1, 0});
    box("Empty", bottom, {0, 0}, {10, 10}, false)->addComponent<Text>();

    // Gone is inactive, Off has a disabled image, TouchArea has zero alpha and Empty has no text,
    // so none of them yields an item. Toast comes last because its canvas sorts at 1, although
    // that canvas was created first.
    EXPECT_EQ(names(), (std::vector<std::string>{"Panel", "Icon", "Label", "Second", "Toast"}));
    EXPECT_EQ(item("Label").kind, DrawKind::Text);
    EXPECT_EQ(item("Toast").canvasSortOrder, 1);

    panel->setSiblingIndex(1); // after Second now
    EXPECT_EQ(names(), (std::vector<std::string>{"Second", "Panel", "Icon", "Label", "Toast"}));
    top->getComponent<Canvas>()->setSortOrder(-1);
    EXPECT_EQ(names().front(), "Toast");
}

TEST_F(UiDrawList, OpacityGroupsAndTintsMultiplyIntoColours) {
    SceneObject* canvas = makeCanvas();
    SceneObject* panel = box("Panel", canvas, {0, 0}, {10, 10});
    panel->getComponent<Image>()->setColor({1, 1, 1, 0.8f});
    panel->addComponent<OpacityGroup>()->setAlpha(0.5f);
    SceneObject* icon = box("Icon", panel, {0, 0}, {10, 10});
    icon->addComponent<OpacityGroup>()->setAlpha(0.5f);
    auto* label = box("Label", panel, {0, 0}, {10, 10}, false)->addComponent<Text>("<color=lime>Go</color> now");
    label->setColor({1, 0, 0, 0.5f});
    SceneObject* buy = box("Buy", canvas, {0, 0}, {10, 10});
    buy->getComponent<Image>()->setColor({0.5f, 1, 1, 1});
    auto* button = buy->addComponent<Button>();
    ColorBlock colors;
    colors.disabled = {0.5f, 0.5f, 0.5f, 0.5f};
    button->setColors(colors);
    button->setInteractable(false);

    collectDrawItems(items);
    // Panel's own alpha of 0.8 times its group's 0.5 gives 0.4. Icon sits under two groups, hence
    // 0.5 times 0.5 below.
    EXPECT_FLOAT_EQ(item("Panel").color.a, 0.4f);
    EXPECT_FLOAT_EQ(item("Icon").color.a, 0.25f);
    // A colour tag replaces the label's colour, alpha included: the tagged run ends at 1 times the
    // panel group's 0.5, the untagged one at the label's 0.5 times 0.5.
    EXPECT_EQ(item("Label").runs, (std::vector<ColoredRun>{{"Go", {0, 1, 0, 0.5f}}, {" now", {1, 0, 0, 0.25f}}}));
    // Image colour times disabled tint, channel by channel: red is 0.5 times 0.5, the others 1
    // times 0.5.
    EXPECT_EQ(item("Buy").color, Color(0.25f, 0.5f, 0.5f, 0.5f));

    panel->getComponent<OpacityGroup>()->setAlpha(0);
    // A group alpha of zero drops Panel together with Icon and Label below it, rather than listing
    // them as invisible items.
    EXPECT_EQ(names(), std::vector<std::string>{"Buy"});
}

TEST_F(UiDrawList, ItemsAreInScreenPixelsAtAnyScreenSize) {
    SceneObject* canvas = makeCanvas();
    SceneObject* bar = box("Bar", canvas, {100, 100}, {400, 200});
    auto* image = bar->getComponent<Image>();
    image->setSprite("ring");
    image->setType(ImageType::Filled);
    image->setFillMethod(FillMethod::Radial360);
    image->setFillAmount(1.5f);
    image->setFillClockwise(false);
    auto* label = box("Label", bar, {0, 0}, {400, 50}, false)->addComponent<Text>("3");
    label->setFontSize(20);
    label->setAlignment(TextAlignment::MiddleCenter);

    collectDrawItems(items);
    EXPECT_EQ(item("Bar").rect, (Rect{{100, 100}, {500, 300}}));
    EXPECT_EQ(item("Bar").sprite, "ring");
    EXPECT_EQ(item("Bar").imageType, ImageType::Filled);
    EXPECT_EQ(item("Bar").fillMethod, FillMethod::Radial360);
    // The amount of 1.5 set above is clamped to 1.
    EXPECT_EQ(item("Bar").fillAmount, 1);
    EXPECT_FALSE(item("Bar").fillClockwise);
    EXPECT_EQ(item("Label").fontSize, 20);
    EXPECT_EQ(item("Label").alignment, TextAlignment::MiddleCenter);

    Screen::setSize({2560, 1440});
    collectDrawItems(items);
    // At this screen size the canvas scale is 2, which doubles the corners (100, 100) and (500,
    // 300) as well as the font size.
    EXPECT_EQ(item("Bar").rect, (Rect{{200, 200}, {1000, 600}}));
    EXPECT_EQ(item("Label").rect, (Rect{{200, 200}, {1000, 300}}));
    EXPECT_EQ(item("Label").fontSize, 40);

    bar->transform().setLocalScale({0.5f, 0.5f, 1});
    collectDrawItems(items);
    // Font size 20 times canvas scale 2 times the parent's local scale 0.5 gives 20 again.
    EXPECT_EQ(item("Label").fontSize, 20) << "local scale shrinks text too";
}

} // namespace
} // namespace uitest
