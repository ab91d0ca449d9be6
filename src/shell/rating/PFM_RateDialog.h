#pragma once
// The star rating and written-feedback dialog, surviving scene loads. A
// rating of 4 or more is sent to the project service at once; a lower one
// opens the feedback panel. One submission is in flight at a time; whatever
// ends it other than the service's acceptance hides the loader and shows the
// failure toast, and leaves the stored rating as it was, so it can be
// repeated.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/WeakRef.h"
#include "shared/SingletonPersistent.h"

namespace engine::ui {
class Button;
class Image;
class InputField;
class Slider;
} // namespace engine::ui

namespace shell {

class PFM_RateDialog final : public shared::SingletonPersistent<PFM_RateDialog> {
public:
    // The view's parts, set by the view template.
    engine::WeakRef<engine::SceneObject> ratingPanel;
    engine::WeakRef<engine::SceneObject> bgPanel;
    engine::WeakRef<engine::ui::Slider> ratingSlider;
    engine::WeakRef<engine::ui::Image> defaultStar;
    engine::WeakRef<engine::ui::Image> filledStar;
    engine::WeakRef<engine::ui::Button> submitratingButton;
    engine::WeakRef<engine::ui::Button> closeRateButton;
    std::vector<engine::WeakRef<engine::ui::Image>> starImages;
    engine::WeakRef<engine::SceneObject> feedbackPanel;
    engine::WeakRef<engine::ui::InputField> reviewInputField;
    engine::WeakRef<engine::SceneObject> loaderObject;
    engine::WeakRef<engine::ui::Button> rateButton;
    engine::WeakRef<engine::ui::Button> submitFeedbackButton;
    engine::WeakRef<engine::ui::Button> skipFeedbackButton;
    engine::WeakRef<engine::ui::Button> closeFeedbackButton;

    void Init();
    void ShowRateDialog();
    void ShowFeedbackDialog(bool skipRating);
    void SubmitRating();
    void SkipFeedback();
    void CloseRateDialog();
    // The rating panel's close button: the panel closes and the player has
    // declined to rate (RateSystem::OnRatingDeclined).
    void DeclineRating();
    // Back (Escape, gamepad B): the open panel closes as its close button
    // would; nothing while a submission is being sent.
    void Back();
    bool IsShowing() const;

    int CurrentRating() const { return currentRating; }
    const std::string& UserId() const { return userId; }
    bool IsSending() const { return m_sending; }

    // Whole stars, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    static int RoundStars(float value);

private:
    void OnRatingValueChanged(float value);
    void OnFeedbackValueChanged(const std::string& text);
    void UpdateStars(int rating);
    void SubmitFeedback();
    engine::Routine SubmitFeedbackRoutine(bool ratingOnly);
    void CloseFeedbackDialog();
    void closeBoth();
    void buttonSound();

    int currentRating = 0;
    std::string userId;
    bool skipFeedback = false;
    bool skipRating = false;
    bool m_sending = false;
    int m_opened = 0; // dialogs shown so far
    // The request id of the last submission the service did not confirm,
    // with what it sent: the same rating and text sent again go under the
    // same id, so a review whose answer was lost is stored once.
    struct Unconfirmed {
        std::string requestId;
        int rating = 0;
        std::string text;
    } m_unconfirmed;
};

} // namespace shell
