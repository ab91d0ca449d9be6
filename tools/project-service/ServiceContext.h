#pragma once
// What the request handlers share: the data file, the videos, the stores and
// the fault in force. Internal to the service.

#include "project-service/EventStore.h"
#include "project-service/FaultProfile.h"
#include "project-service/ReviewStore.h"
#include "project-service/ServiceData.h"
#include "project-service/VideoLibrary.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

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
    std::unique_ptr<ReviewStore> reviews;
    std::unique_ptr<EventStore> events;
    FaultSwitch fault;
    // Set while stopping, so slow answers give up their wait.
    std::atomic<bool> stopping{false};
};

// The settings every server of ours runs with (pool size, time-outs, limits).
void configureServer(httplib::Server& server, int threads);
// The service's routes, each behind the fault in force.
void installRoutes(httplib::Server& server, ServiceContext& context, bool logRequests);

// An ErrorResponse ({"detail": ...}) with this status.
void replyError(httplib::Response& res, int status, const std::string& detail);
// 401 unless the request's "signature" header is the data file's.
bool checkSignature(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);

void handleProjectRecord(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);
void handleReviewAdd(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);
void handleVideo(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);
void handleCollectorInit(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);
void handleCollectorEvents(const ServiceContext& context, const httplib::Request& req, httplib::Response& res);

// Where a collector request's Content-Encoding is moved before httplib reads
// the body: httplib would inflate it, and the signature covers the bytes as sent.
inline constexpr const char* kSentContentEncoding = "X-Sent-Content-Encoding";

// Applied around every handler: Error answers instead of it, Slow waits
// first, Cut, Garbage and Oversized distort what it answered.
bool faultBeforeHandler(const FaultProfile& fault, const std::atomic<bool>& stopping, httplib::Response& res);
void faultAfterHandler(const FaultProfile& fault, httplib::Response& res);

} // namespace project_service
