// The HTTP server's deadlines hold for a whole header and a whole body, not
// for each read: a client that sends a byte now and then is still let go.
#include "RawClient.h"

#include "project-service/http/HttpServer.h"

#include <gtest/gtest.h>


using namespace std::chrono_literals;
using project_service::http::HttpServer;
using project_service::http::Request;
using project_service::http::Response;
using project_service::http::ServerSettings;

namespace {

// The deadlines are far below the seconds the tests wait, so a connection that stays open is a
// failure and not a slow run. The handler answers every request alike, as only the timing matters
// here.
std::unique_ptr<HttpServer> shortDeadlineServer() {
    ServerSettings settings;
    settings.headerDeadline = 300ms;
    settings.bodyDeadline = 300ms;
    settings.keepAliveIdle = 200ms;
    std::string error;
    return HttpServer::start(settings, [](Request&, Response& res) { res.setContent("ok", "text/plain"); }, error);
}

// Sends `first`, then one byte of `dribble` every 50 ms for up to 3 s;
// what the server answered, and whether it closed.
std::pair<std::string, bool> dribble(int port, const std::string& first, char dribble) {
    pstest::RawClient client(port);
    client.send(first);
    std::string wire;
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
        if (!client.send(std::string(1, dribble))) break;
        // The receive doubles as the pause between bytes: 60 rounds of up to 50 ms make 3 s, ten
        // times the deadline under test.
        wire += client.receive(50ms, 1u << 20, &closed);
    }
    return {wire, closed};
}

} // namespace

TEST(HttpServerTest, ADribblingHeaderOrBodyIsCutOffAtItsDeadline) {
    auto server = shortDeadlineServer();
    ASSERT_TRUE(server);
    struct Case {
        const char* what;
        std::string first;
        char dribble;
    };
    const Case cases[] = {
        {"header", "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ", 'a'},
        {"body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", 'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A byte every 50 ms keeps each single read well within 300 ms, so only a deadline over
        // the whole header or body can end the connection.
        const auto [wire, closed] = dribble(server->port(), c.first, c.dribble);
        EXPECT_TRUE(closed);
        // The late client is cut off without any answer, not even an error status.
        EXPECT_EQ(wire, "");
    }
}

TEST(HttpServerTest, AnIdleKeepAliveConnectionIsClosed) {
    auto server = shortDeadlineServer();
    ASSERT_TRUE(server);
    pstest::RawClient client(server->port());
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The answer is taken off the connection first, so that the wait below sees only the idle time
    // after it.
    EXPECT_EQ(client.receiveResponse(2s).rfind("HTTP/1.1 200 ", 0), 0u);
    bool closed = false;
    client.receive(3s, 1u << 20, &closed);
    EXPECT_TRUE(closed);
}

TEST(HttpServerTest, AClientWaitingToSendItsBodyIsToldToGoOnOrRefusedAtOnce) {
    ServerSettings settings;
    // With a limit of 100 the second client's 101 is the smallest length that is refused.
    settings.maxBodyBytes = 100;
    std::string error;
    auto server = HttpServer::start(
        settings, [](Request& req, Response& res) { res.setContent("got " + req.body, "text/plain"); }, error);
    ASSERT_TRUE(server);

    pstest::RawClient client(server->port());
    ASSERT_TRUE(client.send("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n"));
    // The interim answer is exactly 25 bytes long. That limit lets receive return once it is
    // there; otherwise it would wait the full 2 s, since the server now waits for the body.
    EXPECT_EQ(client.receive(2s, 25), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.send("hello"));
    const std::string answer = client.receiveResponse(2s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    // The echo shows that the body sent after the go-ahead reached the handler whole.
    EXPECT_NE(answer.find("\r\n\r\ngot hello"), std::string::npos);

    pstest::RawClient tooLong(server->port());
    ASSERT_TRUE(tooLong.send("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 101\r\n\r\n"));
    // rfind at position 0 matches only the start, so a "100 Continue" sent ahead of the 413 would
    // fail here.
    EXPECT_EQ(tooLong.receiveResponse(2s).rfind("HTTP/1.1 413 ", 0), 0u);
}
