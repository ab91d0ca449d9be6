/*
 * Posts reviews to /review/add and checks what then lies in the store, once for each kind of store
 * the suite is set up with. A test builds a body with form(), sends it with postReview and reads
 * the store back through stored(), where reviews appear in the order they were accepted. Tests of
 * refusals check the status and that nothing was stored. Two tests also run printReviews on the
 * same store while the service is up.
 */
#include "ServiceFixture.h"

#include "project-service/ServiceCommands.h"

#include <sstream>

using namespace pstest;

namespace {

// Both values are percent-encoded, so characters such as "&" or "=" stay inside their field. Tests
// that need a missing, repeated or specially encoded field write the body out by hand.
std::string form(const std::string& rating, const std::string& review) {
    return "rating=" + httplib::detail::encode_query_param(rating) +
           "&review=" + httplib::detail::encode_query_param(review);
}

} // namespace

class ReviewTest : public StoreTest {
protected:
    // Each call reads the store anew, so a result taken before a post does not show that post.
    std::vector<project_service::Review> stored() { return storedReviews(); }
};
PSTEST_FOR_EACH_STORE(ReviewTest);

TEST_P(ReviewTest, AReviewIsStoredWithItsTextIntact) {
    // The text holds the characters that have a meaning in a form body (&, =, +, %), a line break,
    // and UTF-8 characters of two, three and four bytes.
    const std::string text = "Great & fun = 100% + more\nSecond line: \xC3\xBC\xC3\xB1\xC3\xAF \xE2\x98\x85 \xF0\x9F\x8E\xAF";
    // The version is encoded in the query and must be stored decoded: "1.0%20beta%26x" becomes
    // "1.0 beta&x". The query therefore has to be split at "&" before it is decoded.
    auto res = postReview(form("3", text), "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4f", query(kProjectId, "Apple", "1.0%20beta%26x"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;

    const auto reviews = stored();
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0].text, text);
    EXPECT_EQ(reviews[0].rating, 3);
    EXPECT_EQ(reviews[0].projectId, kProjectId);
    EXPECT_EQ(reviews[0].platform, "Apple");
    EXPECT_EQ(reviews[0].version, "1.0 beta&x");
    EXPECT_EQ(reviews[0].userId, "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4f");
    // Only the length of the time is checked, as its value differs from run to run.
    EXPECT_EQ(reviews[0].receivedAt.size(), 20u);

    std::ostringstream listing;
    EXPECT_EQ(project_service::printReviews({database, scratch.path() / "store"}, listing), 0);
    const std::string lines = listing.str();
    // In the raw string \n is a backslash and an n: the listing has to escape the line break in
    // the text.
    EXPECT_NE(lines.find(R"("review":"Great & fun = 100% + more\nSecond line: )"), std::string::npos) << lines;
    // One review takes one line, which holds only because line breaks inside the text are escaped.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}

TEST_P(ReviewTest, ReviewsSurviveARestartOfTheService) {
    ASSERT_EQ(postReview(form("5", ""))->status, 200);
    // The second service starts on the store the first one left, and its review must come after
    // the earlier one and not replace it.
    service->stop();
    startService();
    ASSERT_EQ(postReview(form("1", "meh"))->status, 200);
    const auto reviews = stored();
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].rating, 5);
    // An empty review text is accepted and kept as empty.
    EXPECT_EQ(reviews[0].text, "");
    EXPECT_EQ(reviews[1].text, "meh");
}

