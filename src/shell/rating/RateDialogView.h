#pragma once
// The kit's rating dialog views, one per orientation, registered under
// "Prefabs/Rate-Dialog (Landscape)" and "(Portrait)" unless the game has its
// own there. Parts are named for tests and tools:
//   Rate-Dialog/RatingPanel/SubmitRating, …/CloseRate, …/RatingSlider
//   Rate-Dialog/FeedbackPanel/ReviewInput, …/SubmitFeedback, …/SkipFeedback, …/CloseFeedback
//   Rate-Dialog/Loader

namespace shell {

// Above the screens and the faders, under the native dialogs and the toasts.
inline constexpr int kRateDialogSortOrder = 950;

void RegisterRateDialogView();

} // namespace shell
