#pragma once
// The entry to the star rating and feedback dialogs. The dialog is made on
// the first popup from the built-in view "Prefabs/Rate-Dialog (Landscape)"
// or "(Portrait)", by the game's orientation, and kept for the process.

#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace shell {

class RateSystem {
public:
    // The alphabet of user ids.
    static constexpr std::string_view chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::string_view kUserIdKey = "UserId";
    static constexpr std::string_view kRatingKey = "Rating";

    // Its one listener, added by ShowRatePopup, opens the store's rating page.
    static engine::Event<> OnGoodRating;
    // The service accepted a submission.
    static engine::Event<> OnFeedbackSubmitted;
    // The player submitted stars (the rating, 0 to 5), sent or not.
    static engine::Event<int> OnRatingSubmitted;
    // The player closed the rating panel without rating (its close button, or back).
    static engine::Event<> OnRatingDeclined;

    static void ShowRatePopup();
    static void ShowFeedbackPopup();
    static void ShowNativeRatePopup();
    // The store's own review: its in-app prompt on Google and Apple, the
    // rating page on Amazon, nothing on UDP (which has no store of its own).
    static void ShowStoreReview();
    // The rating dialog is on screen (either panel, or sending).
    static bool IsShowing();
    // 32 characters of `chars` from a cryptographic random source.
    static std::string GenerateRandomUserId();

    // The kit's views under both paths, unless the game registered its own.
    static void RegisterRateDialogViews();
    static std::string ViewPath();
};

} // namespace shell
