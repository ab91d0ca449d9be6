/*
 * Switches the running service through its fault profiles and checks what an HTTP client sees
 * under each. A profile starts as text, goes through FaultProfile::parse and is handed to the
 * service by setFault(), after which requests are sent with the fixture's helpers. The store is
 * read as well, because the faults differ in whether a request still takes effect. One plain test
 * covers the parser alone.
 */
#include "ServiceFixture.h"

#include "project-service/FaultProfile.h"
#include "shared/ProjectRecord.h"

#include <chrono>

using namespace pstest;
using project_service::FaultKind;
using project_service::FaultProfile;

TEST(FaultProfileTest, ParsesEveryProfileAndRefusesBadOnes) {
    struct Case {
        const char* text;
        bool ok;
        FaultKind kind;
        std::string describe;
    };
    // A bare name takes a default: status 500, 3000 for slow, and 33554432 (32 * 1024 * 1024) for
    // oversized. Refused are a status that is no error, a value that is no plain number, a value
    // for a profile that takes none, other capitals and empty text.
    const Case cases[] = {
        {"none", true, FaultKind::None, "none"},
        {"down", true, FaultKind::Down, "down"},
        {"error", true, FaultKind::Error, "error:500"},
        {"error:503", true, FaultKind::Error, "error:503"},
        {"slow", true, FaultKind::Slow, "slow:3000"},
        {"slow:250", true, FaultKind::Slow, "slow:250"},
        {"cut", true, FaultKind::Cut, "cut"},
        {"garbage", true, FaultKind::Garbage, "garbage"},
        {"oversized", true, FaultKind::Oversized, "oversized:33554432"},
        {"oversized:1000", true, FaultKind::Oversized, "oversized:1000"},
        {"error:200", false, FaultKind::None, ""},
        {"error:5xx", false, FaultKind::None, ""},
        {"slow:-1", false, FaultKind::None, ""},
        {"cut:5", false, FaultKind::None, ""},
        {"Down", false, FaultKind::None, ""},
        {"", false, FaultKind::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = FaultProfile::parse(c.text);
        ASSERT_EQ(bool(p), c.ok);
        // Refused texts have nothing further to compare; their kind and describe entries are
        // placeholders.
        if (!p) continue;
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->describe(), c.describe);
        // describe() must give text that parses back to the same profile: "error" becomes
        // "error:500", which describes itself as "error:500" again.
        EXPECT_EQ(FaultProfile::parse(p->describe())->describe(), c.describe);
    }
}

class FaultTest : public StoreTest {
protected:
    // Dereferences the parse result unchecked, so pass only texts that parse() accepts.
    void setFault(const char* text) { service->setFault(*FaultProfile::parse(text)); }
    std::size_t storedReviewCount() { return storedReviews().size(); }
};
PSTEST_FOR_EACH_STORE(FaultTest);

TEST_P(FaultTest, DownRefusesConnectionsOnTheSamePortUntilItComesBack) {
    const std::string base = service->baseUrl();
    setFault("down");
    EXPECT_EQ(service->baseUrl(), base);
    auto refused = getRecord();
    ASSERT_FALSE(refused);
    // Connection, not Read: the port refuses outright instead of accepting and then dropping the
    // client.
    EXPECT_EQ(refused.error(), httplib::Error::Connection);

    setFault("none");
    auto back = getRecord();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(service->baseUrl(), base);
}

TEST_P(FaultTest, AServiceStartedDownHoldsItsPortClosed) {
    project_service::ServiceOptions options;
    options.fault.kind = FaultKind::Down;
    startService(options);
    // The port number is already settled although nothing answers on it, so the same service can
    // be reached there once the fault is lifted.
    EXPECT_GT(service->port(), 0);
    EXPECT_FALSE(getRecord());
    setFault("none");
    EXPECT_EQ(getRecord()->status, 200);
}

TEST_P(FaultTest, ErrorStatusAnswersEveryRequestUnprocessed) {
    setFault("error");
    auto res = getRecord();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    shared::ErrorResponse error;
    // The body is still a well-formed error answer; only garbage and cut damage the body.
    EXPECT_TRUE(shared::ReadErrorResponse(res->body, error));

    setFault("error:503");
    EXPECT_EQ(getRecord()->status, 503);
    EXPECT_EQ(postReview("rating=4&review=x")->status, 503);
    EXPECT_EQ(client()->Get("/videos/marble-rush.mp4")->status, 503);
    // The review posted above got 503 and left no trace, so this fault answers in place of the
    // handler.
    EXPECT_EQ(storedReviewCount(), 0u);
}

TEST_P(FaultTest, SlowAnswersLateSoShortTimeOutsFail) {
    setFault("slow:1500");
    auto impatient = client();
    // Seconds and microseconds: 0.2 s, well below the 1.5 s delay.
    impatient->set_read_timeout(0, 200'000);
    auto timedOut = impatient->Get(("/pfm/project" + query()).c_str(), {{"signature", kSignature}});
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error(), httplib::Error::Read);

    const auto before = std::chrono::steady_clock::now();
    auto late = getRecord();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
    // Only a lower bound, since a busy machine may add any amount of time.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1500));
}

TEST_P(FaultTest, CutBodiesEndShortOfTheirLength) {
    setFault("cut");
    auto res = getRecord();
    // The client sees the connection drop before the announced length.
    EXPECT_FALSE(res);
    // A served file is cut just like the JSON record.
    EXPECT_FALSE(client()->Get("/videos/marble-rush.mp4"));
}

TEST_P(FaultTest, GarbageBodiesAreNoRecord) {
    setFault("garbage");
    auto res = getRecord();
    ASSERT_TRUE(res);
    // The status stays 200, so a client can notice this fault only by reading the body.
    EXPECT_EQ(res->status, 200);
    shared::Project project;
    EXPECT_FALSE(shared::ReadProject(res->body, project));
    EXPECT_FALSE(project.ProjectConfig);
}

TEST_P(FaultTest, OversizedBodiesCarryTheRecordPaddedToTheSize) {
    setFault("oversized:3000000");
    auto res = getRecord();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The requested size is that of the whole body, record and padding together.
    EXPECT_EQ(res->body.size(), 3'000'000u);
    EXPECT_EQ(res->get_header_value("Content-Length"), "3000000");
    EXPECT_EQ(res->body.rfind("{\"ProjectConfig\"", 0), 0u);
    // Padded with blanks, it is still the record for a reader without a limit.
    shared::Project project;
    EXPECT_TRUE(shared::ReadProject(res->body, project));
}

TEST_P(FaultTest, ProcessedRequestsStayProcessedWhenOnlyTheAnswerIsDamaged) {
    setFault("garbage");
    EXPECT_EQ(postReview("rating=4&review=x")->status, 200);
    // Unlike under "error", the review is stored: the request is handled first and only its answer
    // is replaced.
    EXPECT_EQ(storedReviewCount(), 1u);
}
