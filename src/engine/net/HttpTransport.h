#pragma once
// What moves bytes for the HTTP client. The client checks and prepares each
// request, then hands the transport a wire request and a sink; the transport
// reports the answer into the sink from its poll(), on the main thread.
// CurlTransport talks to real servers; ScriptedTransport answers from a
// script so that any layer's tests can play a service.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

using TransferId = std::uint64_t;

// A request as it goes on the wire: the query already in the address, every
// header (content type included) final.
struct WireRequest {
    std::string method;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    std::uint64_t maxBodyBytes = 0;
    double connectTimeoutSeconds = 0;
    double timeoutSeconds = 0;
    std::string caFile;
    bool toFile = false; // a download: worth a larger socket buffer
    // Headers of the caller's own (a signature, a user id, a key) go with
    // every request of a redirect chain, so such a request follows redirects
    // only within its own scheme, host and port; one elsewhere fails.
    bool carriesCredentials = false;
};

struct TransportOutcome {
    enum class Kind {
        Completed, // a whole answer arrived (any status)
        Network,   // no answer, or the transfer broke: unreachable, refused, TLS, time-out, cut short
        Aborted,   // the sink refused data
    };
    Kind kind = Kind::Completed;
    std::string error;
};

class TransferSink {
public:
    virtual ~TransferSink() = default;
    // A response begins (again after a followed redirect): forget earlier headers.
    virtual void onStatus(long status, std::string reason) = 0;
    virtual void onHeader(std::string name, std::string value) = 0;
    // False stops the transfer; it then finishes as Aborted.
    virtual bool onData(std::string_view bytes) = 0;
    // The last call for this transfer.
    virtual void onFinished(TransportOutcome outcome) = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // The sink outlives the transfer; no sink call happens inside start().
    virtual void start(TransferId id, const WireRequest& request, TransferSink& sink) = 0;
    // Ends the transfer without further sink calls.
    virtual void cancel(TransferId id) = 0;
    virtual void poll() = 0;
    // Moves transfers on while the frame limiter waits, returning by `until`;
    // false when there is nothing in flight. Finished transfers are reported
    // into their sinks here as in poll().
    virtual bool idle(std::chrono::steady_clock::time_point /*until*/) { return false; }
};

} // namespace engine
