/*
 * Builds one of two consent forms from engine UI elements and turns its buttons into calls on
 * ChoiceCmp. Open makes the canvas and the component, then runs one builder, which sets m_first
 * and, outside the US form, m_manage and the two switch lists. Accepting and rejecting are
 * forwarded as they are, while SaveChoices first reads the switches. Moving between the two views
 * changes nothing but which of them is active, and no handler here closes the form itself.
 */
#include "sdk/consent/ConsentForm.h"

#include "sdk/consent/ChoiceCmp.h"
#include "sdk/consent/ConsentAnswerRecord.h"
#include "sdk/consent/ConsentVocabulary.h"

#include "engine/core/Objects.h"
#include "engine/input/Input.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace sdk::consent {
namespace {

using engine::SceneObject;
using engine::vec2;
namespace ui = engine::ui;

// The US form takes the width from here but sets its own height of 520. Text blocks use the width
// less 120, so 860, which leaves 60 on either side.
constexpr vec2 kPanelSize{980, 600};
constexpr const char* kIntro =
    "We and our partners store and access information on your device and process personal data, such as "
    "unique identifiers, to show personalised ads, measure them and improve the game. You can accept all, "
    "reject all, or choose what you allow. You can change your choice at any time with the privacy button "
    "of the main menu.";

constexpr const char* kUsIntro =
    "We and our partners use information such as your device's advertising identifier to show you "
    "personalised ads. Under US state privacy laws this may count as selling or sharing your personal "
    "information. You can opt out now, or at any time with the privacy button of the main menu.";

// A switch row: a box with a check mark, and the label beside it. The whole row takes the click.
ui::Toggle* switchRow(SceneObject* parent, const std::string& name, vec2 anchor, vec2 offset, float width,
                      const std::string& label, bool on) {
    SceneObject* row = ui::uiElement(parent, name.c_str(), anchor, offset, vec2(width, 32));
    // A nearly transparent image gives the row a surface of its own across its full width,
    // including the gap between box and label.
    row->addComponent<ui::Image>(ui::Color{1, 1, 1, 0.04f});
    SceneObject* box = ui::uiElement(row, "Box", vec2(0, 0.5f), vec2(18, 0), vec2(26, 26));
    box->addComponent<ui::Image>(ui::palette::plain);
    SceneObject* check = ui::uiElement(box, "Check", ui::kCentre, vec2(0), vec2(16, 16));
    auto* mark = check->addComponent<ui::Image>(ui::palette::go);
    // The mark lies on top of the box, so it is kept out of pointer hits and a press on it goes to
    // what lies beneath.
    mark->setRaycastTarget(false);
    // Half the label's width is added to 42 because the offset places its centre. For a row of 600
    // the label is 550 wide, centred at 317, and so runs from 42 to 592.
    ui::Text* text = ui::uiText(row, "Label", vec2(0, 0.5f), vec2(42 + (width - 50) / 2, 0), vec2(width - 50, 34), 18,
                                label.c_str());
    text->setAlignment(ui::TextAlignment::MiddleLeft);
    auto* toggle = row->addComponent<ui::Toggle>();
    toggle->setGraphic(mark);
    // Setting the starting state is not a choice by the player, so it is done without a change
    // notice.
    toggle->setIsOnWithoutNotify(on);
    return toggle;
}

// The first screen: a dialogue shown at once, with its intro text.
ui::Dialogue firstScreen(SceneObject* owner, const char* title, vec2 panel, const char* intro, float introHeight,
                         float introY) {
    ui::DialogueStyle style;
    style.panelSize = panel;
    style.titleFontSize = 40;
    ui::Dialogue first = ui::uiDialogue(owner, "Consent", title, style);
    // The first screen is switched on here. The manage dialogue gets no such call in build() and
    // waits for ManageOptions.
    first.root->setActive(true);
    ui::Text* text = ui::uiText(first.panel, "Intro", vec2(0.5f, 0.5f), vec2(0, introY),
                                vec2(kPanelSize.x - 120, introHeight), 24, intro);
    text->setAlignment(ui::TextAlignment::UpperLeft);
    return first;
}

// Buttons in this style hang from the middle of the panel's lower edge: x counts from the centre,
// y upwards from the bottom.
ui::ButtonStyle bottomStyle(bool go) {
    ui::ButtonStyle style;
    if (go) style.color = ui::palette::go;
    style.anchor = vec2(0.5f, 0);
    return style;
}

} // namespace

