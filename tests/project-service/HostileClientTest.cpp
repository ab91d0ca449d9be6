// Clients that no HTTP library would be: slow senders, hundreds of byte
// ranges, pipelined requests, lengths that are no lengths. The service keeps
// answering everyone else, and refuses each of these at once.
#include "RawClient.h"
#include "ServiceFixture.h"

#include <memory>
#include <vector>

using namespace pstest;
using namespace std::chrono_literals;

namespace {

// `q` brings its own leading "?". Keep-alive is the default so that several requests can share one
// connection; with "close" the server hangs up after its answer, which lets RawClient::receive
// return before its time is up.
std::string recordRequest(const std::string& q, const char* connection = "keep-alive") {
    return "GET /pfm/project" + q + " HTTP/1.1\r\nHost: 127.0.0.1\r\nsignature: " + kSignature +
           "\r\nConnection: " + connection + "\r\n\r\n";
}

// The status codes of the answers in `wire`, in order.
std::vector<int> statuses(const std::string& wire) {
    std::vector<int> out;
    // Nine is the length of "HTTP/1.1 ", so atoi starts at the code: "HTTP/1.1 404 Not Found"
    // gives 404 and parsing stops at the space. No answer at all gives an empty list, which equals
    // none of the expected ones.
    for (auto at = wire.find("HTTP/1.1 "); at != std::string::npos; at = wire.find("HTTP/1.1 ", at + 1)) {
        out.push_back(std::atoi(wire.c_str() + at + 9));
    }
    return out;
}

} // namespace

