/*
 * Runs the inspector overlay: Open creates one root object that survives scene loads, builds the
 * widgets and remembers the overlay in a weak reference. Its buttons press the demo's buttons, ask
 * the facade for a show, set test modes or change the filters and error codes kept in the
 * component. Every half second update takes a fresh MediationState and turns it into the text of
 * the three panels. Destroying the root ends the overlay and clears the reference.
 */
#include "mediation/inspector/AW_Inspector.h"

#include "engine/core/Objects.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "mediation/core/Adwick.h"
#include "mediation/demo/AW_Demo.h"
#include "mediation/inspector/InspectorText.h"
#include "mediation/inspector/KitJournal.h"
#include "mediation/inspector/TestModes.h"

#include <array>
#include <functional>

namespace mediation {
using namespace engine;
using engine::ui::kCentre;

namespace {

constexpr int kInspectorSortOrder = 900; // over the demo, the game and the stand-ins' ads
// The order of these two lists is the order in which the error buttons step, and the first entry
// is the code a newly opened inspector offers.
constexpr std::array<int, 4> kAdMobErrors{2, 0, 1, 3};          // network, internal, invalid request, no fill
constexpr std::array<int, 3> kIronSourceErrors{1002, 1001, 1004}; // network, no fill, cancelled
// The empty first entry means no filter. The others must be spelled exactly as KitJournal tags its
// lines, because MediationState compares them for equality.
const char* const kNetworkFilters[] = {"", "AdMob", "IronSource", "VeltoAds", "GameAnalytics"};
const char* const kFormatFilters[] = {"", "app_open", "banner", "mrec", "interstitial", "rewarded", "spotlight"};

// The reference is weak, so an overlay destroyed by other means than Close also reads as not open.
WeakRef<AW_Inspector>& current() {
    static WeakRef<AW_Inspector> open;
    return open;
}

// x is the panel's left edge, turned into a centre by adding half the width: 220 with width 380
// gives centre 410 and right edge 600, so the next panel at 610 leaves a gap of 10. The lines'
// text is returned, not the panel, because only that text changes later.
ui::Text* panel(SceneObject* canvas, const char* name, float x, float width, const char* title) {
    SceneObject* p = ui::uiElement(canvas, name, vec2(0, 1), vec2(x + width / 2, -380), vec2(width, 640));
    p->addComponent<ui::Image>(ui::palette::strip);
    ui::uiText(p, "Title", vec2(0.5f, 1), vec2(0, -16), vec2(width, 26), 18, title)->setColor(ui::palette::gold);
    ui::Text* t = ui::uiText(p, "Lines", vec2(0.5f, 1), vec2(0, -332), vec2(width - 16, 600), 12, "");
    t->setAlignment(ui::TextAlignment::UpperLeft);
    return t;
}

// Presses a demo screen button as a player would, when it can be pressed.
void pressDemo(WeakRef<ui::Button> AW_Demo::*button) {
    // The inspector can lie over a scene without the demo screen, and a weakly held button can be
    // gone, so both are checked before the click is invoked. A refusal is written to the journal
    // and so shows up in the Events panel.
    AW_Demo* demo = AW_Demo::Instance();
    if (!demo || !(demo->*button) || !(demo->*button)->interactable()) {
        KitJournal::Add("info", "Inspector: that demo button cannot be pressed now");
        return;
    }
    (demo->*button)->onClick.invoke();
}

// A show at one of the game's placements, so its switch applies as in the game.
void showThroughFacade(bool rewarded) {
    Adwick* facade = Adwick::Instance();
    // A show needs a facade that has finished starting. Before that the press only leaves a line
    // in the journal, so the developer sees why nothing happened.
    if (!facade || !facade->IsInitialized()) {
        KitJournal::Add("info", "Inspector: mediation has not started; nothing to show");
        return;
    }
    if (rewarded) facade->ShowRewardedVideo("RevivePlayer", 0);
    else facade->ShowInterstitial("LevelComplete", shared::Networks::AUTO, 0);
}

// An empty filter lets every event through, which the button shows as "all".
std::string filterName(const std::string& value) { return value.empty() ? "all" : value; }

// Does nothing when the button is gone or has no text below it, so callers need not check.
void relabel(const WeakRef<ui::Button>& button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->object().getComponentInChildren<ui::Text>(true)) label->setText(text);
}

} // namespace

