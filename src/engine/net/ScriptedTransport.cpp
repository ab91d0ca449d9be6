/*
 * Plays a server without a network. start() records the request and picks its reply at once, but
 * reports nothing; the reply waits in m_live until poll() finds it due and feeds it to the sink as
 * status, headers, body pieces and outcome. A cancelled transfer leaves m_live, so later polls no
 * longer see it. RecordedRequest decodes the address and body again on each query, so tests can
 * compare plain values.
 */
#include "engine/net/ScriptedTransport.h"

#include <algorithm>

#include "engine/net/HeaderNames.h"
#include "engine/net/UrlEscape.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

std::optional<std::string> firstOf(const std::vector<std::pair<std::string, std::string>>& items, std::string_view name) {
    for (const auto& [k, v] : items)
        if (k == name) return v;
    return std::nullopt;
}

} // namespace

std::string RecordedRequest::path() const { return url.substr(0, url.find('?')); }

std::vector<std::pair<std::string, std::string>> RecordedRequest::queryItems() const {
    auto q = url.find('?');
    if (q == std::string::npos) return {};
    std::string_view rest(url);
    rest = rest.substr(q + 1);
    // Without a "#" the find gives npos and substr keeps everything; "/a?x=1#top" yields just x=1.
    return decodeForm(rest.substr(0, rest.find('#')));
}

std::optional<std::string> RecordedRequest::query(std::string_view name) const { return firstOf(queryItems(), name); }

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    // findHeader alone returns an empty string for a missing header, so presence is tested first
    // to tell it from a header sent with an empty value.
    if (!hasHeader(headers, name)) return std::nullopt;
    return findHeader(headers, name);
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::formItems() const { return decodeForm(body); }

std::optional<std::string> RecordedRequest::field(std::string_view name) const { return firstOf(formItems(), name); }

ScriptedTransport::Reply ScriptedTransport::Reply::ok(std::string body) { return json(200, std::move(body)); }

ScriptedTransport::Reply ScriptedTransport::Reply::json(long status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.headers.push_back({"Content-Type", "application/json"});
    return r;
}

ScriptedTransport::Reply ScriptedTransport::Reply::withStatus(long status, std::string body) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

ScriptedTransport::Reply ScriptedTransport::Reply::refused() {
    Reply r;
    r.networkError = "Failed to connect to the server: Connection refused";
    return r;
}

ScriptedTransport::Reply ScriptedTransport::Reply::timeout() {
    Reply r;
    r.hang = true;
    return r;
}

void ScriptedTransport::start(TransferId id, const WireRequest& request, TransferSink& sink) {
    RecordedRequest rec{request.method, request.url, request.headers, request.body, request.timeoutSeconds};
    // Recorded before the reply is chosen, so requests that end up refused are listed too. The
    // handler gets the local copy, which stays valid even if it clears the list.
    m_requests.push_back(rec);
    Reply reply;
    if (!m_queue.empty()) {
        reply = std::move(m_queue.front());
        m_queue.pop_front();
    } else if (m_handler) {
        reply = m_handler(rec);
    } else {
        reply = Reply::refused();
    }
    const int polls = std::max(1, reply.polls);
    const double now = Time::realtimeSinceStartup();
    // The deadline counts from here on the engine's clock and matters only to a hanging reply;
    // other replies go by their poll count.
    m_live.emplace_back(id, Live{&sink, std::move(reply), polls, now + request.timeoutSeconds, request.timeoutSeconds});
}

void ScriptedTransport::cancel(TransferId id) {
    auto before = m_live.size();
    std::erase_if(m_live, [&](const auto& e) { return e.first == id; });
    // Counts only transfers that were still waiting; an unknown or already reported id changes
    // nothing.
    if (m_live.size() != before) ++m_cancelled;
}

void ScriptedTransport::poll() {
    const double now = Time::realtimeSinceStartup();
    // Due transfers are moved out before any sink is called, because a callback that starts a
    // request would grow m_live and invalidate the iterators.
    std::vector<std::pair<TransferId, Live>> due;
    for (auto it = m_live.begin(); it != m_live.end();) {
        Live& l = it->second;
        // With polls = 3 the counter goes 2, 1, 0 and the third poll reports. The small tolerance
        // keeps rounding in the deadline sum from delaying a time-out by a frame.
        bool ready = l.reply.hang ? now + 1e-9 >= l.deadline : --l.pollsLeft <= 0;
        if (ready) {
            due.push_back(std::move(*it));
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [id, l] : due) {
        const Reply& r = l.reply;
        if (r.hang) {
            l.sink->onFinished({TransportOutcome::Kind::Network,
                                "Operation timed out after " + std::to_string(long(l.timeout * 1000)) + " milliseconds"});
            continue;
        }
        if (r.networkError) {
            l.sink->onFinished({TransportOutcome::Kind::Network, *r.networkError});
            continue;
        }
        l.sink->onStatus(r.status, r.reason);
        for (const auto& h : r.headers) l.sink->onHeader(h.name, h.value);
        if (r.announceLength && !hasHeader(r.headers, "Content-Length"))
            l.sink->onHeader("Content-Length", std::to_string(r.body.size()));
        bool accepted = true;
        // In pieces, as a network delivers it, so limits are met mid-stream.
        constexpr std::size_t kChunk = 16384;
        // A 40000-byte body arrives as 16384, 16384 and 7232 bytes; a refusal ends the loop and
        // turns the outcome into Aborted. An empty body gives no onData call and completes.
        for (std::size_t at = 0; at < r.body.size() && accepted; at += kChunk)
            accepted = l.sink->onData(std::string_view(r.body).substr(at, kChunk));
        l.sink->onFinished({accepted ? TransportOutcome::Kind::Completed : TransportOutcome::Kind::Aborted, {}});
    }
}

} // namespace engine