// The builder must run after addComponent, as it hangs the dialogues under the component's own
// object. The returned canvas is the root, so destroying it takes the whole form with it.
SceneObject* ConsentForm::Open(bool usPrivacy) {
    SceneObject* canvas = ui::uiCanvas(nullptr, "ConsentForm", kSortOrder);
    engine::dontDestroyOnLoad(canvas);
    auto* form = canvas->addComponent<ConsentForm>();
    if (usPrivacy) form->buildUs();
    else form->build();
    return canvas;
}

// Leaves m_manage null and both switch lists empty, which is why ManageOptions, Back and update
// test m_manage first.
void ConsentForm::buildUs() {
    ui::Dialogue first = firstScreen(&object(), "Your privacy choices", vec2(kPanelSize.x, 520), kUsIntro, 200, 50);
    m_first = first.root;
    // The current choice is read once, while the form is built; the line does not follow a change
    // made later.
    ui::Text* current = ui::uiText(first.panel, "CurrentChoice", vec2(0.5f, 0.5f), vec2(0, -70),
                                   vec2(kPanelSize.x - 120, 40), 22,
                                   UsOptedOut() ? "Your choice: do not sell or share my personal information."
                                                : "Your choice: your information may be used for personalised ads.");
    current->setAlignment(ui::TextAlignment::UpperLeft);
    current->setColor(ui::Color{0.75f, 0.78f, 0.85f, 1});
    const ui::ButtonStyle goStyle = bottomStyle(true);
    ui::ButtonStyle plainStyle = bottomStyle(false);
    plainStyle.fontSize = 24;
    // The long label needs most of the row: this button spans -460 to 140 around the centre and
    // "Allow" spans 200 to 460, inside a panel that reaches from -490 to 490.
    ui::uiButton(first.panel, "RejectAllButton", vec2(-160, 70), vec2(600, 72),
                 "Do not sell or share my personal information", plainStyle)
        ->bind(this, &ConsentForm::RejectAll);
    ui::uiButton(first.panel, "AcceptAllButton", vec2(330, 70), vec2(260, 72), "Allow", goStyle)
        ->bind(this, &ConsentForm::AcceptAll);
}

