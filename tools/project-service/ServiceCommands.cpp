/*
 * Implements the commands that run the service alone and that print what it stored. Running blocks
 * the two stop signals first, starts the service and then sleeps in sigwait until one arrives.
 * Printing opens an existing store without creating one and streams its rows as one JSON object
 * per line, with an exit code that covers both the reading and the writing.
 */
#include "project-service/ServiceCommands.h"

#include "engine/json/JsonText.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "project-service/store/Store.h"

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

namespace {

// Null with nothing to print: a SQLite store not made yet.
std::unique_ptr<Store> openForPrinting(const StoreChoice& choice, const std::filesystem::path& sqliteFile, int& rc) {
    rc = 0;
    std::error_code ec;
    // A database that is not a PostgreSQL URI is a file path, so it gets the same existence test
    // as the default file; a URI has no file to look for.
    const std::filesystem::path file = choice.database.empty() ? sqliteFile : std::filesystem::path(choice.database);
    if (!isPostgresUri(choice.database) && !std::filesystem::exists(file, ec)) return nullptr;
    auto store = openStore(choice.database, choice.dataDir, OpenMode::ExistingOnly);
    if (!store) rc = 1;
    return store;
}

std::string line(const nlohmann::ordered_json& j) {
    // Compact output keeps each object on one line. Bytes that are not valid UTF-8 become the
    // replacement character, where the default handler would throw and end the listing.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

} // namespace

int printReviews(const StoreChoice& choice, std::ostream& out) {
    int rc = 0;
    auto store = openForPrinting(choice, reviewsFileIn(choice.dataDir), rc);
    // Null covers two cases that rc tells apart: 0 when there is no store yet, 1 when opening it
    // failed.
    if (!store) return rc;
    const bool read = store->forEachReview([&out](const Review& r) {
        nlohmann::ordered_json j{{"id", r.id},           {"received_at", r.receivedAt}, {"pid", r.projectId},
                                 {"platform", r.platform}, {"version", r.version},       {"userid", r.userId},
                                 {"rating", r.rating},     {"review", r.text}};
        // Left out for reviews sent without a key, so its presence tells the two kinds apart.
        if (!r.requestId.empty()) j["request_id"] = r.requestId;
        out << line(j);
    });
    // The stream is tested too, so output that could not be written, to a full disk for example,
    // also gives 1.
    return read && out ? 0 : 1;
}

int printEvents(const StoreChoice& choice, std::ostream& out, const std::string& category) {
    int rc = 0;
    auto store = openForPrinting(choice, eventsFileIn(choice.dataDir), rc);
    if (!store) return rc;
    const bool read = store->forEachEvent(category, [&out](const StoredEvent& e) {
        nlohmann::ordered_json event;
        // Stored text that does not parse is printed as null, which keeps the row's id, time and
        // category in the listing.
        if (std::string why; !engine::json::parseDocument(e.json, event, why)) event = nullptr;
        out << line({{"id", e.id},
                     {"received_at", e.receivedAt},
                     {"game", e.game},
                     {"category", e.category},
                     {"event", std::move(event)}});
    });
    return read && out ? 0 : 1;
}

} // namespace project_service
