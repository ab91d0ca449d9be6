#include "engine/json/JsonFloat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::json {

double roundTripDouble(float value) {
    if (!std::isfinite(value)) return double(value);
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = double(value);
    if (ec == std::errc()) std::from_chars(buffer, end, out);
    return out;
}

bool toFloat(double value, float& out) {
    // Up to half a float step above the largest float still rounds down to it
    // (the tie goes to infinity, as the largest float's last bit is odd).
    constexpr double kLimit = double(std::numeric_limits<float>::max()) + 0x1p103;
    if (std::isfinite(value) && std::fabs(value) >= kLimit) return false;
    out = float(value);
    return true;
}

} // namespace engine::json