TEST_P(ReviewTest, BadSubmissionsAreRefusedAndNothingIsStored) {
    const std::string user = "u0123456789abcdefABCDEF012345678";
    struct Case {
        const char* what;
        std::string body;
        std::string userId;
        std::string query;
        std::string signature;
        int status;
    };
    // Each row spoils one thing and keeps the rest valid, so the status can be put down to that
    // one fault. In "caf\xE9" the last byte opens a three-byte UTF-8 sequence that never
    // continues. "%00" decodes to a NUL, which is refused although it is valid UTF-8.
    const Case cases[] = {
        {"no signature", form("4", "x"), user, query(), "", 401},
        {"wrong signature", form("4", "x"), user, query(), "nope", 401},
        {"unknown project", form("4", "x"), user, query(1), kSignature, 404},
        {"bad query", form("4", "x"), user, "?pid=4217&platform=Google", kSignature, 400},
        {"no userid", form("4", "x"), "", query(), kSignature, 400},
        {"userid too long", form("4", "x"), std::string(65, 'a'), query(), kSignature, 400},
        {"userid with a space", form("4", "x"), "a b", query(), kSignature, 400},
        {"rating 6", form("6", "x"), user, query(), kSignature, 400},
        {"rating -1", form("-1", "x"), user, query(), kSignature, 400},
        {"rating 3x", form("3x", "x"), user, query(), kSignature, 400},
        {"rating empty", form("", "x"), user, query(), kSignature, 400},
        {"no rating", "review=x", user, query(), kSignature, 400},
        {"no review", "rating=2", user, query(), kSignature, 400},
        {"rating twice", "rating=2&rating=5&review=x", user, query(), kSignature, 400},
        {"review too long", form("2", std::string(4001, 'r')), user, query(), kSignature, 400},
        {"review not UTF-8", form("2", "caf\xE9"), user, query(), kSignature, 400},
        {"review with a NUL", "rating=2&review=a%00b", user, query(), kSignature, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto res = postReview(c.body, c.userId, c.query, c.signature);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
    // Looked at once after all rows, so a single bad submission that slipped into the store is
    // enough to fail.
    EXPECT_TRUE(stored().empty());

    // The limits themselves are allowed.
    EXPECT_EQ(postReview(form("0", std::string(4000, 'r')), std::string(64, 'a'))->status, 200);
    // 3997 letters and a three-byte character make exactly 4000 bytes, so a character of several
    // bytes may end right at the limit.
    EXPECT_EQ(postReview(form("5", std::string(3997, 'x') + "\xE2\x82\xAC"))->status, 200);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_P(ReviewTest, FormFieldsCannotStandInForTheQueryNorAJsonBodyForAForm) {
    // A body field named like a query key must not change the project it goes to.
    auto res = postReview(form("4", "x") + "&pid=1", "u1", query(kProjectId, "Amazon"));
    // Project 1 is unknown to the service, so had the body's pid counted, this would be a 404.
    ASSERT_EQ(res->status, 200);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].projectId, kProjectId);
    EXPECT_EQ(stored()[0].platform, "Amazon");

    httplib::Headers headers{{"signature", kSignature}, {"userid", "u1"}};
    // The JSON carries a valid rating and text, so only its being no form can be the reason for
    // the 400.
    auto json = client()->Post(("/review/add" + query()).c_str(), headers, R"({"rating":4,"review":"x"})",
                               "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 400);
}

TEST_P(ReviewTest, BodiesPastTheLimitAreRefusedBeforeTheyAreRead) {
    // 2u << 20 is 2 MiB of text, well above the service's limit for a body.
    auto res = postReview(form("4", std::string(2u << 20, 'x')));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    EXPECT_TRUE(stored().empty());
}

TEST_P(ReviewTest, CompressedBodiesAreRefusedUnread) {
    // httplib would inflate them without bound before the handler saw them.
    httplib::Headers headers{{"signature", kSignature}, {"userid", "u1"}, {"Content-Encoding", "gzip"}};
    // The length 4 is passed because the last byte is a NUL, which would end a plain C string
    // early. These bytes are only the beginning of a gzip stream, so the refusal must rest on the
    // header and not on a failed attempt to inflate.
    auto res = client()->Post(("/review/add" + query()).c_str(), headers, std::string("\x1f\x8b\x08\x00", 4),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 415);
    EXPECT_TRUE(stored().empty());
    // The service still answers.
    EXPECT_EQ(postReview(form("4", "x"))->status, 200);
}

// A client that lost the answer sends the same request id again: stored once,
// answered alike. Ids are the user's own: another user's same id is theirs.
TEST_P(ReviewTest, ARetriedRequestIdIsStoredOnce) {
    // nullopt sends no Idempotency-Key at all, while an empty string sends the header without a
    // value. The service accepts the first and refuses the second.
    const auto post = [&](const std::string& user, std::optional<std::string> requestId) {
        httplib::Headers headers{{"signature", kSignature}, {"userid", user}};
        if (requestId) headers.emplace("Idempotency-Key", *requestId);
        return client()->Post(("/review/add" + query()).c_str(), headers, form("4", "again"),
                              "application/x-www-form-urlencoded");
    };
    for (int i = 0; i < 3; ++i) {
        auto res = post("u1", "Zq81kLm0");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
        // A repeat gets the same message as the first post, so a client cannot tell, and need not
        // care, whether its earlier try went through.
        EXPECT_NE(res->body.find("Review added"), std::string::npos);
    }
    EXPECT_EQ(post("u2", "Zq81kLm0")->status, 200);
    EXPECT_EQ(post("u1", std::nullopt)->status, 200); // older clients send none
    EXPECT_EQ(post("u1", std::nullopt)->status, 200);
    // Empty, one above 64 characters, a space and a slash: an id that breaks the rules is refused
    // and not treated as absent.
    for (const std::string bad : {std::string(""), std::string(65, 'r'), std::string("r 1"), std::string("r/1")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(post("u1", bad)->status, 400);
    }
    // Two different keys leave it open which one counts, so the request is refused and not settled
    // by picking one.
    httplib::Headers twice{{"signature", kSignature}, {"userid", "u1"}, {"Idempotency-Key", "a"}, {"Idempotency-Key", "b"}};
    EXPECT_EQ(client()->Post(("/review/add" + query()).c_str(), twice, form("4", "x"), "application/x-www-form-urlencoded")
                  ->status,
              400);

    const auto reviews = stored();
    // Three posts of u1 under one id make one review, u2 adds one, and the two without an id add
    // one each, though their content is the same. The refused posts add none.
    ASSERT_EQ(reviews.size(), 4u);
    EXPECT_EQ(reviews[0].requestId, "Zq81kLm0");
    EXPECT_EQ(reviews[0].userId, "u1");
    EXPECT_EQ(reviews[1].userId, "u2");
    // A review sent without an id is stored with an empty one, and such reviews are not taken for
    // repeats of each other.
    EXPECT_EQ(reviews[2].requestId, "");

    std::ostringstream listing;
    EXPECT_EQ(project_service::printReviews({database, scratch.path() / "store"}, listing), 0);
    EXPECT_NE(listing.str().find(R"("request_id":"Zq81kLm0")"), std::string::npos) << listing.str();
}
