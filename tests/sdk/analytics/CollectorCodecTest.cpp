/*
 * Checks the helpers that prepare a request for the collector: compression there and back, the
 * signature, Base64 and random ids. The tests are independent and need neither an engine nor a
 * network.
 */
#include "sdk/analytics/CollectorCodec.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace sdk::analytics {
namespace {

TEST(CollectorCodec, GzipRoundTripsAndRejectsDamage) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "{\"category\":\"design\",\"event_id\":\"e" + std::to_string(i) + "\"},";
    const auto packed = Gzip(text);
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->size(), text.size() / 4);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x1f) << "a gzip member, not a zlib stream";
    EXPECT_EQ(static_cast<unsigned char>((*packed)[1]), 0x8b);
    EXPECT_EQ(Gunzip(*packed), text);
    EXPECT_EQ(Gunzip(*Gzip("")), "");
    EXPECT_FALSE(Gunzip(packed->substr(0, packed->size() / 2))) << "cut short";
    EXPECT_FALSE(Gunzip("not gzip at all"));
    // The limit applies to the unpacked size: this text is far longer than 100 bytes.
    EXPECT_FALSE(Gunzip(*packed, 100)) << "past the size limit";
}

TEST(CollectorCodec, AuthorizationIsBase64OfHmacSha256) {
    // RFC 4231, test case 2.
    EXPECT_EQ(Authorization("Jefe", "what do ya want for nothing?"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    // One changed character at the end must change the signature.
    EXPECT_NE(Authorization("Jefe", "what do ya want for nothing!"), Authorization("Jefe", "what do ya want for nothing?"));
    // Two input bytes leave one "=" of padding.
    EXPECT_EQ(Base64("ab"), "YWI=");
}

TEST(CollectorCodec, UuidsAreVersion4AndDistinct) {
    // The fixed 4 is the version digit, and [89ab] covers the four values allowed by the variant
    // bits.
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = RandomUuid();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
} // namespace sdk::analytics
