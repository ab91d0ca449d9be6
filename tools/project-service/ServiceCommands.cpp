#include "project-service/ServiceCommands.h"

#include "engine/json/JsonText.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "project-service/EventStore.h"
#include "project-service/ReviewStore.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <ostream>

namespace project_service {

std::filesystem::path defaultDataDir() { return engine::DataFolder::path() / "project-service"; }

int runUntilInterrupted(ServiceOptions options) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any worker starts, so every thread leaves them to sigwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    auto service = ProjectService::start(std::move(options));
    if (!service) return 1;
    int received = 0;
    sigwait(&signals, &received);
    engine::Log::info(std::string("Project service: ") + (received == SIGINT ? "interrupted" : "terminated") +
                      ", stopping");
    service->stop();
    return 0;
}

int printReviews(const std::filesystem::path& dataDir, std::ostream& out) {
    if (!std::filesystem::exists(ReviewStore::fileIn(dataDir))) return 0;
    auto store = ReviewStore::open(dataDir, /*create=*/false);
    if (!store) return 1;
    for (const Review& r : store->all()) {
        const nlohmann::ordered_json j{{"id", r.id},           {"received_at", r.receivedAt}, {"pid", r.projectId},
                                       {"platform", r.platform}, {"version", r.version},       {"userid", r.userId},
                                       {"rating", r.rating},     {"review", r.text}};
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return 0;
}

} // namespace project_service

namespace project_service {

int printEvents(const std::filesystem::path& dataDir, std::ostream& out, const std::string& category) {
    if (!std::filesystem::exists(EventStore::fileIn(dataDir))) return 0;
    auto store = EventStore::open(dataDir, /*create=*/false);
    if (!store) return 1;
    for (const StoredEvent& e : store->all()) {
        if (!category.empty() && e.category != category) continue;
        nlohmann::ordered_json event;
        if (std::string why; !engine::json::parseDocument(e.json, event, why)) event = nullptr;
        const nlohmann::ordered_json j{{"id", e.id},
                                       {"received_at", e.receivedAt},
                                       {"game_key", e.gameKey},
                                       {"category", e.category},
                                       {"event", std::move(event)}};
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return 0;
}

} // namespace project_service
