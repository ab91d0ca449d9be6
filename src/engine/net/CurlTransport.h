#pragma once
// HTTP over libcurl's multi interface, driven from poll() on the main thread:
// no thread of its own, no blocking. Certificates are always verified; only
// http and https are spoken, also across redirects.

#include <memory>
#include <unordered_map>

#include "engine/net/HttpTransport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;

    void start(TransferId id, const WireRequest& request, TransferSink& sink) override;
    void cancel(TransferId id) override;
    void poll() override;
    bool idle(std::chrono::steady_clock::time_point until) override;

    // Lets each poll wait up to this long for the network while transfers
    // run (0: never wait). Under a virtual clock nothing else takes real
    // time, so without it a headless run could finish long before an answer
    // from a local service arrives.
    void setActivityWait(int milliseconds) { m_waitMs = milliseconds; }

private:
    struct Easy;
    void drainFinished();
    int m_waitMs = 0;
    void* m_multi = nullptr;
    std::unordered_map<TransferId, std::unique_ptr<Easy>> m_easies;
    // Transfers that could not even start; reported at the next poll.
    std::unordered_map<TransferId, std::pair<TransferSink*, std::string>> m_failedToStart;
};

} // namespace engine
