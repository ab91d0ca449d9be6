#pragma once
// Floats through JSON numbers, which are doubles: written in the float's
// shortest form, read back to the very same float.

namespace engine::json {

// The double nearest to the float's shortest decimal form, so that a JSON
// writer prints 0.1f as 0.1 (not 0.10000000149011612). Non-finite values
// pass through unchanged.
double roundTripDouble(float value);

// The float nearest to `value`; false (and `out` untouched) when that would
// be infinite for a finite `value`. Non-finite values convert as they are.
bool toFloat(double value, float& out);

} // namespace engine::json
