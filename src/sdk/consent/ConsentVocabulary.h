#pragma once
// What the stand-in consent platform shows and records: the framework's
// purposes, its own short vendor list, and its identity in the strings.

#include <array>
#include <string_view>

namespace sdk::consent {

// A stand-in has no registered CMP id; these are our own small numbers.
inline constexpr int kCmpId = 300;
inline constexpr int kCmpVersion = 1;
inline constexpr int kVendorListVersion = 1;
inline constexpr int kPolicyVersion = 4;

struct Purpose {
    int Id;
    std::string_view Name;
    // May rest on legitimate interest instead of consent.
    bool AllowsLegitimateInterest;
};

// The framework's purposes (TCF v2.2).
inline constexpr std::array<Purpose, 11> kPurposes{{
    {1, "Store and/or access information on a device", false},
    {2, "Use limited data to select advertising", true},
    {3, "Create profiles for personalised advertising", false},
    {4, "Use profiles to select personalised advertising", false},
    {5, "Create profiles to personalise content", false},
    {6, "Use profiles to select personalised content", false},
    {7, "Measure advertising performance", true},
    {8, "Measure content performance", true},
    {9, "Understand audiences through statistics or combinations of data", true},
    {10, "Develop and improve services", true},
    {11, "Use limited data to select content", true},
}};

struct Vendor {
    int Id;
    std::string_view Name;
};

// The services this game works with, as the form lists them.
inline constexpr std::array<Vendor, 3> kVendors{{
    {1, "IronSource (ad mediation)"},
    {28, "GameAnalytics (game analytics)"},
    {755, "AdMob (advertising)"},
}};

// Ad partners outside the framework, for the additional-consent string.
inline constexpr std::array<int, 2> kAdditionalVendors{{89, 2072}};

} // namespace sdk::consent
