/*
 * Checks the string side of requests: escaping and decoding of components, splitting of form data,
 * joining of queries, and hiding of logins in addresses. These are plain calls with literal
 * inputs, so no engine or server is started.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpRequest.h"
#include "engine/net/UrlEscape.h"

namespace {
using namespace engine;

TEST(UrlEscapeTest, EscapesAllButUnreservedAndRoundTrips) {
    EXPECT_EQ(escapeUrlComponent("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(escapeUrlComponent("1.0 beta&x"), "1.0%20beta%26x");
    EXPECT_EQ(escapeUrlComponent("a+b=c/d?e#f%"), "a%2Bb%3Dc%2Fd%3Fe%23f%25");
    EXPECT_EQ(escapeUrlComponent("\xc3\xbc\n"), "%C3%BC%0A");
    // The last sample is given its length because a plain literal would end at the zero byte.
    const std::string samples[] = {"", "plain", "1.0 beta&x", "a&b=c+d\nnext", "\xe2\x82\xac 5", std::string("\0z", 2)};
    for (const auto& s : samples) EXPECT_EQ(unescapeUrlComponent(escapeUrlComponent(s)), s);
}

TEST(UrlEscapeTest, DecodingRejectsBrokenEscapesAndSkipsBrokenPairs) {
    EXPECT_EQ(unescapeUrlComponent("a+b%20c"), "a b c");
    EXPECT_FALSE(unescapeUrlComponent("%").has_value());
    EXPECT_FALSE(unescapeUrlComponent("%4").has_value());
    EXPECT_FALSE(unescapeUrlComponent("%zz").has_value());
    // The empty pair and the broken b are dropped without losing the rest, and c without an equals
    // sign gets an empty value. Pairs are split before decoding, so %3D becomes part of d's value.
    auto fields = decodeForm("a=1&&b=%zz&c&d=x%3Dy");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], std::make_pair(std::string("a"), std::string("1")));
    EXPECT_EQ(fields[1], std::make_pair(std::string("c"), std::string("")));
    EXPECT_EQ(fields[2], std::make_pair(std::string("d"), std::string("x=y")));
}

TEST(UrlEscapeTest, QueryJoinsAnExistingQueryAndDropsAFragment) {
    EXPECT_EQ(HttpRequest::get("http://h/p").addQuery("a", "1").fullUrl(), "http://h/p?a=1");
    EXPECT_EQ(HttpRequest::get("http://h/p?x=0").addQuery("a", "1").fullUrl(), "http://h/p?x=0&a=1");
    // The question mark is already there, so neither a second one nor an ampersand is added.
    EXPECT_EQ(HttpRequest::get("http://h/p?").addQuery("a", "1").fullUrl(), "http://h/p?a=1");
    EXPECT_EQ(HttpRequest::get("http://h/p#top").addQuery("a", "1").fullUrl(), "http://h/p?a=1");
    // With no query to add, the address keeps its fragment.
    EXPECT_EQ(HttpRequest::get("http://h/p#top").fullUrl(), "http://h/p#top");
}

TEST(UrlEscapeTest, AddressesAreShownWithoutTheirLogin) {
    // A login counts only between the scheme and the host, up to the last @ there: a@b@h hides
    // a@b. An @ in a path or query, or in text that does not start with a scheme, is left alone.
    // The log form also drops the query.
    const struct {
        const char* url;
        const char* withoutLogin;
        const char* forLog;
    } cases[] = {
        {"http://u:p@h:1/v.mp4?t=1", "http://***@h:1/v.mp4?t=1", "http://***@h:1/v.mp4"},
        {"https://u@h", "https://***@h", "https://***@h"},
        {"http://h/a@b", "http://h/a@b", "http://h/a@b"},
        {"http://h?to=a@b", "http://h?to=a@b", "http://h"},
        {"http://a@b@h/x", "http://***@h/x", "http://***@h/x"},
        {"team@example.com", "team@example.com", "team@example.com"},
        {"/path://x@y", "/path://x@y", "/path://x@y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutUserInfo(c.url), c.withoutLogin) << c.url;
        EXPECT_EQ(urlForLog(c.url), c.forLog) << c.url;
    }
}

} // namespace
