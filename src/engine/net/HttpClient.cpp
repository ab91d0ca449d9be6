/*
 * Takes requests through send() and carries them to a response handed over from poll(). begin()
 * checks a request and stores a Transfer in m_transfers, which the transport fills as its sink;
 * poll() drops abandoned transfers, advances the transport and takes out the finished ones.
 * settle() decides the result of each: most cases go straight to deliver(), while a good download
 * moves to m_committing until its file is in place and committed() delivers it. The transport
 * holds references to Transfers, so an unfinished one is cancelled there before it is destroyed.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/DownloadFile.h"
#include "engine/net/HeaderNames.h"
#include "engine/net/UrlEscape.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// A few milliseconds per frame at most, and only while transfers run.
constexpr int kVirtualClockWaitMs = 5;

std::string refusal(const HttpRequest& r) {
    if (!isHttpToken(r.method)) return "the method '" + r.method + "' is not a valid HTTP method";
    const bool http = r.url.rfind("http://", 0) == 0 || r.url.rfind("https://", 0) == 0;
    if (!http) return "only http and https addresses are fetched";
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and count
    // as a control character.
    for (char c : r.url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "the address holds a space or control character";
    for (const auto& h : r.headers) {
        if (!isHttpToken(h.name)) return "the header name '" + h.name + "' is not a valid token";
        if (!isSafeHeaderValue(h.value)) return "the value of header '" + h.name + "' holds a line break";
    }
    if (!isSafeHeaderValue(r.contentType)) return "the content type holds a line break";
    if (r.timeoutSeconds <= 0 || r.connectTimeoutSeconds <= 0) return "time-outs must be positive";
    return {};
}

// Headers any request may carry; every other header of the caller's own may
// be a credential (a signature, a user id, an Authorization).
bool carriesCredentials(const std::vector<HttpHeader>& headers) {
    // One name outside the list is enough: Accept with Range gives false, Accept with
    // Authorization gives true. CurlTransport then refuses redirects to another origin.
    for (const auto& h : headers) {
        bool plain = false;
        for (const char* name : {"Content-Type", "Content-Encoding", "User-Agent", "Accept", "Accept-Encoding",
                                 "Accept-Language", "Range", "If-None-Match", "If-Modified-Since", "Cache-Control"})
            plain = plain || headerNameEquals(h.name, name);
        if (!plain) return true;
    }
    return false;
}

// The whole text must be a number that fits: "120" gives 120, while an empty text, "120x", "-1" or
// a value past 64 bits gives false. `out` may have been changed even then, so it counts only after
// true.
bool parseLength(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// One request from send() to delivery; the transport writes into it.
class HttpClient::Transfer final : public TransferSink {
public:
    TransferId id = 0;
    // Weak, so that a caller who lets go of the operation abandons the request; see abandoned().
    std::weak_ptr<HttpOperation> weakOp;
    std::shared_ptr<HttpOperation> heldOp; // callback form: kept until delivered
    // abandoned() asks `owner` only when this is set, so a request sent without an owner is not
    // taken for one whose owner is gone.
    bool hasOwner = false;
    WeakRef<Component> owner;
    std::function<void(const HttpResponse&)> done;

    std::string url; // for messages, without the query
    std::uint64_t maxBytes = 0;
    bool toFile = false;
    bool headOnly = false; // a HEAD answer announces a length it never sends
    std::unique_ptr<DownloadFile> file;

    HttpResponse response;
    std::string reason;
    std::string localFailure; // set when we stopped the transfer, or refused it
    bool finished = false;
    bool sawData = false;
    std::uint64_t announced = 0;
    bool hasAnnounced = false;
    TransportOutcome outcome;

    // Comes again for each answer of a redirect chain. Clearing the headers leaves those of the
    // last answer only, so an earlier Content-Length is not taken for the final one.
    void onStatus(long status, std::string why) override {
        response.status = status;
        response.headers.clear();
        reason = std::move(why);
    }
    void onHeader(std::string name, std::string value) override {
        response.headers.push_back({std::move(name), std::move(value)});
    }
    bool onData(std::string_view bytes) override {
        // The headers are complete once data arrives, so the announced length is read here, one
        // time, and a body known to be too large is stopped before any of it is kept.
        if (!sawData) {
            sawData = true;
            hasAnnounced = parseLength(response.header("Content-Length"), announced);
            if (hasAnnounced && announced > maxBytes)
                return stop("the answer announces " + std::to_string(announced) + " bytes, more than the limit of " +
                            std::to_string(maxBytes));
        }
        // Needed even with an announced length, which may be absent or wrong. With a limit of 1000
        // and 900 bytes received, a block of 200 is refused whole and the count stays at 900.
        if (response.bytesReceived + bytes.size() > maxBytes)
            return stop("the answer exceeds the limit of " + std::to_string(maxBytes) + " bytes");
        response.bytesReceived += bytes.size();
        if (file) {
            std::string error;
            // May wait for the writer when its queue is full. A false result carries an earlier
            // disk error, which stops the transfer.
            if (!file->write(bytes, error)) return stop(error);
        } else {
            response.body.append(bytes);
        }
        // Without a usable length there is no fraction to report. Half of an announced 4000 bytes
        // reports 0.5.
        if (hasAnnounced && announced > 0)
            if (auto op = weakOp.lock()) op->reportProgress(float(double(response.bytesReceived) / double(announced)));
        return true;
    }
    void onFinished(TransportOutcome o) override {
        outcome = std::move(o);
        finished = true;
    }

    // Returns false so that onData can pass it straight to the transport, which then ends the
    // transfer; settle() finds the reason in localFailure.
    bool stop(std::string why) {
        localFailure = std::move(why);
        return false;
    }

    bool abandoned() const {
        auto op = weakOp.lock();
        return !op || op->cancelled() || (hasOwner && !owner);
    }

    // The response as the caller sees it; false when a download still has
    // to be committed (commit() then completes it).
    bool settle() {
        // Each failure also discards the file and returns true, because the response is then
        // complete and no commit follows.
        auto fail = [&](HttpResult result, std::string error) {
            response.result = result;
            response.error = std::move(error);
            if (file) file->discard();
            return true;
        };
        // First, because stopping a transfer ourselves also makes the transport report it as
        // aborted, and this text says why.
        if (!localFailure.empty()) return fail(HttpResult::DataProcessingError, localFailure);
        if (outcome.kind == TransportOutcome::Kind::Aborted)
            return fail(HttpResult::DataProcessingError, outcome.error.empty() ? "the transfer was stopped" : outcome.error);
        if (outcome.kind == TransportOutcome::Kind::Network) return fail(HttpResult::ConnectionError, outcome.error);
        // An answer without a body never reached onData, so its length is still unread. If it
        // announced 500 bytes, the comparison below finds 0 and fails.
        if (!sawData) hasAnnounced = parseLength(response.header("Content-Length"), announced);
        // Tested before the length, so an error answer is reported by its status even when its
        // body was cut short. Outside a download that body stays in the response.
        if (response.status >= 400) {
            std::string text = "HTTP " + std::to_string(response.status);
            if (!reason.empty()) text += " " + reason;
            return fail(HttpResult::ProtocolError, text);
        }
        if (response.status < 100) return fail(HttpResult::ConnectionError, "no HTTP answer arrived");
        // These answers may announce a length without sending a body, so the count is not compared
        // for them.
        const bool bodiless = headOnly || response.status == 204 || response.status == 304;
        if (hasAnnounced && !bodiless && response.bytesReceived != announced)
            return fail(HttpResult::DataProcessingError, "the answer ended after " + std::to_string(response.bytesReceived) +
                                                             " of its announced " + std::to_string(announced) + " bytes");
        if (toFile) {
            if (response.status < 200 || response.status >= 300)
                return fail(HttpResult::DataProcessingError,
                            "HTTP " + std::to_string(response.status) + " carries no file to save");
            return false;
        }
        response.result = HttpResult::Success;
        response.error.clear();
        return true;
    }
    // Completes what settle() left open for a download: `file` is set here, and only once the
    // target is in place.
    void committed(bool ok, const std::string& error) {
        if (!ok) {
            response.result = HttpResult::DataProcessingError;
            response.error = error;
            return;
        }
        response.file = file->target();
        response.result = HttpResult::Success;
        response.error.clear();
    }
};

// Without an engine the commit also runs on the calling thread.
HttpClient::HttpClient() {
    // Headless runs have no frame to keep smooth, and their downloads finish
    // on the frame they always did.
    Engine* engine = Engine::tryGet();
    m_commitOnWorker = engine && !engine->clock().isVirtual();
}

HttpClient::~HttpClient() { cancelAll(); }

HttpClient& HttpClient::get() { return Engine::get().service<HttpClient>(); }

// The old transport still holds references to running transfers, so they are cancelled while it
// exists.
void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    cancelAll();
    m_transport = std::move(transport);
}

// Made at first use, so a transport given through setTransport() before then keeps the curl one
// from being created.
HttpTransport& HttpClient::transport() {
    if (!m_transport) {
        auto curl = std::make_unique<CurlTransport>();
        if (Engine* engine = Engine::tryGet(); engine && engine->clock().isVirtual()) curl->setActivityWait(kVirtualClockWaitMs);
        m_transport = std::move(curl);
    }
    return *m_transport;
}

// The caller must keep the returned operation: nothing else holds it in this form, and once it is
// gone poll() drops the request.
std::shared_ptr<HttpOperation> HttpClient::send(HttpRequest request) { return begin(std::move(request), nullptr, {}); }

std::shared_ptr<HttpOperation> HttpClient::send(HttpRequest request, Component& owner,
                                                std::function<void(const HttpResponse&)> done) {
    return begin(std::move(request), &owner, std::move(done));
}

std::shared_ptr<HttpOperation> HttpClient::begin(HttpRequest request, Component* owner,
                                                 std::function<void(const HttpResponse&)> done) {
    auto op = std::make_shared<HttpOperation>();
    auto t = std::make_unique<Transfer>();
    t->id = ++m_nextId;
    t->weakOp = op;
    if (owner) {
        t->heldOp = op;
        t->hasOwner = true;
        t->owner = owner;
        t->done = std::move(done);
    }
    t->url = urlForLog(request.url);
    t->maxBytes = request.maxBodyBytes;
    t->toFile = !request.downloadTo.empty();
    t->headOnly = request.method == "HEAD";

    std::string refused = refusal(request);
    // The temporary file is made only for a request that passed the checks, so a refused one
    // touches no disk.
    if (refused.empty() && t->toFile) {
        std::string error;
        t->file = DownloadFile::create(request.downloadTo, error);
        if (!t->file) refused = error;
    }
    if (!refused.empty()) {
        Log::error("HTTP: " + request.method + " " + t->url + " refused: " + refused);
        t->localFailure = refused;
        t->finished = true; // delivered at the next poll, like any answer
        m_transfers.emplace(t->id, std::move(t));
        return op;
    }

    WireRequest wire;
    wire.method = request.method;
    wire.url = request.fullUrl();
    // Judged before the next line moves the caller's headers away, and before our own are added.
    wire.carriesCredentials = carriesCredentials(request.headers);
    wire.headers = std::move(request.headers);
    wire.body = request.bodyBytes();
    // A header the caller set wins over the one derived from the body, so the same name is not
    // sent twice.
    if (std::string type = request.bodyContentType(); !type.empty() && !hasHeader(wire.headers, "Content-Type"))
        wire.headers.push_back({"Content-Type", type});
    if (!hasHeader(wire.headers, "User-Agent"))
        wire.headers.push_back({"User-Agent", std::string(AppInfo::productName()) + "/" + std::string(AppInfo::version())});
    wire.maxBodyBytes = request.maxBodyBytes;
    wire.connectTimeoutSeconds = request.connectTimeoutSeconds;
    wire.timeoutSeconds = request.timeoutSeconds;
    wire.caFile = request.caFile;
    wire.toFile = t->toFile;

    // Taken before the move; the map stores a pointer, so the Transfer keeps its address and the
    // transport can hold on to it.
    Transfer& ref = *t;
    m_transfers.emplace(t->id, std::move(t));
    transport().start(ref.id, wire, ref);
    return op;
}

// Runs before the transport is polled, so no more data is fed to a request nobody waits for. A
// finished transfer needs no cancel, since the transport is done with its sink.
void HttpClient::dropAbandoned() {
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        Transfer& t = *it->second;
        if (!t.abandoned()) {
            ++it;
            continue;
        }
        if (!t.finished && m_transport) m_transport->cancel(t.id);
        if (t.file) t.file->discard();
        it = m_transfers.erase(it);
    }
}

void HttpClient::poll() {
    // Commits under way do not need a poll: their outcome arrives through the main-thread queue.
    if (m_transfers.empty()) return;
    dropAbandoned();
    try {
        if (m_transport) m_transport->poll();
    } catch (const std::exception& e) {
        // Transfers that did finish are still delivered below; the rest go on.
        Log::error(std::string("HTTP: the transport failed while polling: ") + e.what());
    }
    // Finished transfers leave the map before any handler runs, so a handler may send or cancel
    // requests without disturbing the loop.
    std::vector<std::unique_ptr<Transfer>> ready;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (it->second->finished) {
            ready.push_back(std::move(it->second));
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    // Sorted, so callbacks run in the order the requests were sent.
    std::sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    for (auto& t : ready) {
        // Asked again because a handler earlier in this loop may have cancelled this operation or
        // destroyed its owner.
        if (t->abandoned()) continue; // its partial file goes with it
        if (t->settle()) {
            deliver(*t);
        } else {
            commit(std::move(t));
        }
    }
}

void HttpClient::commit(std::unique_ptr<Transfer> owned) {
    Transfer& t = *owned;
    const TransferId id = t.id;
    // Stored before the commit starts, so committed() finds it by id. In the waiting branch that
    // call destroys the Transfer, and `t` must not be used after it.
    m_committing.emplace(id, std::move(owned));
    if (!m_commitOnWorker) {
        std::string error;
        const bool ok = t.file->commit(error);
        committed(id, ok, error);
        return;
    }
    // The flush of a large file takes longer than several frames: the file's
    // writer does it, and the outcome comes back through the main-thread queue.
    MainThreadQueue::Poster poster = MainThreadQueue::get().poster();
    // Captures the id and not the client, which may be gone when the outcome arrives. The posted
    // task looks the client up again, and does nothing if there is none.
    t.file->commitAsync([poster, id](bool ok, const std::string& error) {
        poster.post([id, ok, error] {
            Engine* engine = Engine::tryGet();
            if (HttpClient* client = engine ? engine->findService<HttpClient>() : nullptr) client->committed(id, ok, error);
        });
    });
}

void HttpClient::committed(TransferId id, bool ok, const std::string& error) {
    auto it = m_committing.find(id);
    // cancelAll() may have emptied the map while the outcome was still queued.
    if (it == m_committing.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    m_committing.erase(it);
    if (t->abandoned()) return; // a whole file stays in place; no one is told
    t->committed(ok, error);
    deliver(*t);
}

// Only transfers still with the transport are worth waiting for; a pending commit does not count.
// An exception is logged and reads as no wait done.
bool HttpClient::idle(std::chrono::steady_clock::time_point until) {
    if (m_transfers.empty() || !m_transport) return false;
    try {
        return m_transport->idle(until);
    } catch (const std::exception& e) {
        Log::error(std::string("HTTP: the transport failed while waiting: ") + e.what());
        return false;
    }
}

// Callers test abandoned() first, so the operation exists here. Exceptions stop at this point,
// which lets poll() go on to the next response when one handler fails.
void HttpClient::deliver(Transfer& t) {
    auto op = t.weakOp.lock();
    try {
        op->finish(t.response);
        // The owner is tested again, after finish() has run, before its handler is called with the
        // operation's stored response.
        if (t.hasOwner && t.owner && t.done) t.done(op->response());
    } catch (const std::exception& e) {
        Log::error("HTTP: the handler of " + t.url + " failed: " + e.what());
    } catch (...) {
        Log::error("HTTP: the handler of " + t.url + " failed with an unknown exception");
    }
}

// Ends everything without calling a handler. Unfinished transfers are cancelled before the map is
// cleared, because the transport refers to them.
void HttpClient::cancelAll() {
    for (auto& [id, t] : m_transfers) {
        if (!t->finished && m_transport) m_transport->cancel(id);
        if (t->file) t->file->discard();
    }
    m_transfers.clear();
    // discard() waits for the writer to end. A commit that has already renamed its file leaves it
    // in place, and its late outcome finds no entry in m_committing.
    for (auto& [id, t] : m_committing) t->file->discard();
    m_committing.clear();
}

void HttpOperation::finish(HttpResponse response) {
    // Stored first, so the response is in place when complete() runs.
    m_response = std::move(response);
    complete();
}

} // namespace engine