AW_Inspector* AW_Inspector::Open() {
    // Installed before the check for an open overlay, so every call puts the observer in place,
    // also when the overlay already exists. Doing it again sets the same function and adds no
    // second recording.
    KitJournal::Install();
    if (current()) return current().get();
    SceneObject* root = createObject(kInspectorObjectName);
    dontDestroyOnLoad(root);
    auto* inspector = root->addComponent<AW_Inspector>();
    // Built before Open returns, so the caller gets an overlay whose panels already hold text.
    inspector->build();
    current() = inspector;
    return inspector;
}

AW_Inspector* AW_Inspector::Current() { return current().get(); }

// The component sits on the overlay's root object, so destroying that object takes the canvas and
// all widgets with it. onDestroy then clears the shared reference.
void AW_Inspector::Close() { destroy(&object()); }

void AW_Inspector::onDestroy() {
    // The check keeps an instance that is going away from clearing the reference to a newer one.
    if (current().get() == this) current() = nullptr;
}

void AW_Inspector::build() {
    SceneObject* canvas = ui::uiCanvas(&object(), "Canvas", kInspectorSortOrder);
    SceneObject* bg = ui::uiElement(canvas, "Background", kCentre, vec2(0), vec2(0));
    bg->getComponent<ui::RectTransform>()->stretchToParent();
    bg->addComponent<ui::Image>(ui::Color{0.05f, 0.06f, 0.10f, 1});
    ui::Text* title = ui::uiText(canvas, "Title", vec2(0, 1), vec2(170, -28), vec2(320, 40), 26, "Adwick inspector");
    title->setAlignment(ui::TextAlignment::MiddleLeft);

    SceneObject* modes = ui::uiElement(canvas, "Modes", vec2(0, 1), vec2(110, -380), vec2(200, 640));
    int row = 0;
    // Each call takes the next row, so the order of the calls below is the order on screen. Rows
    // are 40 apart from y 300 down: the first button sits at 300 and the sixteenth at 300 - 15 *
    // 40 = -300. The lambda captures locals by reference and must not be kept beyond build(); the
    // handlers it receives are moved into the buttons.
    auto add = [&](const char* name, const char* label, std::function<void()> fn, ui::Color color = ui::palette::plain) {
        // A label to begin with, so the cycling buttons have one to change.
        ui::Button* b = ui::uiButton(modes, name, vec2(0, 300 - row++ * 40.0f), vec2(196, 34), *label ? label : "-",
                                     {color, 14});
        b->onClick.add(std::move(fn));
        return b;
    };
    add("StartButton", "Start mediation", [] { pressDemo(&AW_Demo::InitializeButton); }, ui::palette::go)
        ->setPrimary(true);
    // Straight to the facade, loaded or not, so the walk and its reasons show whatever the state.
    add("InterstitialButton", "Show interstitial", [] { showThroughFacade(false); });
    add("RewardedButton", "Show rewarded", [] { showThroughFacade(true); });
    add("AdMobFillButton", "AdMob next: fill", [] { TestModes::ForceNextLoad("admob", ForcedLoad::Fill); });
    add("AdMobNoFillButton", "AdMob next: no fill", [] { TestModes::ForceNextLoad("admob", ForcedLoad::NoFill); });
    // The code on the label is forced first and only then is the next one selected. Repeated
    // presses thus force 2, 0, 1, 3 and then 2 again, and the label always names the code of the
    // coming press.
    admobErrorButton = add("AdMobErrorButton", "", [this] {
        TestModes::ForceNextLoad("admob", ForcedLoad::Error, AdMobErrorCode());
        NextErrorCode(true);
    });
    add("IronSourceFillButton", "IronSource next: fill",
        [] { TestModes::ForceNextLoad("ironsource", ForcedLoad::Fill); });
    add("IronSourceNoFillButton", "IronSource next: no fill",
        [] { TestModes::ForceNextLoad("ironsource", ForcedLoad::NoFill); });
    ironErrorButton = add("IronSourceErrorButton", "", [this] {
        TestModes::ForceNextLoad("ironsource", ForcedLoad::Error, IronSourceErrorCode());
        NextErrorCode(false);
    });
    add("RotateButton", "Rotate waterfall", [] { TestModes::RotateWaterfall(); });
    add("ExpireButton", "Expire app-open", [] { TestModes::ExpireAppOpen(); });
    add("ResetConsentButton", "Reset consent", [] { TestModes::ResetConsent(); }, ui::palette::danger);
    networkFilterButton = add("NetworkFilterButton", "", [this] { CycleNetworkFilter(); });
    formatFilterButton = add("FormatFilterButton", "", [this] { CycleFormatFilter(); });
    add("SaveButton", "Save JSON (S)", [] { WriteMediationState(DataFolder::path() / kMediationStateFile); });
    add("CloseButton", "Close (Esc)", [this] { Close(); });

    networks = panel(canvas, "Networks", 220, 380, "Networks");
    shows = panel(canvas, "Shows", 610, 300, "Shows and placements");
    events = panel(canvas, "Events", 920, 350, "Events");
    // A full turn of each cycle draws its label at the first value.
    for (std::size_t i = 0; i < kAdMobErrors.size(); ++i) NextErrorCode(true);
    for (std::size_t i = 0; i < kIronSourceErrors.size(); ++i) NextErrorCode(false);
    for (std::size_t i = 0; i < std::size(kNetworkFilters); ++i) CycleNetworkFilter();
    for (std::size_t i = 0; i < std::size(kFormatFilters); ++i) CycleFormatFilter();
    // Fills the panels at once instead of leaving them empty until the first update.
    refresh();
}

