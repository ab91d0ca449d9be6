/*
 * Builds the rating dialog's object tree in code and registers it as a template for each
 * orientation. Registration only stores a function; the tree is made when a template is
 * instantiated, by buildView. That puts a PFM_RateDialog on a canvas root, hangs the background,
 * both panels and the loader under it, and stores a pointer to each part the dialog works with in
 * its fields. No click handler is attached here and neither panel is hidden, so what the parts do
 * and when they show is left to the dialog.
 */
#include "shell/rating/RateDialogView.h"

#include <string>

#include "engine/core/Objects.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Builders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/rating/PFM_RateDialog.h"

namespace shell {
namespace {

using namespace engine;
using ui::kCentre;

// Sets the number of star images, the slider's maximum and the slider's width together, so a
// change here keeps the three in step.
constexpr int kStars = 5;
constexpr ui::Color kFilledStar = ui::palette::gold;
// Light enough to read on the panel, dark enough to tell from a filled star (both over 3:1).
constexpr ui::Color kEmptyStar{0.43f, 0.45f, 0.54f, 1};

// Solid and rounded like the menus' dialogues: nothing of the screen behind shows through.
SceneObject* panel(SceneObject* parent, const char* name, vec2 size, const char* title) {
    SceneObject* p = ui::uiElement(parent, name, kCentre, vec2(0), size);
    p->addComponent<ui::Image>(ui::palette::opaque(ui::palette::panel))->setSprite("rounded");
    // Anchored to the panel's top edge, so the title keeps its distance from it in both the 400
    // and the 440 high panel.
    ui::uiText(p, "Title", vec2(0.5f, 1), vec2(0, -50), vec2(size.x - 40, 60), 42, title)->setColor(ui::palette::gold);
    return p;
}

// Orientation changes only the panel width and the sizes and offsets derived from it; heights, the
// star row and the rating buttons are the same in both.
SceneObject* buildView(SceneObject* parent, bool portrait) {
    const float width = portrait ? 600 : 680;
    SceneObject* root = ui::uiCanvas(parent, "Rate-Dialog", kRateDialogSortOrder);
    auto* dialog = root->addComponent<PFM_RateDialog>();

    SceneObject* bg = ui::createUiObject("Background", root);
    bg->getComponent<ui::RectTransform>()->stretchToParent();
    bg->addComponent<ui::Image>(ui::palette::backdrop);
    dialog->bgPanel = bg;

    // The rating: five stars with a slider over them.
    SceneObject* rating = panel(root, "RatingPanel", vec2(width, 400), "Enjoying the game?");
    dialog->ratingPanel = rating;
    ui::uiText(rating, "Message", kCentre, vec2(0, 80), vec2(width - 60, 40), 26, "Tap the stars to rate us");
    const float step = 92;
    for (int i = 0; i < kStars; ++i) {
        // Centres the row on x = 0: with five stars the offsets are -184, -92, 0, 92 and 184.
        const float x = (float(i) - (kStars - 1) / 2.0f) * step;
        SceneObject* star = ui::uiElement(rating, ("Star" + std::to_string(i + 1)).c_str(), kCentre, vec2(x, 0), vec2(72));
        auto* image = star->addComponent<ui::Image>(kEmptyStar);
        image->setSprite("star");
        // The stars let the pointer through, so taps and drags reach the slider that covers the
        // row.
        image->setRaycastTarget(false);
        // Pushed from left to right, so index i holds the object named Star(i + 1).
        dialog->starImages.push_back(image);
    }
    // 5 * 92 = 460 wide, so each star sits in the middle of its own fifth of the slider: the first
    // fifth runs from -230 to -138, around the star at -184.
    SceneObject* sliderObject = ui::uiElement(rating, "RatingSlider", kCentre, vec2(0), vec2(step * kStars, 80));
    // Alpha 0: it gives the slider an area to be hit on without hiding the stars beneath.
    sliderObject->addComponent<ui::Image>(ui::Color{0, 0, 0, 0});
    auto* slider = sliderObject->addComponent<ui::Slider>();
    // Starting at 0 rather than 1 makes "no stars" a value the slider can hold.
    slider->setMinValue(0);
    slider->setMaxValue(kStars);
    // A key moves a whole star (the value stays free, for a drag between stars).
    slider->setKeyStep(1);
    dialog->ratingSlider = slider;
    const ui::ButtonStyle plain{.sprite = "rounded"};
    const ui::ButtonStyle go{.color = ui::palette::go, .sprite = "rounded"};
    dialog->submitratingButton = ui::uiButton(rating, "SubmitRating", vec2(110, -130), vec2(200, 64), "Submit", go);
    dialog->submitratingButton->setPrimary(true);
    dialog->closeRateButton = ui::uiButton(rating, "CloseRate", vec2(-110, -130), vec2(200, 64), "Later", plain);
    // Shares the row with the two buttons above: it spans -100 to 100, Later -210 to -10 and
    // Submit 10 to 210, so it overlaps both whenever they are shown together.
    dialog->rateButton = ui::uiButton(rating, "RateButton", vec2(0, -130), vec2(200, 64), "Rate", plain);

    // This and DefaultStar below are inactive samples of the two star looks. The dialog gets their
    // Image components, so a view can change the looks without a change to the dialog's code.
    SceneObject* filled = ui::uiElement(rating, "FilledStar", kCentre, vec2(0), vec2(72));
    filled->addComponent<ui::Image>(kFilledStar)->setSprite("star");
    filled->setActive(false);
    dialog->filledStar = filled->getComponent<ui::Image>();
    SceneObject* empty = ui::uiElement(rating, "DefaultStar", kCentre, vec2(0), vec2(72));
    empty->addComponent<ui::Image>(kEmptyStar)->setSprite("star");
    empty->setActive(false);
    dialog->defaultStar = empty->getComponent<ui::Image>();

    // Written feedback.
    SceneObject* feedback = panel(root, "FeedbackPanel", vec2(width, 440), "Tell us more");
    dialog->feedbackPanel = feedback;
    SceneObject* inputObject = ui::uiElement(feedback, "ReviewInput", kCentre, vec2(0, 30), vec2(width - 80, 150));
    inputObject->addComponent<ui::Image>(ui::palette::strip);
    auto* input = inputObject->addComponent<ui::InputField>();
    input->setCharacterLimit(500);
    // The typed text and the placeholder get the same rectangle, size and alignment, so the hint
    // stands exactly where typing will begin. The rectangle leaves 15 units free at each side of
    // the input and 10 above and below.
    ui::Text* typed = ui::uiText(inputObject, "Text", kCentre, vec2(0), vec2(width - 110, 130), 26);
    typed->setAlignment(ui::TextAlignment::UpperLeft);
    ui::Text* hint = ui::uiText(inputObject, "Placeholder", kCentre, vec2(0), vec2(width - 110, 130), 26,
                                "What could we do better?");
    hint->setAlignment(ui::TextAlignment::UpperLeft);
    hint->setColor(ui::Color{1, 1, 1, 0.45f});
    input->setTextComponent(typed);
    input->setPlaceholder(hint);
    dialog->reviewInputField = input;
    // Writing is what the panel is for (Send waits for text): Enter starts typing.
    input->setPrimary(true);
    // Three equal columns inside a margin of 40 at each side. Landscape gives (680 - 80) / 3 =
    // 200: buttons centred at -200, 0 and 200, each 180 wide with gaps of 20. Portrait gives about
    // 173, so buttons of about 153.
    const float third = (width - 80) / 3;
    dialog->closeFeedbackButton = ui::uiButton(feedback, "CloseFeedback", vec2(-third, -150), vec2(third - 20, 64), "Close", plain);
    dialog->skipFeedbackButton = ui::uiButton(feedback, "SkipFeedback", vec2(0, -150), vec2(third - 20, 64), "Skip", plain);
    dialog->submitFeedbackButton = ui::uiButton(feedback, "SubmitFeedback", vec2(third, -150), vec2(third - 20, 64), "Send", go);

    // A child of the root, not of a panel, so hiding either panel does not take the loader with
    // it.
    SceneObject* loader = ui::uiElement(root, "Loader", kCentre, vec2(0), vec2(360, 120));
    loader->addComponent<ui::Image>(ui::palette::strip);
    ui::uiText(loader, "Label", kCentre, vec2(0), vec2(320, 60), 34, "Sending...");
    dialog->loaderObject = loader;
    return root;
}

} // namespace

void RegisterRateDialogView() {
    for (bool portrait : {false, true}) {
        // Must match RateSystem::ViewPath character for character, since that is the path the
        // dialog is loaded by.
        const std::string path = std::string("Prefabs/Rate-Dialog (") + (portrait ? "Portrait" : "Landscape") + ")";
        // Leaves a view the game registered earlier in place, and makes repeated calls harmless.
        if (engine::Resources::has(path)) continue;
        // The flag is captured by value because the function runs long after this loop variable is
        // gone.
        engine::Resources::registerTemplate(path, [portrait](SceneObject* parent) { return buildView(parent, portrait); });
    }
}

} // namespace shell
