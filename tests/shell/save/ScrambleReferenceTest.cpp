// Reads the game's save files with a second implementation written from the
// documented format alone: key from SHA-256 of the masked project id (or the
// fallback number), each UTF-16 unit XOR the key, generalised UTF-8 on disk.
// If this breaks, files written by earlier builds no longer load.

#include "SaveFixture.h"

#include "shell/save/SaveKey.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace savetest {
namespace {

// The documented constants, spelled out: the test must not follow a change in the code.
constexpr std::int32_t kDocumentedFallback = 7541009;
constexpr std::int32_t kDocumentedMask = 0x5C;

std::int32_t digestInt(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | md[i];
    return std::int32_t(v);
}

std::uint16_t referenceKey(std::int32_t projectId) {
    const std::int64_t number = projectId == -1 ? kDocumentedFallback : (projectId ^ kDocumentedMask);
    std::int64_t value = digestInt(std::to_string(number));
    if (value < 0 && value != INT32_MIN) value = -value;
    return std::uint16_t(std::uint64_t(value) & 0xFFFF);
}

// Bytes to UTF-16 units, three-byte surrogates included; nothing is validated.
std::u16string referenceUnits(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = bytes[i];
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        if (cp >= 0x10000) {
            units += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += char16_t(cp);
        }
        i += std::size_t(len);
    }
    return units;
}

// The stored file back to its JSON text (ASCII plus BMP text is all the records hold).
std::string referenceRead(const std::string& bytes, std::uint16_t key) {
    std::u16string units = referenceUnits(bytes);
    std::string out;
    for (char16_t& u : units) {
        const std::uint32_t c = char16_t(u ^ key);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A project id whose key turns ASCII into surrogate units (high byte 0xD8-0xDF).
std::int32_t idWithSurrogateKey(std::uint8_t lowestHighByte) {
    for (std::int32_t id = 0;; ++id) {
        const std::uint8_t high = referenceKey(id) >> 8;
        if (high >= lowestHighByte && high < lowestHighByte + 4) return id;
    }
}

using ScrambleReferenceTest = SaveFixture;

TEST(ScrambleReference, DigestMatchesTheKnownValue) { EXPECT_EQ(digestInt("12345"), 440898649); }

TEST(ScrambleReference, CodeKeepsTheDocumentedConstants) {
    EXPECT_EQ(shell::kSaveKeyFallbackNumber, kDocumentedFallback);
    EXPECT_EQ(shell::kSaveKeyMask, kDocumentedMask);
}

TEST_F(ScrambleReferenceTest, ReadsTheFilesTheGameWrites) {
    const std::int32_t ids[] = {4217, -1, 0, 1, INT32_MAX, INT32_MIN, -2, idWithSurrogateKey(0xD8),
                                idWithSurrogateKey(0xDC)};
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        shared::SharedUtils::ProjectID = id;
        EXPECT_EQ(shell::PFM_SaveSystem::GetIntegerValue(), referenceKey(id));
        data().Coins = 100 + id % 1000;
        data().PlayersData = {shell::PlayerData(true), shell::PlayerData(false)};
        ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
        EXPECT_EQ(referenceRead(fileBytes(savePath()), referenceKey(id)), shell::PFM_SaveSystem::ToJson(data()));
    }
}

TEST_F(ScrambleReferenceTest, FirstLaunchFileHoldsTheDefaultRecord) {
    shell::PFM_SaveSystem::LoadProgress();
    EXPECT_EQ(referenceRead(fileBytes(savePath()), referenceKey(4217)), kDefaultJson);
}

TEST_F(ScrambleReferenceTest, SurrogateKeyFilesAreGeneralisedUtf8AndReadBackExactly) {
    for (std::uint8_t high : {std::uint8_t(0xD8), std::uint8_t(0xDC)}) {
        SCOPED_TRACE(int(high));
        shared::SharedUtils::ProjectID = idWithSurrogateKey(high);
        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
        data().Coins = 31337;
        // Non-ASCII text makes some scrambled units pair up as well.
        data().hashOfSaveData = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x96";
        ASSERT_TRUE(shell::PFM_SaveSystem::SaveProgress());
        const std::string bytes = fileBytes(savePath());
        // The opening brace alone is a lone surrogate: ED A0-BF xx.
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xED);
        EXPECT_GE(static_cast<unsigned char>(bytes[1]), 0xA0);
        const std::string written = shell::PFM_SaveSystem::ToJson(data());

        shell::SaveData::Instance = std::make_shared<shell::SaveData>();
        shell::PFM_SaveSystem::LoadProgress();
        EXPECT_EQ(shell::PFM_SaveSystem::ToJson(data()), written);
        EXPECT_EQ(data().hashOfSaveData, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x96");
        EXPECT_FALSE(engine::Files::exists(savePath().string() + ".corrupt"));
    }
}

} // namespace
} // namespace savetest
