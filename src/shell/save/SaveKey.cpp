#include "shell/save/SaveKey.h"

#include "engine/platform/Log.h"

#include <openssl/evp.h>

#include <string>

namespace shell {

std::uint16_t SaveKeyFor(std::int32_t projectId) {
    const std::int32_t number = projectId == -1 ? kSaveKeyFallbackNumber : projectId ^ kSaveKeyMask;
    const std::string text = std::to_string(number);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length < 4) {
        // Without a digest there is no key; a zero key would store the progress
        // unscrambled but intact, which is better than not storing it.
        engine::Log::error("Save key: SHA-256 is not available");
        return 0;
    }
    std::uint32_t value = std::uint32_t(digest[0]) | std::uint32_t(digest[1]) << 8 | std::uint32_t(digest[2]) << 16 |
                          std::uint32_t(digest[3]) << 24;
    // Two's-complement negation of a negative value; 0x80000000 maps to itself.
    if (value & 0x80000000u) value = ~value + 1u;
    return std::uint16_t(value & 0xFFFFu);
}

} // namespace shell
