/*
 * Builds the demo screen in code: header labels, three columns of controls, an event log, a reward
 * dialogue and a loader, all under one canvas. Small helpers place the widgets, and the ones the
 * screen's logic needs are collected in one AW_Demo::View along the way. The AW_Demo component is
 * added at the very end, once the view is full, together with the values read from the settings.
 * The Inspector and Ok buttons get their click handlers here; the other controls are only handed
 * over through the view.
 */
#include "mediation/demo/DemoScene.h"

#include "engine/json/JsonRecord.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "mediation/demo/AW_Demo.h"
#include "mediation/inspector/AW_Inspector.h"
#include "mediation/settings/AWSettings.h"

namespace mediation {
using namespace engine;
using engine::ui::kCentre;

namespace {

// The initial values stand when the settings resource cannot be loaded. The names given in visit
// are the JSON member names, so renaming one here needs the same change in the resource.
struct DemoSettings {
    int ProjectId = 0;
    shared::Platforms Platform = shared::Platforms::Google;
    std::string Version = "1.0.0";

    template <class V>
    void visit(V& v) {
        v("ProjectId", ProjectId);
        v("Platform", Platform);
        v("Version", Version);
    }
};

// Without the resource this still yields a usable record: project id 0, Google and "1.0.0". The
// signature comes from AWSettings in either case, never from the demo's own resource.
AW_Demo::SceneData sceneData() {
    DemoSettings settings;
    if (auto text = Resources::loadText("VeltoGames/Adwick/Demo/DemoSettings")) json::fromJsonOverwrite(*text, settings);
    return {AWSettings::GetSignature(), settings.ProjectId, settings.Platform, settings.Version};
}

ui::Text* leftText(SceneObject* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, float font, const char* text) {
    ui::Text* t = ui::uiText(parent, name, anchor, offset, size, font, text);
    t->setAlignment(ui::TextAlignment::MiddleLeft);
    return t;
}

// Rows hang from the column's top centre: row 0 sits at y -66 and row 5 at -66 - 5 * 66 = -396.
// The step of 66 against a height of 56 leaves 10 units between neighbours.
ui::Button* button(SceneObject* column, const char* name, int row, const char* label, ui::Color color = ui::palette::plain) {
    return ui::uiButton(column, name, vec2(0, -66 - row * 66.0f), vec2(270, 56), label, {color, 22, vec2(0.5f, 1)});
}

// Uses the same row formula and size as button(), so toggles and buttons can share a column
// without overlapping. The outer element carries the Toggle, while the box, the check mark and the
// label are its children.
ui::Toggle* toggle(SceneObject* column, const char* name, int row, const char* label) {
    SceneObject* o = ui::uiElement(column, name, vec2(0.5f, 1), vec2(0, -66 - row * 66.0f), vec2(270, 56));
    SceneObject* box = ui::uiElement(o, "Box", vec2(0, 0.5f), vec2(22, 0), vec2(32, 32));
    box->addComponent<ui::Image>(ui::palette::plain);
    auto* mark = ui::uiElement(box, "Check", kCentre, vec2(0), vec2(20, 20))->addComponent<ui::Image>(ui::palette::danger);
    // The mark lies on top of the box and is decoration only, so it is kept out of pointer hits.
    mark->setRaycastTarget(false);
    leftText(o, "Label", vec2(0, 0.5f), vec2(160, 0), vec2(220, 40), 22, label);
    auto* t = o->addComponent<ui::Toggle>();
    t->setGraphic(mark);
    // The graphic is assigned first, then the starting state is set without notifying, so building
    // the screen does not count as a change by the user.
    t->setIsOnWithoutNotify(false);
    return t;
}

// x is measured from the canvas's top centre. The callers pass -480, -170 and 140, a step of 310
// for columns 290 wide, which leaves a gap of 20.
SceneObject* column(SceneObject* canvas, const char* name, float x, const char* title) {
    SceneObject* c = ui::uiElement(canvas, name, vec2(0.5f, 1), vec2(x, -400), vec2(290, 600));
    ui::uiText(c, "Title", vec2(0.5f, 1), vec2(0, -16), vec2(290, 30), 20, title)->setColor(ui::palette::gold);
    return c;
}

} // namespace

// Offsets count from the anchor: (0, 1) is the top left, (0.5, 1) the top centre and (1, 1) the
// top right. y grows upwards, so whatever hangs below a top anchor has a negative y.
void BuildDemoScene(Scene&) {
    AW_Demo::View v;
    SceneObject* root = createObject("Demo");
    SceneObject* canvas = ui::uiCanvas(root, "Canvas", 0);
    SceneObject* bg = ui::uiElement(canvas, "Background", kCentre, vec2(0), vec2(0));
    // The element is created with size zero; stretching it to the parent is what makes it cover
    // the canvas.
    bg->getComponent<ui::RectTransform>()->stretchToParent();
    bg->addComponent<ui::Image>(ui::Color{0.07f, 0.08f, 0.13f, 1});

    leftText(canvas, "Title", vec2(0, 1), vec2(260, -40), vec2(480, 50), 38, "Adwick mediation demo");
    v.ProductVersion = leftText(canvas, "ProductVersion", vec2(0, 1), vec2(620, -40), vec2(200, 40), 24, "");
    v.BundleId = leftText(canvas, "BundleId", vec2(0, 1), vec2(900, -40), vec2(380, 40), 20, "");
    v.RequestDuration = leftText(canvas, "RequestDuration", vec2(1, 1), vec2(-80, -40), vec2(140, 40), 24, "-");

    SceneObject* setup = column(canvas, "Setup", -480, "Start");
    v.InitializeButton = button(setup, "InitializeButton", 0, "Initialize", ui::palette::go);
    v.PrivacyButton = button(setup, "PrivacyButton", 1, "Privacy settings");
    v.ResetConsent = button(setup, "ResetConsent", 2, "Reset consent");
    v.FailMediationToggle = toggle(setup, "FailMediationToggle", 3, "Fail mediation");
    // This button is not kept in the view because its whole behaviour is given here. Pressing it
    // again while the overlay is open returns the existing one, so overlays do not pile up.
    button(setup, "InspectorButton", 4, "Inspector", ui::palette::gold)->onClick.add([] { AW_Inspector::Open(); });

    SceneObject* banners = column(canvas, "Banners", -170, "Banner and MREC");
    v.ShowBannerButton = button(banners, "ShowBannerButton", 0, "Show banner");
    v.HideBannerButton = button(banners, "HideBannerButton", 1, "Hide banner");
    v.DestroyBannerButton = button(banners, "DestroyBannerButton", 2, "Destroy banner");
    v.ShowMRECBannerButton = button(banners, "ShowMRECBannerButton", 3, "Show MREC");
    v.HideMRECBannerButton = button(banners, "HideMRECBannerButton", 4, "Hide MREC");
    v.DestroyMRECBannerButton = button(banners, "DestroyMRECBannerButton", 5, "Destroy MREC");

    SceneObject* fullScreen = column(canvas, "FullScreen", 140, "Full screen");
    v.ShowInterstitialButton = button(fullScreen, "ShowInterstitialButton", 0, "Show interstitial");
    v.ShowRewardedButton = button(fullScreen, "ShowRewardedButton", 1, "Show rewarded", ui::palette::video);
    v.ShowSpotlightButton = button(fullScreen, "ShowSpotlightButton", 2, "Show spotlight");
    v.HideSpotlightButton = button(fullScreen, "HideSpotlightButton", 3, "Hide spotlight");

    SceneObject* log = ui::uiElement(canvas, "EventLog", vec2(1, 1), vec2(-185, -400), vec2(340, 600));
    log->addComponent<ui::Image>(ui::palette::strip);
    ui::uiText(log, "Title", vec2(0.5f, 1), vec2(0, -20), vec2(340, 30), 20, "Events")->setColor(ui::palette::gold);
    v.EventLog = ui::uiText(log, "Lines", vec2(0.5f, 1), vec2(0, -300), vec2(316, 520), 18, "");
    v.EventLog->setAlignment(ui::TextAlignment::UpperLeft);

    ui::Dialogue reward = ui::uiDialogue(canvas, "RewardPanel", "Reward", {ui::palette::gold, vec2(560, 300), 40});
    // The root stands for the whole dialogue and is what gets switched off, while the message and
    // the Ok button are placed on the inner panel.
    v.RewardPanel = reward.root;
    v.RewardAmount = ui::uiText(reward.panel, "RewardAmount", kCentre, vec2(0, 10), vec2(520, 60), 26, "");
    ui::Button* ok = ui::uiButton(reward.panel, "Ok", vec2(0, -90), vec2(200, 60), "Ok", {ui::palette::go});
    ok->setPrimary(true);
    // The handler holds the dialogue weakly and checks it before use, so a click that arrives
    // after the dialogue is gone does nothing.
    ok->onClick.add([panel = WeakRef<SceneObject>(reward.root)] {
        if (panel) panel->setActive(false);
    });

    SceneObject* loader = ui::uiElement(canvas, "Loader", kCentre, vec2(0), vec2(0));
    loader->getComponent<ui::RectTransform>()->stretchToParent();
    loader->addComponent<ui::Image>(ui::palette::backdrop);
    ui::uiText(loader, "Label", kCentre, vec2(0), vec2(400, 60), 34, "Loading...");
    v.Loader = loader;

    // Last: a second copy (the scene loaded again) destroys this whole tree at once.
    root->addComponent<AW_Demo>(v, sceneData());
}

} // namespace mediation
