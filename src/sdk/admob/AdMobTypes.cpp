/*
 * Builds the text forms of the AdMob value types and the two computed banner sizes.
 */
#include "sdk/admob/AdMobTypes.h"

namespace sdk::admob {

std::string AdRequest::describe() const {
    std::string out;
    // The map iterates in key order, so npa and ltd both set to 1 give "ltd=1, npa=1" however they
    // were inserted.
    for (const auto& [key, value] : Extras) out += (out.empty() ? "" : ", ") + key + "=" + value;
    return out;
}

AdSize AdSize::mediumRectangle() { return {300, 250, false}; }

AdSize AdSize::anchoredAdaptive(int widthDp) {
    // Phones in landscape get 50 dp for widths up to 468; taller beyond.
    const int height = widthDp <= 468 ? 50 : 90;
    return {widthDp, height, true};
}

std::string AdError::toString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

const char* toString(AppState state) { return state == AppState::Background ? "Background" : "Foreground"; }

} // namespace sdk::admob
