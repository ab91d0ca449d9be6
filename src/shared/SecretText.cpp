/*
 * Masks a secret while keeping its length readable.
 */
#include "shared/SecretText.h"

#include <algorithm>

namespace shared {

std::string MaskSecret(std::string_view secret) {
    const std::size_t shown = secret.size() > 8 ? 4 : 0;
    std::string out(secret.substr(0, shown));
    // Nine characters give 4 shown and 5 stars; eight give none shown and 8 stars.
    out.append(std::min<std::size_t>(secret.size() - shown, 8), '*');
    out += " (" + std::to_string(secret.size()) + " characters)";
    return out;
}

} // namespace shared
