// The HTTP client against a scripted server: what goes on the wire, how each
// kind of ending is classed, downloads to files, and cancellation.

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ScriptedTransport.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/time/Time.h"

namespace {
using namespace engine;
using Reply = ScriptedTransport::Reply;
namespace fs = std::filesystem;

class HttpClientTest : public enginetest::EngineFixture {
protected:
    ScriptedTransport& server = HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());

    std::shared_ptr<HttpOperation> sendAndWait(HttpRequest r, int maxFrames = 600) {
        auto op = HttpClient::get().send(std::move(r));
        for (int i = 0; i < maxFrames && !op->isDone(); ++i) engine.step();
        return op;
    }
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int filesIn(const fs::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class Holder : public Component {};

TEST_F(HttpClientTest, SendsEscapedQueryHeadersAndFormFieldsInOrder) {
    server.reply(Reply::ok("{}"));
    HttpRequest r = HttpRequest::post("https://core.example/review/add");
    r.addQuery("pid", "12").addQuery("platform", "Google").addQuery("version", "1.0 beta&x");
    r.addHeader("signature", "s3cret").addHeader("userid", "abc");
    r.addField("rating", "2").addField("review", "a&b=c+d\nnext line, ünïcode");
    auto op = sendAndWait(r);
    ASSERT_EQ(op->result(), HttpResult::Success);

    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest& sent = server.requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), "https://core.example/review/add");
    EXPECT_EQ(sent.url, "https://core.example/review/add?pid=12&platform=Google&version=1.0%20beta%26x");
    EXPECT_EQ(sent.query("version"), "1.0 beta&x");
    EXPECT_EQ(sent.header("signature"), "s3cret");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_EQ(sent.formItems().size(), 2u);
    EXPECT_EQ(sent.formItems()[0].first, "rating");
    EXPECT_EQ(sent.formItems()[1].first, "review");
    EXPECT_EQ(sent.field("review"), "a&b=c+d\nnext line, ünïcode");
    EXPECT_TRUE(sent.header("User-Agent").has_value());
    // Headers keep the caller's order, ahead of the ones the client adds.
    ASSERT_GE(sent.headers.size(), 2u);
    EXPECT_EQ(sent.headers[0].name, "signature");
    EXPECT_EQ(sent.headers[1].name, "userid");
}

TEST_F(HttpClientTest, RawBodyGoesWithItsContentType) {
    server.reply(Reply::ok("{}"));
    HttpRequest r = HttpRequest::post("http://collector.local/v2/key/events");
    r.setBody(std::string("\x1f\x8b\0\x01", 4), "application/json").addHeader("Content-Encoding", "gzip");
    r.addField("ignored", "because a raw body is set");
    sendAndWait(r);
    const RecordedRequest& sent = server.requests().at(0);
    EXPECT_EQ(sent.body, std::string("\x1f\x8b\0\x01", 4));
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.header("Content-Encoding"), "gzip");
}

