// The client with libcurl against a real server on the loopback interface.
// Transfers take wall-clock time here, so the engine is stepped until they
// finish (bounded, never asserted on).

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/EngineFixture.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

// Two sides run at once here: the test thread builds requests and steps the engine through run(),
// while the handlers answer on the server's own threads. SetUp starts a new server for each test
// and TearDown ends it, so a route added inside a test does not outlive that test.
class HttpLoopbackTest : public enginetest::EngineFixture {
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Set by TearDown on the test thread and read by the /slow handler on a server thread, hence
    // atomic.
    std::atomic<bool> release{false};

    void SetUp() override {
        // Has to be set before listening starts, because that is when the server creates its pool;
        // the server owns and deletes the returned object. With four workers, one held up in /slow
        // leaves others free to answer.
        server.new_task_queue = [] { return new httplib::ThreadPool(4); };
        // An idle kept-alive connection occupies a worker until this many seconds have passed.
        server.set_keep_alive_timeout(1);
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Sends the decoded query values and the request header back in the response, so the
            // test compares what the server understood with what the client was given.
            res.set_header("X-Version", req.get_param_value("version"));
            res.set_header("X-Signature", req.get_header_value("signature"));
            res.set_content("pid=" + req.get_param_value("pid"), "text/plain");
        });
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("review") + "|" + req.get_param_value("rating"), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"detail":"Not found"})", "application/json");
        });
        server.Get("/video", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(video(), "video/mp4");
        });
        server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1 MB, sends 64 KB, then hangs up.
            res.set_content_provider(1 << 20, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call comes with offset 0 and writes 65536 bytes. The next comes with
                // offset 65536, and returning false makes the server drop the connection although
                // 1048576 bytes were announced.
                if (offset >= 65536) return false;
                std::string chunk(65536, 'c');
                sink.write(chunk.data(), chunk.size());
                return true;
            });
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Waits 500 × 10 ms, about 5 seconds, unless TearDown sets release first.
            for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Binding happens on the test thread, so the port is known before the server thread exists
        // and url() can be used as soon as SetUp returns.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
    }

    void TearDown() override {
        // Comes first so that a handler still waiting in /slow returns early; otherwise the join
        // below would have to wait for the rest of its 5 seconds.
        release = true;
        HttpClient::get().setTransport(nullptr); // curl's connections close before the server stops
        server.stop();
        // The thread was never started if the port assertion in SetUp failed, and joining it then
        // would throw.
        if (thread.joinable()) thread.join();
    }

    // A port nobody listens on: bound once by us, then closed.
    static int freePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so sin_port is 0 and the kernel picks a free port. getsockname then writes the
        // chosen number into this same struct.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Both input and output for getsockname: it must hold the buffer size before the call.
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static const std::string& video() {
        // Built on the first call, whether that comes from a handler or from the test, and shared
        // afterwards. Initialising a local static is thread-safe, so the server thread and the
        // test thread can both call this.
        static const std::string bytes = [] {
            std::string b(2 << 20, '\0');
            // i * 131 alone repeats every 256 bytes, so the shifted term is mixed in to make
            // neighbouring 512-byte blocks differ: byte 0 is 0 while byte 512 is 1. A block that
            // is lost, doubled or swapped with its neighbour therefore changes the content.
            for (std::size_t i = 0; i < b.size(); ++i) b[i] = char((i * 131) ^ (i >> 9));
            return b;
        }();
        return bytes;
    }

    // Sends the request and drives the engine until the operation is done. After 20 seconds it
    // returns the operation even if unfinished, so a stuck transfer cannot hang the test and
    // callers must check the result themselves.
    std::shared_ptr<HttpOperation> run(HttpRequest r) {
        auto op = HttpClient::get().send(std::move(r));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!op->isDone() && std::chrono::steady_clock::now() < end) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op;
    }
};

TEST_F(HttpLoopbackTest, QueryHeadersAndFormArriveIntact) {
    // The version holds a space and an ampersand. Sent unescaped, the ampersand would end the
    // value and the server would see only the part before it.
    auto op = run(HttpRequest::get(url("/echo")).addQuery("pid", "7").addQuery("version", "1.0 beta&x").addHeader("signature", "sig-1"));
    ASSERT_EQ(op->result(), HttpResult::Success) << op->response().error;
    EXPECT_EQ(op->response().status, 200);
    EXPECT_EQ(op->response().body, "pid=7");
    // The server sent X-Version, so this also shows that header lookup ignores case.
    EXPECT_EQ(op->response().header("x-version"), "1.0 beta&x");
    EXPECT_EQ(op->response().header("X-Signature"), "sig-1");

    // Mixes the characters that have a meaning in form data (&, =, +) with a line break and
    // multi-byte UTF-8. The hex escapes end where the next character is no hex digit, as with the
    // n after \xbc.
    const std::string text = "a&b=c+d\nsecond line, \xc3\xbcnicode \xe2\x82\xac";
    auto posted = run(HttpRequest::post(url("/form")).addField("rating", "2").addField("review", text));
    ASSERT_EQ(posted->result(), HttpResult::Success) << posted->response().error;
    EXPECT_EQ(posted->response().body, text + "|2");
}

