#pragma once
// A transport that plays the server from a script, for tests of any layer:
// it records every request as sent and answers each with the next scripted
// reply (or a handler's), after a number of polls. Deterministic: no sockets,
// no wall clock; a hanging reply times out on the engine's real-time clock.
//
//   auto& server = HttpClient::get().useTransport(std::make_unique<ScriptedTransport>());
//   server.reply(ScriptedTransport::Reply::json(200, R"({"ok":true})"));

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace engine {

struct RecordedRequest {
    std::string method;
    std::string url; // as sent: the query escaped
    std::vector<HttpHeader> headers;
    std::string body;
    double timeoutSeconds = 0;

    // The address up to the query.
    std::string path() const;
    // Decoded query values, in order; the first of a name for query().
    std::vector<std::pair<std::string, std::string>> queryItems() const;
    std::optional<std::string> query(std::string_view name) const;
    std::optional<std::string> header(std::string_view name) const;
    // Decoded form fields of the body, in order.
    std::vector<std::pair<std::string, std::string>> formItems() const;
    std::optional<std::string> field(std::string_view name) const;
};

class ScriptedTransport final : public HttpTransport {
public:
    struct Reply {
        long status = 200;
        std::string reason;
        std::vector<HttpHeader> headers;
        std::string body;
        // A Content-Length header for the body, unless `headers` has one.
        bool announceLength = true;
        // Set: no answer, the transfer fails with this text.
        std::optional<std::string> networkError;
        // No answer at all until the request's own time-out.
        bool hang = false;
        // Polls before the answer is reported (at least 1).
        int polls = 1;

        static Reply ok(std::string body);
        static Reply json(long status, std::string body);
        static Reply withStatus(long status, std::string body = {});
        static Reply refused(); // as a closed port answers
        static Reply timeout();
    };
    using Handler = std::function<Reply(const RecordedRequest&)>;

    // Queued replies are used first, in order; then the handler; with neither,
    // the request fails as refused.
    void reply(Reply r) { m_queue.push_back(std::move(r)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const std::vector<RecordedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    int pendingCount() const { return int(m_live.size()); }
    int cancelledCount() const { return m_cancelled; }

    void start(TransferId id, const WireRequest& request, TransferSink& sink) override;
    void cancel(TransferId id) override;
    void poll() override;

private:
    struct Live {
        TransferSink* sink;
        Reply reply;
        int pollsLeft;
        double deadline; // engine real time
        double timeout;
    };
    std::deque<Reply> m_queue;
    Handler m_handler;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::pair<TransferId, Live>> m_live; // in start order
    int m_cancelled = 0;
};

} // namespace engine