TEST_F(HttpClientTest, UnsafeRequestsAreRefusedBeforeSending) {
    struct Case {
        const char* label;
        HttpRequest request;
    };
    std::vector<Case> cases = {
        {"CR in a header value", HttpRequest::get("https://a.example/").addHeader("signature", "x\r\nHost: evil")},
        {"LF in a header value", HttpRequest::get("https://a.example/").addHeader("userid", "x\ny")},
        {"bad header name", HttpRequest::get("https://a.example/").addHeader("a b", "1")},
        {"file scheme", HttpRequest::get("file:///etc/passwd")},
        {"space in address", HttpRequest::get("https://a.example/a b")},
        {"bad method", [] { auto r = HttpRequest::get("https://a.example/"); r.method = "GET /x"; return r; }()},
        {"credentials in a bad request", HttpRequest::get("ftp://user:s3cret@a.example/x?token=s3cret")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture capture;
        auto op = HttpClient::get().send(c.request);
        EXPECT_FALSE(op->isDone()) << "never finishes inside send()";
        engine.step();
        ASSERT_TRUE(op->isDone());
        EXPECT_EQ(op->result(), HttpResult::DataProcessingError);
        EXPECT_FALSE(op->response().error.empty());
        EXPECT_EQ(capture.count(LogSeverity::Error), 1);
        EXPECT_FALSE(capture.contains("s3cret")) << "neither credentials nor the query reach the log";
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, EndingsAreClassed) {
    Reply cut = Reply::ok("only part");
    cut.headers.push_back({"Content-Length", "100"});
    Reply big = Reply::ok(std::string(5000, 'x'));
    Reply bigUnannounced = big;
    bigUnannounced.announceLength = false;
    Reply notFound = Reply::withStatus(404, R"({"detail":"no such project"})");
    notFound.reason = "Not Found";
    struct Case {
        const char* label;
        Reply reply;
        HttpResult result;
        long status;
        const char* errorPart;
    };
    const Case cases[] = {
        {"200", Reply::ok("body"), HttpResult::Success, 200, ""},
        {"204 empty", Reply::withStatus(204), HttpResult::Success, 204, ""},
        {"404", notFound, HttpResult::ProtocolError, 404, "HTTP 404 Not Found"},
        {"500", Reply::withStatus(500), HttpResult::ProtocolError, 500, "HTTP 500"},
        {"refused", Reply::refused(), HttpResult::ConnectionError, 0, "refused"},
        {"cut short", cut, HttpResult::DataProcessingError, 200, "announced 100"},
        {"announced too large", big, HttpResult::DataProcessingError, 200, "limit of 1000"},
        {"too large", bigUnannounced, HttpResult::DataProcessingError, 200, "limit of 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server.reply(c.reply);
        HttpRequest r = HttpRequest::get("https://a.example/x");
        r.maxBodyBytes = 1000;
        auto op = sendAndWait(r);
        ASSERT_TRUE(op->isDone());
        EXPECT_EQ(op->result(), c.result);
        EXPECT_EQ(op->response().status, c.status);
        EXPECT_NE(op->response().error.find(c.errorPart), std::string::npos) << op->response().error;
        EXPECT_EQ(op->response().error.empty(), c.result == HttpResult::Success);
    }
    // A HEAD answer announces the length of a body it does not carry.
    Reply head = Reply::withStatus(200);
    head.headers.push_back({"Content-Length", "5000"});
    server.reply(head);
    HttpRequest headRequest = HttpRequest::get("https://a.example/x");
    headRequest.method = "HEAD";
    EXPECT_EQ(sendAndWait(headRequest)->result(), HttpResult::Success);

    // An error status keeps its body for the caller to read.
    server.reply(notFound);
    auto op = sendAndWait(HttpRequest::get("https://a.example/x"));
    EXPECT_EQ(op->response().body, R"({"detail":"no such project"})");
    EXPECT_EQ(op->response().header("content-type"), "");
}

TEST_F(HttpClientTest, TimeOutIsAConnectionErrorAfterItsRealTime) {
    server.reply(Reply::timeout());
    Time::setTimeScale(0.01f); // real time, whatever the time scale
    auto op = HttpClient::get().send(HttpRequest::get("https://a.example/slow").setTimeouts(2, 5));
    engine.runFor(4.9);
    EXPECT_FALSE(op->isDone());
    engine.runFor(0.2);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->result(), HttpResult::ConnectionError);
    EXPECT_NE(op->response().error.find("timed out"), std::string::npos);
}

TEST_F(HttpClientTest, RoutinesAwaitTheResponseAndEndWithTheirOwner) {
    Reply slow = Reply::json(200, R"({"a":1})");
    slow.polls = 3;
    server.reply(slow);
    server.reply(slow);
    auto& holder = *createObject("holder")->addComponent<Holder>();
    std::vector<std::string> seen;
    auto fetch = [&]() -> Routine {
        HttpResponse r = co_await WaitForResponse(HttpClient::get().send(HttpRequest::get("https://a.example/")));
        seen.push_back(std::string(httpResultName(r.result)) + " " + r.body + " frame " +
                       std::to_string(Time::frameCount()));
    };
    holder.startRoutine(fetch());
    engine.runFrames(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], R"(Success {"a":1} frame 3)");

    // The owner goes mid-flight: the transfer is cancelled and nothing resumes.
    holder.startRoutine(fetch());
    engine.step();
    destroy(&holder.object());
    engine.runFrames(5);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(server.cancelledCount(), 1);
    EXPECT_EQ(HttpClient::get().activeCount(), 0);
}

TEST_F(HttpClientTest, CallbacksRunOnceAndNotAfterTheirOwnerWent) {
    Reply slow = Reply::ok("x");
    slow.polls = 2;
    server.reply(slow);
    server.reply(slow);
    auto& a = *createObject("a")->addComponent<Holder>();
    auto& b = *createObject("b")->addComponent<Holder>();
    int calledA = 0, calledB = 0;
    HttpClient::get().send(HttpRequest::get("https://a.example/"), a, [&](const HttpResponse& r) {
        EXPECT_EQ(r.body, "x");
        ++calledA;
    });
    HttpClient::get().send(HttpRequest::get("https://a.example/"), b, [&](const HttpResponse&) { ++calledB; });
    destroy(&b.object());
    engine.runFrames(5);
    EXPECT_EQ(calledA, 1);
    EXPECT_EQ(calledB, 0);
    EXPECT_EQ(server.cancelledCount(), 1);
}

TEST_F(HttpClientTest, DroppingTheOperationCancelsTheTransfer) {
    Reply slow = Reply::ok("x");
    slow.polls = 5;
    server.reply(slow);
    HttpClient::get().send(HttpRequest::get("https://a.example/"));
    engine.step();
    EXPECT_EQ(server.cancelledCount(), 1);
    EXPECT_EQ(HttpClient::get().activeCount(), 0);
}

TEST_F(HttpClientTest, DownloadsReplaceTheTargetOnlyWhenWhole) {
    engine::test::TempFolder folder;
    const fs::path target = folder.path() / "clip.mp4";
    std::ofstream(target) << "old";

    Reply cut = Reply::ok(std::string(300, 'c'));
    cut.headers.push_back({"Content-Length", "400"});
    struct Case {
        const char* label;
        Reply reply;
        HttpResult result;
    };
    const Case failures[] = {
        {"500", Reply::withStatus(500, "oops"), HttpResult::ProtocolError},
        {"302 left unfollowed", Reply::withStatus(302), HttpResult::DataProcessingError},
        {"cut short", cut, HttpResult::DataProcessingError},
        {"over the cap", Reply::ok(std::string(2000, 'b')), HttpResult::DataProcessingError},
        {"refused", Reply::refused(), HttpResult::ConnectionError},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.label);
        server.reply(c.reply);
        auto op = sendAndWait(HttpRequest::get("https://cdn.example/clip.mp4").saveTo(target, 1000));
        EXPECT_EQ(op->result(), c.result);
        EXPECT_TRUE(op->response().file.empty());
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(filesIn(folder.path()), 1) << "no temporary file is left behind";
    }

    std::string video(40000, '\0');
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = char(i * 7);
    server.reply(Reply::ok(video));
    auto op = sendAndWait(HttpRequest::get("https://cdn.example/clip.mp4").saveTo(target, 1 << 20));
    ASSERT_EQ(op->result(), HttpResult::Success);
    EXPECT_EQ(op->response().file, target);
    EXPECT_TRUE(op->response().body.empty());
    EXPECT_EQ(readFile(target), video);
    EXPECT_EQ(filesIn(folder.path()), 1);

    // Cancelled mid-way: the temporary file goes, the target stays.
    Reply slow = Reply::ok("new");
    slow.polls = 5;
    server.reply(slow);
    auto pending = HttpClient::get().send(HttpRequest::get("https://cdn.example/clip.mp4").saveTo(target, 1000));
    EXPECT_EQ(filesIn(folder.path()), 2);
    pending->cancel();
    engine.step();
    EXPECT_EQ(filesIn(folder.path()), 1);
    EXPECT_EQ(readFile(target), video);

    // A folder that does not exist is reported, not a crash.
    auto missing = sendAndWait(HttpRequest::get("https://cdn.example/x").saveTo(folder.path() / "no" / "x", 10));
    EXPECT_EQ(missing->result(), HttpResult::DataProcessingError);
}

