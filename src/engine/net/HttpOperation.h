#pragma once
// A request in flight. It finishes at step 2 of a later frame (never inside
// send()), and routines waiting on it resume at step 5 of that frame:
//
//   auto op = HttpClient::get().send(HttpRequest::get(url));
//   HttpResponse r = co_await WaitForResponse(op);
//
// Whoever holds the operation keeps the transfer alive: when the last holder
// lets go (a routine ends with its component, a caller drops it) the client
// cancels the transfer at its next poll and deletes any partial file.

#include <memory>

#include "engine/net/HttpResponse.h"
#include "engine/routines/AsyncOperation.h"
#include "engine/routines/Routine.h"

namespace engine {

class HttpClient;

class HttpOperation final : public AsyncOperation {
public:
    const HttpResponse& response() const { return m_response; }
    HttpResult result() const { return m_response.result; }
    // Stops the transfer; the operation never completes.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

private:
    friend class HttpClient;
    void finish(HttpResponse response);
    void reportProgress(float p) { setProgress(p); }

    HttpResponse m_response;
    bool m_cancelled = false;
};

// Awaits the operation inside a routine and yields a copy of its response.
struct WaitForResponse {
    explicit WaitForResponse(std::shared_ptr<HttpOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<HttpOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->isDone(); }
    void await_suspend(Routine::Handle h) const { WaitFor(operation).await_suspend(h); }
    HttpResponse await_resume() const { return operation ? operation->response() : HttpResponse{}; }
};

} // namespace engine