TEST_F(ServiceTest, SlowHeadersAndSlowBodiesLeaveAProbeAnswered) {
    // RawClient closes its socket when destroyed, so the vector has to hold all 80 slow
    // connections open while the probes run.
    std::vector<std::unique_ptr<RawClient>> attackers;
    for (int i = 0; i < 40; ++i) {
        auto slowHeader = std::make_unique<RawClient>(service->port());
        // The header stops inside a field, without the blank line that would end it, so the server
        // is left waiting for the rest.
        ASSERT_TRUE(slowHeader->send("GET /pfm/project" + query() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-a: "));
        attackers.push_back(std::move(slowHeader));
        auto slowBody = std::make_unique<RawClient>(service->port());
        // Only 8 of the 100000 promised body bytes are sent, which leaves this request unfinished
        // too.
        ASSERT_TRUE(slowBody->send("POST /review/add" + query() +
                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\nrating=4"));
        attackers.push_back(std::move(slowBody));
    }
    for (int probe = 0; probe < 5; ++probe) {
        SCOPED_TRACE(probe);
        RawClient client(service->port());
        // "close" ends each probe at the end of its answer. With keep-alive, receive would sit out
        // its full 2 s.
        ASSERT_TRUE(client.send(recordRequest(query(), "close")));
        EXPECT_EQ(statuses(client.receive(2s)), std::vector<int>{200});
    }
}

TEST_F(ServiceTest, KeepAliveClientsFarBeyondTheWorkersAreAllServed) {
    std::vector<std::unique_ptr<RawClient>> clients;
    // All 300 connections exist before the first request is sent, and the second round reuses
    // them. Served clients thus stay connected while the others wait for their turn.
    for (int i = 0; i < 300; ++i) clients.push_back(std::make_unique<RawClient>(service->port()));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (auto& c : clients) ASSERT_TRUE(c->send(recordRequest(query())));
        int answered = 0;
        // The comparison adds 0 or 1. receiveResponse stops after one whole answer, as these
        // connections stay open; a client that gets nothing in 2 s yields an empty list and counts
        // 0.
        for (auto& c : clients) answered += statuses(c->receiveResponse(2s)) == std::vector<int>{200};
        EXPECT_EQ(answered, 300);
    }
}

TEST_F(ServiceTest, ByteRangesAreFewAndNeverOverlap) {
    auto whole = client()->Get("/videos/marble-rush.mp4");
    ASSERT_TRUE(whole);
    const std::string& video = whole->body;
    const std::string size = std::to_string(video.size());

    // This asks for the whole file 2601 times in a single header.
    std::string thousands = "bytes=0-";
    for (int i = 0; i < 2600; ++i) thousands += ",0-";
    // Nine ranges of one byte each, 0-0, 10-10 and so on to 80-80. They neither touch nor overlap,
    // so merging cannot bring their number down.
    std::string nine = "bytes=0-0";
    for (int i = 1; i < 9; ++i) nine += "," + std::to_string(i * 10) + "-" + std::to_string(i * 10);

    struct Case {
        std::string range;
        int status;
        std::string contentRange; // of a single part
    };
    // Ranges that overlap or touch come back as one: 0-99 with 50-149 gives 0-149, and 100-199
    // with 0-99 gives 0-199 although they are sent out of order. The last 16 bytes already lie
    // inside "0-". A unit other than bytes is ignored and the whole file is sent with 200, while
    // unreadable or reversed byte ranges get 416.
    const Case cases[] = {
        {"bytes=0-99,50-149", 206, "bytes 0-149/" + size},
        {"bytes=100-199,0-99", 206, "bytes 0-199/" + size},
        {"bytes=0-,-16", 206, "bytes 0-" + std::to_string(video.size() - 1) + "/" + size},
        {thousands, 416, "bytes */" + size},
        {nine, 416, "bytes */" + size},
        {"bytes=abc", 416, "bytes */" + size},
        {"bytes=5-2", 416, "bytes */" + size},
        {"items=0-5", 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.substr(0, 40));
        auto res = client()->Get("/videos/marble-rush.mp4", {{"Range", c.range}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
        // Whatever was asked for, one request never yields more than the file itself.
        EXPECT_LE(res->body.size(), video.size());
    }

    // Two apart: both, once each, in one multipart answer.
    auto two = client()->Get("/videos/marble-rush.mp4", {{"Range", "bytes=20-29,0-9,5-7"}});
    // Of the three ranges asked for, 5-7 lies inside 0-9, so two parts remain.
    ASSERT_TRUE(two);
    EXPECT_EQ(two->status, 206);
    EXPECT_EQ(two->get_header_value("Content-Type").rfind("multipart/byteranges; boundary=", 0), 0u);
    // The search text joins the part's header, the blank line and the first ten bytes of the file,
    // so a part labelled 0-9 must also carry those bytes.
    EXPECT_EQ(RawClient::count(two->body, "Content-Range: bytes 0-9/" + size + "\r\n\r\n" + video.substr(0, 10)), 1);
    EXPECT_EQ(RawClient::count(two->body, "Content-Range: bytes 20-29/" + size + "\r\n\r\n" + video.substr(20, 10)), 1);
    EXPECT_EQ(RawClient::count(two->body, "Content-Range:"), 2);
}

TEST_F(ServiceTest, PipelinedRequestsAreAnsweredInOrder) {
    RawClient client(service->port());
    // All three go out in one send. The unknown project 999 in the middle answers 404, so a swap
    // with either neighbour would show in the list of codes.
    ASSERT_TRUE(client.send(recordRequest(query()) + recordRequest(query(999)) + recordRequest(query(), "close")));
    bool closed = false;
    const std::string wire = client.receive(3s, 1u << 20, &closed);
    EXPECT_EQ(statuses(wire), (std::vector<int>{200, 404, 200}));
    EXPECT_TRUE(closed);
}

TEST_F(ServiceTest, BadOrOversizedLengthsAreRefusedBeforeAnyBody) {
    struct Case {
        const char* length;
        int status;
    };
    // A negative length, one too long for 64 bits and two that disagree are malformed and get 400.
    // A readable length above the limit gets 413; 1048577 is 1 MiB plus one byte.
    const Case cases[] = {
        {"Content-Length: -1", 400},
        {"Content-Length: 12345678901234567890123", 400},
        {"Content-Length: 5\r\nContent-Length: 7", 400},
        {"Content-Length: 10000000000", 413},
        {"Content-Length: 1048577", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        RawClient client(service->port());
        // The request ends with the header and no body byte follows, so the answer has to come
        // from the stated length alone. A server that waited for the body would send nothing
        // within 1.5 s.
        ASSERT_TRUE(client.send("POST /review/add" + query() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nsignature: " +
                                kSignature + "\r\nuserid: u1\r\n" + c.length + "\r\n\r\n"));
        bool closed = false;
        const std::string wire = client.receive(1500ms, 1u << 20, &closed);
        EXPECT_EQ(statuses(wire), std::vector<int>{c.status});
        EXPECT_TRUE(closed);
    }
}
