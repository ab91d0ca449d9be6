#include "project-service/ServiceContext.h"

#include "engine/platform/Log.h"

#include <string_view>
#include <vector>

namespace project_service {
namespace {

using Handler = void (*)(const ServiceContext&, const http::Request&, http::Response&);

// A path, or one with a single "*" standing for one non-empty segment
// (captured); cheaper than a regular expression on every request.
struct Route {
    const char* method;
    std::string_view pattern;
    Handler handler;

    bool matches(const std::string& path, std::vector<std::string>& captured) const {
        const auto star = pattern.find('*');
        if (star == std::string_view::npos) {
            if (path != pattern) return false;
            captured = {path};
            return true;
        }
        const std::string_view prefix = pattern.substr(0, star), suffix = pattern.substr(star + 1);
        if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return false;
        }
        const std::string segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        if (segment.find('/') != std::string::npos) return false;
        captured = {path, segment};
        return true;
    }
};

// For a balancer: 200 while the store answers, 503 otherwise, so traffic
// goes to the instances that can take it. Asks for no signature.
void handleHealth(const ServiceContext& context, const http::Request&, http::Response& res) {
    if (!context.store || !context.store->ping()) {
        replyError(res, 503, "the store does not answer");
        return;
    }
    res.status = 200;
    res.setContent(R"({"status": "ok"})", "application/json");
}

const std::vector<Route>& routes() {
    static const std::vector<Route> table = {
        {"GET", "/healthz", handleHealth},
        {"GET", "/pfm/project", handleProjectRecord},
        {"POST", "/review/add", handleReviewAdd},
        {"GET", "/videos/*", handleVideo},
        {"POST", "/v2/*/init", handleCollectorInit},
        {"POST", "/v2/*/events", handleCollectorEvents},
    };
    return table;
}

} // namespace

bool answersAtOnce(const ServiceContext& context, const http::Request& req) {
    if (req.method != "GET" || context.fault.get().kind == FaultKind::Slow) return false;
    return req.path == "/pfm/project" || req.path.rfind("/videos/", 0) == 0;
}

void routeRequest(ServiceContext& context, http::Request& req, http::Response& res) {
    // Only the collector takes compressed bodies: it inflates them itself,
    // within bounds, after checking the signature over the bytes as sent.
    if (req.hasHeader("Content-Encoding") && req.path.rfind("/v2/", 0) != 0) {
        replyError(res, 415, "compressed request bodies are not accepted here");
        res.close = true;
        return;
    }
    for (const Route& route : routes()) {
        if (req.method != route.method || !route.matches(req.path, req.matches)) continue;
        const FaultProfile fault = context.fault.get();
        if (!faultBeforeHandler(fault, context.stopping, res)) return;
        route.handler(context, req, res);
        faultAfterHandler(fault, res);
        return;
    }
    replyError(res, 404, "no such endpoint");
}

} // namespace project_service