void ConsentForm::build() {
    ui::Dialogue first = firstScreen(&object(), "Your privacy", kPanelSize, kIntro, 240, 60);
    m_first = first.root;
    std::string partners = "Our partners: ";
    // The separator goes before every name but the first, so the list has no trailing comma. The
    // name is a string_view and must become a std::string before it can be joined with +.
    for (std::size_t i = 0; i < kVendors.size(); ++i) partners += (i ? ", " : "") + std::string(kVendors[i].Name);
    ui::Text* vendors =
        ui::uiText(first.panel, "Partners", vec2(0.5f, 0.5f), vec2(0, -40), vec2(kPanelSize.x - 120, 70), 20, partners.c_str());
    vendors->setAlignment(ui::TextAlignment::UpperLeft);
    vendors->setColor(ui::Color{0.75f, 0.78f, 0.85f, 1});
    const ui::ButtonStyle goStyle = bottomStyle(true);
    const ui::ButtonStyle plainStyle = bottomStyle(false);
    ui::uiButton(first.panel, "AcceptAllButton", vec2(300, 70), vec2(270, 72), "Accept all", goStyle)
        ->bind(this, &ConsentForm::AcceptAll);
    ui::uiButton(first.panel, "RejectAllButton", vec2(0, 70), vec2(270, 72), "Reject all", plainStyle)
        ->bind(this, &ConsentForm::RejectAll);
    ui::uiButton(first.panel, "ManageButton", vec2(-300, 70), vec2(270, 72), "Manage options", plainStyle)
        ->bind(this, &ConsentForm::ManageOptions);

    ui::DialogueStyle style;
    style.panelSize = kPanelSize;
    style.titleFontSize = 40;
    ui::Dialogue manage = ui::uiDialogue(&object(), "Manage", "Manage options", style);
    m_manage = manage.root;
    ui::Text* purposesTitle =
        ui::uiText(manage.panel, "PurposesTitle", vec2(0, 1), vec2(330, -100), vec2(600, 30), 22, "Purposes");
    purposesTitle->setColor(ui::palette::gold);
    // Rows are 32 high and 34 apart. The eleventh is centred 475 below the top and ends at 491,
    // while the Save and Back buttons begin at 518, so a twelfth row would run into them.
    for (std::size_t i = 0; i < kPurposes.size(); ++i) {
        const Purpose& p = kPurposes[i];
        // Each switch starts off and no earlier answer is filled in, so saving an untouched view
        // hands over two empty sets.
        m_purposes.emplace_back(p.Id, switchRow(manage.panel, "Purpose" + std::to_string(p.Id), vec2(0, 1),
                                                vec2(330, -135 - 34 * float(i)), 600,
                                                std::to_string(p.Id) + ". " + std::string(p.Name), false));
    }
    ui::Text* vendorsTitle =
        ui::uiText(manage.panel, "VendorsTitle", vec2(1, 1), vec2(-175, -100), vec2(290, 30), 22, "Vendors");
    vendorsTitle->setColor(ui::palette::gold);
    for (std::size_t i = 0; i < kVendors.size(); ++i) {
        const Vendor& v = kVendors[i];
        // The id is stored beside the switch because it cannot be worked out from the row: the
        // second row is vendor 28, the third 755. The toggle pointers do not own anything; the
        // rows belong to the form's objects.
        m_vendors.emplace_back(v.Id, switchRow(manage.panel, "Vendor" + std::to_string(v.Id), vec2(1, 1),
                                               vec2(-175, -135 - 34 * float(i)), 290, std::string(v.Name), false));
    }
    ui::uiButton(manage.panel, "SaveButton", vec2(150, 50), vec2(260, 64), "Save choices", goStyle)
        ->bind(this, &ConsentForm::SaveChoices);
    ui::uiButton(manage.panel, "BackButton", vec2(-150, 50), vec2(260, 64), "Back", plainStyle)
        ->bind(this, &ConsentForm::Back);
}

void ConsentForm::update() {
    // On the first screen the manage view is inactive, and in the US form it is null, so Escape
    // does nothing in either case.
    if (engine::Input::keyPressed(engine::Key::Escape) && m_manage && m_manage->activeSelf()) Back();
}

// Runs whether or not an answer was given, as the form keeps no note of one.
void ConsentForm::onDestroy() { ChoiceCmp::FormDestroyed(); }

void ConsentForm::AcceptAll() { ChoiceCmp::AcceptAll(); }
void ConsentForm::RejectAll() { ChoiceCmp::RejectAll(); }

// One null test covers both views, since build() sets m_first before m_manage.
void ConsentForm::ManageOptions() {
    if (!m_manage) return;
    m_first->setActive(false);
    m_manage->setActive(true);
}

// The manage view is hidden, not rebuilt, so the switches are still there when the player returns
// to it.
void ConsentForm::Back() {
    if (!m_manage) return;
    m_manage->setActive(false);
    m_first->setActive(true);
}

// Collects ids, not row numbers: with purposes 1 and 7 and the second vendor on, it passes {1, 7}
// and {28}. The sets are moved out, so they must not be read after the call.
void ConsentForm::SaveChoices() {
    std::set<int> purposes, vendors;
    for (const auto& [id, toggle] : m_purposes)
        if (toggle->isOn()) purposes.insert(id);
    for (const auto& [id, toggle] : m_vendors)
        if (toggle->isOn()) vendors.insert(id);
    ChoiceCmp::SaveChoices(std::move(purposes), std::move(vendors));
}

} // namespace sdk::consent
