/*
 * Wraps OpenSSL for two jobs: comparing texts through fixed-size digests, and signing a body with
 * a keyed hash that is returned as text.
 */
#include "project-service/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <array>

namespace project_service {
namespace {

std::array<unsigned char, SHA256_DIGEST_LENGTH> digest(std::string_view text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> out{};
    EVP_Digest(text.data(), text.size(), out.data(), nullptr, EVP_sha256(), nullptr);
    return out;
}

} // namespace

bool constantTimeEquals(std::string_view a, std::string_view b) {
    const auto da = digest(a);
    const auto db = digest(b);
    // CRYPTO_memcmp needs two buffers of one length; the digests are both 32 bytes, whatever the
    // lengths of the texts.
    return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

std::string hmacSha256Base64(std::string_view key, std::string_view body) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
              body.size(), mac, &macLength)) {
        return {};
    }
    // Base64 turns each started group of 3 bytes into 4 characters: a 32-byte MAC gives 4 * ((32 +
    // 2) / 3) = 44. The NUL that EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((macLength + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), mac, int(macLength));
    out.resize(std::size_t(written));
    return out;
}

} // namespace project_service