int AW_Inspector::AdMobErrorCode() const { return kAdMobErrors[std::size_t(admobError)]; }
int AW_Inspector::IronSourceErrorCode() const { return kIronSourceErrors[std::size_t(ironError)]; }

// Steps one of the two indexes and wraps at the end of its list; for IronSource the index goes 0,
// 1, 2 and back to 0. The label is written after the step because it reads the code through the
// index just changed.
void AW_Inspector::NextErrorCode(bool admob) {
    int& index = admob ? admobError : ironError;
    const int count = admob ? int(kAdMobErrors.size()) : int(kIronSourceErrors.size());
    index = (index + 1) % count;
    relabel(admob ? admobErrorButton : ironErrorButton,
            std::string(admob ? "AdMob" : "IronSource") + " next: error " +
                std::to_string(admob ? AdMobErrorCode() : IronSourceErrorCode()));
}

// Looks up the current value and takes the one after it. From "GameAnalytics" at index 4 the next
// is (4 + 1) % 5 = 0, the empty filter. A value not in the list would end the search at 5 and
// continue with "AdMob".
void AW_Inspector::CycleNetworkFilter() {
    std::size_t i = 0;
    while (i < std::size(kNetworkFilters) && filter.network != kNetworkFilters[i]) ++i;
    filter.network = kNetworkFilters[(i + 1) % std::size(kNetworkFilters)];
    relabel(networkFilterButton, "Events of: " + filterName(filter.network));
    // Makes the next update redraw the panels without waiting out the half second. Not refreshing
    // here also spares build() a new state for each step of its full turn.
    nextRefresh = 0;
}

// Works as the network filter does, over its own seven values. The two filters are independent,
// and an event must pass both to be listed.
void AW_Inspector::CycleFormatFilter() {
    std::size_t i = 0;
    while (i < std::size(kFormatFilters) && filter.format != kFormatFilters[i]) ++i;
    filter.format = kFormatFilters[(i + 1) % std::size(kFormatFilters)];
    relabel(formatFilterButton, "Format: " + filterName(filter.format));
    nextRefresh = 0;
}

// These three give an empty text before build() has made the panels and after the text objects are
// gone.
std::string AW_Inspector::NetworksText() const { return networks ? networks->text() : ""; }
std::string AW_Inspector::ShowsText() const { return shows ? shows->text() : ""; }
std::string AW_Inspector::EventsText() const { return events ? events->text() : ""; }

void AW_Inspector::refresh() {
    // One snapshot feeds all three panels, so they describe the same moment. The filter narrows
    // only the events in it.
    const nlohmann::ordered_json state = MediationState(filter);
    if (networks) networks->setText(NetworksPanel(state));
    if (shows) shows->setText(ShowsPanel(state));
    // Shows at most the newest 42 events that passed the filter.
    if (events) events->setText(EventsPanel(state, 42));
}

void AW_Inspector::update() {
    // The file is written without passing the overlay's filter, so what is selected on screen does
    // not narrow it.
    if (Input::keyPressed(Key::S)) WriteMediationState(DataFolder::path() / kMediationStateFile);
    if (Input::keyPressed(Key::Escape)) {
        Close();
        // Nothing more is done in this frame once the overlay has been told to go.
        return;
    }
    // Unscaled time keeps the panels moving while the game's time is stopped. nextRefresh starts
    // at 0, so the first update also refreshes.
    if (Time::unscaledTime() < nextRefresh) return;
    nextRefresh = Time::unscaledTime() + 0.5;
    refresh();
}

} // namespace mediation
