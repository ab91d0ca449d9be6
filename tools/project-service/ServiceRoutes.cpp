/*
 * Sets up the HTTP server's limits and binds each URL pattern to its handler. A request passes the
 * pre-routing check on body encoding first, then its route, where the configured fault runs before
 * and after the real handler. Exceptions end in one place that logs them and replies 500. The
 * routes keep a reference to the context, so it must outlive the server.
 */
#include "project-service/ServiceContext.h"

#include "engine/platform/Log.h"

#include <httplib.h>

#include <exception>

namespace project_service {
namespace {

constexpr std::size_t kMaxRequestBody = 1u << 20;

using Handler = void (*)(const ServiceContext&, const httplib::Request&, httplib::Response&);

// The fault profile is read once per request, so both steps see the same settings even if they
// change midway. When faultBeforeHandler returns false, neither the handler nor the after step
// runs.
httplib::Server::Handler behindFault(ServiceContext& context, Handler handler) {
    return [&context, handler](const httplib::Request& req, httplib::Response& res) {
        const FaultProfile fault = context.fault.get();
        if (!faultBeforeHandler(fault, context.stopping, res)) return;
        handler(context, req, res);
        faultAfterHandler(fault, res);
    };
}

} // namespace

void configureServer(httplib::Server& server, int threads) {
    // The server deletes the pool it gets here. Clamping comes before the cast, since -1 as size_t
    // would ask for a huge number of threads; 0 and -1 both give one.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(std::max(1, threads))); };
    // A kept-alive connection occupies a pool thread while idle, so this bounds how long it can
    // hold one.
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(10000);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_payload_max_length(kMaxRequestBody);
    server.set_tcp_nodelay(true);
}

void installRoutes(httplib::Server& server, ServiceContext& context, bool logRequests) {
    server.Get("/pfm/project", behindFault(context, handleProjectRecord));
    server.Post("/review/add", behindFault(context, handleReviewAdd));
    server.Get(R"(/videos/([^/]+))", behindFault(context, handleVideo));
    server.Post(R"(/v2/([^/]+)/init)", behindFault(context, handleCollectorInit));
    server.Post(R"(/v2/([^/]+)/events)", behindFault(context, handleCollectorEvents));

    // httplib inflates compressed request bodies before any handler runs, with
    // no limit on what they inflate to. Only the collector takes them, and it
    // inflates them itself, within bounds, after checking the signature over
    // the bytes as sent; everywhere else they are refused unread.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/v2/", 0) == 0) {
            // Still ours to change until it is routed; httplib hands it over as
            // const only by habit.
            auto& headers = const_cast<httplib::Headers&>(req.headers);
            // Drops any value the client sent under this name, so that handlers see only what is
            // copied from Content-Encoding below.
            headers.erase(kSentContentEncoding);
            std::vector<std::string> encodings;
            // The values are copied out before the erase, which would invalidate the iterators.
            for (auto [it, end] = headers.equal_range("Content-Encoding"); it != end; ++it) encodings.push_back(it->second);
            headers.erase("Content-Encoding");
            for (std::string& e : encodings) headers.emplace(kSentContentEncoding, std::move(e));
        } else if (req.has_header("Content-Encoding")) {
            replyError(res, 415, "compressed request bodies are not accepted here");
            // The body is still unread on the socket; on a reused connection its bytes would be
            // parsed as the next request.
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        // The exception text goes to the log only; the client gets a fixed message.
        engine::Log::error("Project service: " + req.method + " " + req.path + " failed: " + what);
        replyError(res, 500, "internal error");
    });
    if (logRequests) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            engine::Log::info("Project service: " + req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
}

} // namespace project_service
