/*
 * Drives the rating dialog from opening to the answer of the project service. Init connects the
 * view's controls to the operations, the slider keeps currentRating, and SubmitRating either sends
 * the stars alone or moves on to the feedback panel. Everything that is sent passes through
 * SubmitFeedback, which starts the coroutine that posts the request and handles the answer. Two
 * members link the dialog to that coroutine: m_sending bars a second submission, and m_opened
 * tells a returning answer whether its dialog is still the latest one.
 */
#include "shell/rating/PFM_RateDialog.h"

#include <cmath>

#include "engine/net/HttpClient.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "shared/SharedConstants.h"
#include "shared/SharedUtils.h"
#include "shell/ads/EventsManager.h"
#include "shell/audio/PFM_SFXController.h"
#include "shell/notifications/NotificationSystem.h"
#include "shell/rating/RateSystem.h"
#include "shell/service/ProjectServiceRequest.h"
#include "shell/settings/PFMSettings.h"

namespace shell {
namespace {

using shared::SharedUtils;
using engine::Preferences;

constexpr const char* kFailedToast = "Failed. Try again Later !";

void log(const std::string& text, SharedUtils::MessageTypes type) {
    SharedUtils::Log(text, SharedUtils::MessageSource::PFM, type);
}

void setShown(const engine::WeakRef<engine::SceneObject>& o, bool shown) {
    if (engine::SceneObject* obj = o.get()) obj->setActive(shown);
}

// A missing field and an empty one are both left alone, so callers need no check of their own.
void clearedIfFilled(engine::ui::InputField* field) {
    if (field && !field->text().empty()) field->setText("");
}

} // namespace

// NaN and infinity give 0, because converting them to int is undefined.
int PFM_RateDialog::RoundStars(float value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::floor(double(value));
    const double part = double(value) - whole;
    double rounded = part > 0.5 ? whole + 1 : whole;
    // An exact half starts out rounded down and goes up only from an odd whole: 3.5 has whole 3
    // and becomes 4, while 2.5 has whole 2 and stays 2. Comparing with != 0 also covers negative
    // odd wholes, where fmod gives -1, so -0.5 becomes 0.
    if (part == 0.5 && std::fmod(whole, 2.0) != 0) rounded = whole + 1;
    return int(rounded);
}

void PFM_RateDialog::buttonSound() {
    if (PFM_SFXController* sound = PFM_SFXController::Instance()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

// Can be called again on the same view: each listener of this dialog is removed before it is
// added, so handlers do not stack up.
void PFM_RateDialog::Init() {
    if (engine::ui::Slider* slider = ratingSlider.get()) {
        slider->onValueChanged.remove(static_cast<const void*>(this));
        slider->onValueChanged.add([this](float v) { OnRatingValueChanged(v); }, this);
    }
    auto bind = [this](const engine::WeakRef<engine::ui::Button>& button, void (PFM_RateDialog::*op)()) {
        if (engine::ui::Button* b = button.get()) {
            // Repeats until unbind reports that nothing was removed, which clears more than one
            // earlier binding.
            while (b->unbind(this)) {
            }
            b->onClick.add(
                [this, op] {
                    buttonSound();
                    (this->*op)();
                },
                static_cast<const void*>(static_cast<const engine::Component*>(this)));
        }
    };
    bind(submitratingButton, &PFM_RateDialog::SubmitRating);
    bind(submitFeedbackButton, &PFM_RateDialog::SubmitFeedback);
    bind(closeRateButton, &PFM_RateDialog::DeclineRating);
    bind(closeFeedbackButton, &PFM_RateDialog::CloseFeedbackDialog);
    bind(skipFeedbackButton, &PFM_RateDialog::SkipFeedback);
    if (engine::ui::InputField* field = reviewInputField.get()) {
        field->onValueChanged.remove(static_cast<const void*>(this));
        field->onValueChanged.add([this](const std::string& t) { OnFeedbackValueChanged(t); }, this);
    }
    // Passes the slider's present value through the handler once, so that currentRating and the
    // stars match it before the player moves anything.
    if (engine::ui::Slider* slider = ratingSlider.get()) OnRatingValueChanged(slider->value());
    setShown(bgPanel, false);
    setShown(ratingPanel, false);
    setShown(feedbackPanel, false);
    setShown(loaderObject, false);
    if (engine::ui::Button* b = rateButton.get()) b->object().setActive(false);

    // The id is made once and then read back from the preferences, so later runs send the same
    // userid header.
    if (!Preferences::hasKey(RateSystem::kUserIdKey)) {
        Preferences::setString(RateSystem::kUserIdKey, RateSystem::GenerateRandomUserId());
        Preferences::save();
    }
    userId = Preferences::getString(RateSystem::kUserIdKey);
}

void PFM_RateDialog::OnRatingValueChanged(float value) {
    currentRating = RoundStars(value);
    UpdateStars(currentRating);
}

// Star i is filled when i is below the rating: a rating of 3 fills stars 0, 1 and 2. The look is
// copied from the two template images; when the needed template is missing, the star keeps its
// look.
void PFM_RateDialog::UpdateStars(int rating) {
    const engine::ui::Image* filled = filledStar.get();
    const engine::ui::Image* empty = defaultStar.get();
    for (std::size_t i = 0; i < starImages.size(); ++i) {
        engine::ui::Image* star = starImages[i].get();
        const engine::ui::Image* look = int(i) < rating ? filled : empty;
        if (!star || !look) continue;
        star->setColor(look->color());
        star->setSprite(look->sprite());
    }
}

void PFM_RateDialog::ShowRateDialog() {
    // A new dialog asks afresh, whatever the last one ended with.
    skipFeedback = false;
    // Marks a new dialog. An answer to a submission from an earlier one will see a different
    // number and leave this one open.
    ++m_opened;
    currentRating = Preferences::getInt(RateSystem::kRatingKey, 0);
    clearedIfFilled(reviewInputField.get());
    // The slider is set without notifying, so the stars have to be updated by hand on the next
    // line.
    if (engine::ui::Slider* slider = ratingSlider.get()) slider->setValueWithoutNotify(float(currentRating));
    UpdateStars(currentRating);
    setShown(loaderObject, false);
    setShown(bgPanel, true);
    setShown(ratingPanel, true);
    setShown(feedbackPanel, false);
    EventsManager::GenericDesignEvent("rateus_open");
}

void PFM_RateDialog::ShowFeedbackDialog(bool skip) {
    skipFeedback = false;
    ++m_opened;
    // Sending stays disabled until OnFeedbackValueChanged reports some text.
    if (engine::ui::Button* b = submitFeedbackButton.get()) b->setInteractable(false);
    setShown(loaderObject, false);
    setShown(bgPanel, true);
    setShown(ratingPanel, false);
    setShown(feedbackPanel, true);
    // Remembered for SkipFeedback: when true, skipping just closes the dialog and sends no rating.
    skipRating = skip;
    EventsManager::GenericDesignEvent("feedback_open");
}

void PFM_RateDialog::OnFeedbackValueChanged(const std::string& text) {
    // Anything but an empty string counts, a single space included.
    if (engine::ui::Button* b = submitFeedbackButton.get()) b->setInteractable(!text.empty());
}

void PFM_RateDialog::SubmitRating() {
    log("Current Rating: " + std::to_string(currentRating), SharedUtils::MessageTypes::Info);
    if (currentRating < 4) {
        // Closing has to come first, because it hides the background that the feedback panel then
        // shows again. In the other order the panel would stand without it.
        CloseRateDialog();
        ShowFeedbackDialog(false);
    } else {
        skipFeedback = true;
        SubmitFeedback();
    }
    EventsManager::GenericDesignEvent("rateus_submited");
    // Raised for high and low ratings alike, and without waiting for the service to accept
    // anything.
    RateSystem::OnRatingSubmitted.invoke(currentRating);
}

void PFM_RateDialog::DeclineRating() {
    CloseRateDialog();
    RateSystem::OnRatingDeclined.invoke();
}

// The background is shown with either panel, so it stands for the whole dialog. activeInHierarchy
// also takes hidden parents into account.
bool PFM_RateDialog::IsShowing() const {
    const engine::SceneObject* bg = bgPanel.get();
    return bg && bg->activeInHierarchy();
}

// The loader is tested first because the feedback panel stays open beneath it while sending. A
// rating sent alone has already closed both panels, so Back finds nothing to do then.
void PFM_RateDialog::Back() {
    auto shown = [](const engine::WeakRef<engine::SceneObject>& o) { return o.get() && o->activeSelf(); };
    if (shown(loaderObject)) return;
    if (shown(feedbackPanel)) {
        CloseFeedbackDialog();
    } else if (shown(ratingPanel)) {
        DeclineRating();
    }
}

void PFM_RateDialog::SkipFeedback() {
    // The stars go out alone only if they differ from the last accepted rating: with 2 stored,
    // choosing 2 again merely closes, while choosing 3 is sent.
    if (!skipRating && currentRating != Preferences::getInt(RateSystem::kRatingKey, 0)) {
        skipFeedback = true;
        SubmitFeedback();
    } else {
        CloseRateDialog();
        CloseFeedbackDialog();
    }
}

void PFM_RateDialog::SubmitFeedback() {
    if (m_sending) {
        log("A rating is already being sent; this submission is ignored.", SharedUtils::MessageTypes::Warning);
        return;
    }
    const engine::ui::InputField* field = reviewInputField.get();
    log("Submitting Rating: " + std::to_string(currentRating) + " Feedback: " + (field ? field->text() : ""),
        SharedUtils::MessageTypes::Info);
    startRoutine(SubmitFeedbackRoutine(skipFeedback));
}

engine::Routine PFM_RateDialog::SubmitFeedbackRoutine(bool ratingOnly) {
    m_sending = true;
    // The destructor clears the flag on every way out of the coroutine, early returns and
    // exceptions included. Without it one failed submission could block all later ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_sending};

    // Closing also empties the review field, and it happens before the text is read below, so a
    // rating sent alone carries an empty review.
    if (ratingOnly) {
        closeBoth();
    } else {
        setShown(loaderObject, true);
    }
    // An id of -1 means that the project has none, so no request is made. An open feedback panel
    // stays open with its text, ready for another attempt.
    if (PFMSettings::GetProjectID() == -1) {
        log("Project Id hasn't been assigned. Please sync this project !", SharedUtils::MessageTypes::Error);
        setShown(loaderObject, false);
        NotificationSystem::ShowToast(kFailedToast, NotificationType::Error, NotificationPosition::Bottom);
        co_return;
    }

    const engine::ui::InputField* field = reviewInputField.get();
    // Rating, dialog number and text are copied before the wait, since the player may open a new
    // dialog or move the slider before the answer comes.
    const int rating = currentRating;
    const int opened = m_opened;
    const std::string text = field ? field->text() : std::string();
    // If rating 2 with "slow" gets no confirmation, sending the same pair again keeps its id;
    // rating 3 with "slow" draws a new one.
    if (m_unconfirmed.requestId.empty() || m_unconfirmed.rating != rating || m_unconfirmed.text != text) {
        m_unconfirmed = {RateSystem::GenerateRandomUserId(), rating, text};
    }
    engine::HttpRequest request =
        ProjectServiceRequest("POST", shared::SharedConstants::ADD_REVIEW, PFMSettings::GetProjectID());
    request.addField("rating", std::to_string(rating))
        .addField("review", text)
        .addHeader("userid", userId)
        .addHeader("Idempotency-Key", m_unconfirmed.requestId);
    engine::HttpResponse response = co_await engine::WaitForResponse(engine::HttpClient::get().send(request));

    if (response.succeeded()) {
        // Forgetting the confirmed request gives a later review with the same rating and text an
        // id of its own.
        m_unconfirmed = {};
        RateSystem::OnFeedbackSubmitted.invoke();
        NotificationSystem::ShowToast(ratingOnly ? "Thank you for your rating." : "Thank you for your feedback.",
                                      NotificationType::Info, NotificationPosition::Bottom);
        // Stored only after acceptance, because ShowRateDialog starts from this value and
        // SkipFeedback compares against it.
        Preferences::setInt(RateSystem::kRatingKey, rating);
        Preferences::save();
        log("Feedback submitted successfully", SharedUtils::MessageTypes::Info);
        EventsManager::GenericDesignEvent("feedback_submitted");
        // A dialog the player opened while this was on its way stays open.
        if (opened == m_opened) closeBoth();
        co_return;
    }
    log("Error while submitting feedback: " + response.error, SharedUtils::MessageTypes::Error);
    if (opened == m_opened) closeBoth();
    NotificationSystem::ShowToast(kFailedToast, NotificationType::Error, NotificationPosition::Bottom);
}

// Both operations work on a hidden panel too, so the caller need not know which one is open. Each
// sends its own close event.
void PFM_RateDialog::closeBoth() {
    CloseRateDialog();
    CloseFeedbackDialog();
}

void PFM_RateDialog::CloseRateDialog() {
    setShown(loaderObject, false);
    setShown(ratingPanel, false);
    setShown(bgPanel, false);
    EventsManager::GenericDesignEvent("rateus_close");
}

// Unlike CloseRateDialog, this also empties the review field, so the next feedback panel does not
// open with old text.
void PFM_RateDialog::CloseFeedbackDialog() {
    setShown(loaderObject, false);
    setShown(feedbackPanel, false);
    setShown(bgPanel, false);
    clearedIfFilled(reviewInputField.get());
    EventsManager::GenericDesignEvent("feedback_close");
}

} // namespace shell
