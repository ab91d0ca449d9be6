#include "project-service/ServiceContext.h"

#include "engine/platform/Log.h"

#include <regex>

namespace project_service {
namespace {

using Handler = void (*)(const ServiceContext&, const http::Request&, http::Response&);

struct Route {
    const char* method;
    std::regex path;
    Handler handler;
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
        {"GET", std::regex("/healthz"), handleHealth},
        {"GET", std::regex("/pfm/project"), handleProjectRecord},
        {"POST", std::regex("/review/add"), handleReviewAdd},
        {"GET", std::regex("/videos/([^/]+)"), handleVideo},
        {"POST", std::regex("/v2/([^/]+)/init"), handleCollectorInit},
        {"POST", std::regex("/v2/([^/]+)/events"), handleCollectorEvents},
    };
    return table;
}

} // namespace

void routeRequest(ServiceContext& context, http::Request& req, http::Response& res) {
    // Only the collector takes compressed bodies: it inflates them itself,
    // within bounds, after checking the signature over the bytes as sent.
    if (req.hasHeader("Content-Encoding") && req.path.rfind("/v2/", 0) != 0) {
        replyError(res, 415, "compressed request bodies are not accepted here");
        res.close = true;
        return;
    }
    for (const Route& route : routes()) {
        std::smatch m;
        if (req.method != route.method || !std::regex_match(req.path, m, route.path)) continue;
        req.matches.assign(m.begin(), m.end());
        const FaultProfile fault = context.fault.get();
        if (!faultBeforeHandler(fault, context.stopping, res)) return;
        route.handler(context, req, res);
        faultAfterHandler(fault, res);
        return;
    }
    replyError(res, 404, "no such endpoint");
}

} // namespace project_service