// On the desktop the flush and rename of a finished download run on the
// file's writer thread and the outcome arrives on a later frame: the answer
// is the same as when the frame waits for it, success or failure.
TEST_F(HttpClientTest, DownloadsCommittedOnTheWriterThreadEndAsWhenWaitedFor) {
    engine::test::TempFolder folder;
    std::string video(3 << 20, '\0');
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = char(i * 13 + (i >> 12));
    struct Case {
        const char* label;
        bool onWorker;
        fs::path target;
        HttpResult result;
    };
    fs::create_directory(folder.path() / "taken");
    fs::create_directory(folder.path() / "taken" / "sub");
    const Case cases[] = {
        {"waited for", false, folder.path() / "a.mp4", HttpResult::Success},
        {"on the worker", true, folder.path() / "b.mp4", HttpResult::Success},
        {"worker, the target a folder that is not empty", true, folder.path() / "taken", HttpResult::DataProcessingError},
        {"waited for, the same", false, folder.path() / "taken", HttpResult::DataProcessingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HttpClient::get().setCommitOnWorker(c.onWorker);
        server.reply(Reply::ok(video));
        std::vector<HttpResult> seen;
        Holder* holder = createObject("Holder")->addComponent<Holder>();
        HttpClient::get().send(HttpRequest::get("https://cdn.example/clip.mp4").saveTo(c.target, 8 << 20), *holder,
                               [&](const HttpResponse& r) { seen.push_back(r.result); });
        // The writer works in real time, the frames on the virtual clock.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.empty() && std::chrono::steady_clock::now() < end) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(seen.size(), 1u) << "the handler runs once";
        EXPECT_EQ(seen[0], c.result);
        EXPECT_EQ(HttpClient::get().activeCount(), 0);
        if (c.result == HttpResult::Success) EXPECT_TRUE(readFile(c.target) == video);
        int parts = 0;
        for (const auto& e : fs::directory_iterator(folder.path())) parts += e.path().filename().string().find(".part-") != std::string::npos;
        EXPECT_EQ(parts, 0) << "no temporary file is left behind";
    }
}

TEST_F(HttpClientTest, ResponseHeadersAndHandlersSeeTheRequest) {
    server.setHandler([](const RecordedRequest& r) {
        Reply reply = Reply::ok("echo " + r.query("q").value_or("?"));
        reply.headers.push_back({"X-Trace", "t-1"});
        return reply;
    });
    auto op = sendAndWait(HttpRequest::get("https://a.example/echo?fixed=1").addQuery("q", "a b"));
    EXPECT_EQ(server.requests().at(0).url, "https://a.example/echo?fixed=1&q=a%20b");
    EXPECT_EQ(op->response().body, "echo a b");
    EXPECT_EQ(op->response().header("x-trace"), "t-1");
    EXPECT_EQ(op->response().header("Content-Length"), "8");
}

} // namespace