TEST_F(HttpLoopbackTest, ErrorStatusRefusedPortAndTimeOutAreClassed) {
    auto missing = run(HttpRequest::get(url("/missing")));
    // An error status is a failed result, yet the exchange itself was completed, so status and
    // body must stay readable.
    EXPECT_EQ(missing->result(), HttpResult::ProtocolError);
    EXPECT_EQ(missing->response().status, 404);
    EXPECT_EQ(missing->response().body, R"({"detail":"Not found"})");

    // The socket behind this port is already closed, so connecting is refused and no HTTP response
    // exists; the error text is all a caller gets.
    const int closedPort = freePort();
    auto refused = run(HttpRequest::get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
    EXPECT_EQ(refused->result(), HttpResult::ConnectionError);
    EXPECT_FALSE(refused->response().error.empty());

    // The server accepts the connection at once but holds its answer back for longer than the
    // limits allow. Since a refused connection has the same result value, the error text is
    // checked to tell the two apart.
    auto slow = run(HttpRequest::get(url("/slow")).setTimeouts(1, 0.3));
    EXPECT_EQ(slow->result(), HttpResult::ConnectionError);
    EXPECT_NE(slow->response().error.find("timed out"), std::string::npos) << slow->response().error;
}

TEST_F(HttpLoopbackTest, RequestsWithCredentialsFollowRedirectsOnlyWithinTheirOrigin) {
    // Another origin: the same host on another port.
    httplib::Server other;
    std::atomic<int> reached{0};
    std::string seenSignature;
    // Joins both credential headers into one string, so a single comparison with the empty string
    // at the end covers the two of them. A header that was not sent reads as empty.
    other.Get("/landing", [&](const httplib::Request& req, httplib::Response& res) {
        ++reached;
        seenSignature = req.get_header_value("signature") + req.get_header_value("userid");
        res.set_content("landed", "text/plain");
    });
    const int otherPort = other.bind_to_any_port("127.0.0.1");
    ASSERT_GT(otherPort, 0);
    std::thread otherThread([&] { other.listen_after_bind(); });
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(otherPort) + "/landing";
    server.Get("/away", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(elsewhere, 302); });
    // The target has no host, so it resolves against the server that sent it and stays within the
    // origin.
    server.Get("/here", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo?pid=3", 301); });

    struct Case {
        const char* what;
        HttpRequest request;
        HttpResult result;
        int reachedAfter;
    };
    // The order matters because reached is never reset: reachedAfter is the running total after
    // each case. Only the last request may land on the other server, which gives 0, 0, 0, 1.
    Case cases[] = {
        {"signature, to another port", HttpRequest::get(url("/away")).addHeader("signature", "sig-secret-1"),
         HttpResult::ConnectionError, 0},
        {"user id, to another port", HttpRequest::get(url("/away")).addHeader("userid", "player-7"),
         HttpResult::ConnectionError, 0},
        {"signature, within the origin", HttpRequest::get(url("/here")).addHeader("signature", "sig-secret-1"),
         HttpResult::Success, 0},
        {"no credentials, to another port", HttpRequest::get(url("/away")).addHeader("Accept", "text/plain"),
         HttpResult::Success, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        // The request is moved out of the table, which is why the cases are not const and are
        // visited by reference.
        auto op = run(std::move(c.request));
        EXPECT_EQ(op->result(), c.result) << op->response().error;
        EXPECT_EQ(reached, c.reachedAfter);
        if (c.result != HttpResult::Success) {
            EXPECT_NE(op->response().error.find("redirected to another origin (http://127.0.0.1:" +
                                                std::to_string(otherPort) + ")"),
                      std::string::npos)
                << op->response().error;
            EXPECT_TRUE(log.contains("not following a redirect"));
        }
        // Checked for followed and refused redirects alike: the signature's value must not be
        // logged in either.
        EXPECT_FALSE(log.contains("sig-secret-1"));
    }
    EXPECT_EQ(seenSignature, "");
    HttpClient::get().setTransport(nullptr); // curl's connections close before the server stops
    // The handlers hold references to locals of this test, so the server has to stop and its
    // thread has to be joined before they go out of scope. Destroying a joinable std::thread would
    // also terminate the program.
    other.stop();
    otherThread.join();
}

TEST_F(HttpLoopbackTest, LargeDownloadStreamsToTheFileByteForByte) {
    engine::test::TempFolder folder;
    const fs::path target = folder.path() / "clip.mp4";
    // The second argument caps the download: 8 MiB leaves ample room for the 2 MiB video.
    auto op = run(HttpRequest::get(url("/video")).saveTo(target, 8 << 20));
    ASSERT_EQ(op->result(), HttpResult::Success) << op->response().error;
    std::ifstream in(target, std::ios::binary);
    std::string got{std::istreambuf_iterator<char>(in), {}};
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 2 MiB.
    EXPECT_TRUE(got == video());
    EXPECT_EQ(op->response().bytesReceived, video().size());

    // Over its cap, or cut short by the server: the old file stays.
    auto capped = run(HttpRequest::get(url("/video")).saveTo(target, 1 << 20));
    // The 2 MiB body exceeds the 1 MiB cap.
    EXPECT_EQ(capped->result(), HttpResult::DataProcessingError);
    auto cut = run(HttpRequest::get(url("/cut")).saveTo(target, 8 << 20));
    // The server breaks off after 64 KiB of the announced 1 MiB. Only failure is required, not a
    // particular kind.
    EXPECT_NE(cut->result(), HttpResult::Success);
    std::ifstream again(target, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == video());
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++files;
    // Counts everything in the folder: clip.mp4 must be alone, so neither failed download may
    // leave a partial file beside it.
    EXPECT_EQ(files, 1);
}

TEST_F(HttpLoopbackTest, ConcurrentRequestsAllFinish) {
    std::vector<std::shared_ptr<HttpOperation>> ops;
    // All three are sent before the engine is stepped again, so they are pending together. Each
    // has its own pid, which exposes answers delivered to the wrong operation.
    for (int i = 0; i < 3; ++i) ops.push_back(HttpClient::get().send(HttpRequest::get(url("/echo")).addQuery("pid", std::to_string(i))));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto allDone = [&] { return std::all_of(ops.begin(), ops.end(), [](auto& op) { return op->isDone(); }); };
    while (!allDone() && std::chrono::steady_clock::now() < end) {
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ops[i]->response().body, "pid=" + std::to_string(i));
}

} // namespace

namespace {

// HTTPS with a certificate made for the test: refused unless trusted.
class HttpsLoopbackTest : public enginetest::EngineFixture {
protected:
    engine::test::TempFolder folder;
    // Created late because the constructor reads the certificate files, which SetUp has to make
    // first. It stays null when SetUp skips, and TearDown, which runs even then, has to allow for
    // that.
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    void SetUp() override {
        const auto cert = folder.path() / "cert.pem";
        const auto key = folder.path() / "key.pem";
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                    " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key.string() + "' -out '" +
                                    cert.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the openssl command cannot make a certificate here";
        server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        ASSERT_TRUE(server->is_valid());
        server->new_task_queue = [] { return new httplib::ThreadPool(2); };
        server->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen_after_bind(); });
    }
    void TearDown() override {
        engine::HttpClient::get().setTransport(nullptr);
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }

    std::shared_ptr<engine::HttpOperation> run(engine::HttpRequest r) {
        auto op = engine::HttpClient::get().send(std::move(r));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!op->isDone() && std::chrono::steady_clock::now() < end) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return op;
    }
};

TEST_F(HttpsLoopbackTest, CertificatesAreVerified) {
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    auto untrusted = run(engine::HttpRequest::get(url));
    EXPECT_EQ(untrusted->result(), engine::HttpResult::ConnectionError);
    // A server that is not running would also give ConnectionError, so the text must show that the
    // certificate was the cause.
    EXPECT_NE(untrusted->response().error.find("certificate"), std::string::npos) << untrusted->response().error;

    engine::HttpRequest trusted = engine::HttpRequest::get(url);
    // The certificate is self-signed, so it serves as its own authority: naming it here is all
    // that differs from the refused request.
    trusted.caFile = (folder.path() / "cert.pem").string();
    auto op = run(trusted);
    ASSERT_EQ(op->result(), engine::HttpResult::Success) << op->response().error;
    EXPECT_EQ(op->response().body, "secure");
}

} // namespace
