#pragma once
// The engine's HTTP client: an engine service polled at step 2 of every
// frame, where finished transfers complete their operations and callbacks.
// Requests are checked before anything is sent: the address must be http or
// https, the method a token, header names tokens and values free of line
// breaks; a refused request finishes as a data-processing error.
//
// Transfers run on CurlTransport unless a test installs another transport
// (ScriptedTransport) before the first request.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/core/WeakRef.h"
#include "engine/net/HttpOperation.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class Component;

class HttpClient final : public EngineSystem {
public:
    HttpClient();
    ~HttpClient() override;

    // The running engine's client.
    static HttpClient& get();

    // Replaces the transport; transfers in flight on the old one are cancelled.
    template <class T>
    T& useTransport(std::unique_ptr<T> transport) {
        T& ref = *transport;
        setTransport(std::move(transport));
        return ref;
    }
    void setTransport(std::unique_ptr<HttpTransport> transport);

    std::shared_ptr<HttpOperation> send(HttpRequest request);
    // Calls `done` on the main thread when the request finishes, unless
    // `owner` has been destroyed by then: that cancels the transfer.
    std::shared_ptr<HttpOperation> send(HttpRequest request, Component& owner,
                                        std::function<void(const HttpResponse&)> done);

    // Transfers not yet finished, downloads being committed included.
    int activeCount() const { return int(m_transfers.size() + m_committing.size()); }
    // Whether a finished download is flushed and renamed on its writer thread
    // (the outcome arrives on a later frame) or before the frame goes on. On
    // the worker by default, except under a virtual clock.
    void setCommitOnWorker(bool on) { m_commitOnWorker = on; }
    void cancelAll();

    void poll() override;
    bool idle(std::chrono::steady_clock::time_point until) override;

private:
    class Transfer;

    std::shared_ptr<HttpOperation> begin(HttpRequest request, Component* owner,
                                         std::function<void(const HttpResponse&)> done);
    HttpTransport& transport();
    void dropAbandoned();
    void deliver(Transfer& t);
    void commit(std::unique_ptr<Transfer> t);
    void committed(TransferId id, bool ok, const std::string& error);

    std::unique_ptr<HttpTransport> m_transport;
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> m_transfers;
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> m_committing;
    bool m_commitOnWorker = false;
    TransferId m_nextId = 0;
    bool m_polling = false;
};

} // namespace engine
