#pragma once
// What the request handlers share: the data file, the videos, the stores and
// the fault in force. Internal to the service.

#include "project-service/FaultProfile.h"
#include "project-service/ServiceData.h"
#include "project-service/VideoLibrary.h"
#include "project-service/http/HttpMessage.h"
#include "project-service/store/Store.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>


namespace project_service {

class FaultSwitch {
public:
    FaultProfile get() const {
        std::lock_guard lock(m_mutex);
        return m_fault;
    }
    void set(const FaultProfile& fault) {
        std::lock_guard lock(m_mutex);
        m_fault = fault;
    }

private:
    mutable std::mutex m_mutex;
    FaultProfile m_fault;
};

struct ServiceContext {
    ServiceData data;
    VideoLibrary videos;
    // Null only in a "down" service whose store could not be opened.
    std::unique_ptr<Store> store;
    FaultSwitch fault;
    // Set while stopping, so slow answers give up their wait.
    std::atomic<bool> stopping{false};
};

// The service's routes, each behind the fault in force: answers one request.
void routeRequest(ServiceContext& context, http::Request& req, http::Response& res);
// True for requests answered from memory, which never wait (no store, no
// "slow" fault): the server handles them without a thread hop.
bool answersAtOnce(const ServiceContext& context, const http::Request& req);

// An ErrorResponse ({"detail": ...}) with this status.
void replyError(http::Response& res, int status, const std::string& detail);
// 401 unless the request's "signature" header is the data file's.
bool checkSignature(const ServiceContext& context, const http::Request& req, http::Response& res);

void handleProjectRecord(const ServiceContext& context, const http::Request& req, http::Response& res);
void handleReviewAdd(const ServiceContext& context, const http::Request& req, http::Response& res);
void handleVideo(const ServiceContext& context, const http::Request& req, http::Response& res);
void handleCollectorInit(const ServiceContext& context, const http::Request& req, http::Response& res);
void handleCollectorEvents(const ServiceContext& context, const http::Request& req, http::Response& res);

// The client's id for a review or an analytics batch, kept across its
// retries so the store keeps one copy (the IETF idempotency-key header).
inline constexpr const char* kIdempotencyKey = "Idempotency-Key";
// Empty with no header; nullopt (answered 400) when it is repeated or not
// 1 to 64 letters, digits, '-' or '_'.
std::optional<std::string> idempotencyKeyOf(const http::Request& req, http::Response& res);

// The encoding of a collector request's body as sent: the server never
// inflates a body, and the signature covers the bytes as sent.
inline constexpr const char* kSentContentEncoding = "Content-Encoding";

// Applied around every handler: Error answers instead of it, Slow waits
// first, Cut, Garbage and Oversized distort what it answered.
bool faultBeforeHandler(const FaultProfile& fault, const std::atomic<bool>& stopping, http::Response& res);
void faultAfterHandler(const FaultProfile& fault, http::Response& res);

} // namespace project_service
