#pragma once
// What `spintops service` does: run the service alone until interrupted, and
// print what it stored.

#include "project-service/ProjectService.h"

#include <filesystem>
#include <iosfwd>

namespace project_service {

// The folder the service keeps its stores in unless told otherwise:
// "project-service" in the game's data folder.
std::filesystem::path defaultDataDir();

// Serves until SIGINT or SIGTERM; 0 after a clean stop, 1 when it cannot start.
int runUntilInterrupted(ServiceOptions options);

// Which store to read: `database` as for ServiceOptions, else the SQLite
// files in `dataDir`.
struct StoreChoice {
    std::string database;
    std::filesystem::path dataDir;
};

// One JSON object per stored review, oldest first, streamed (memory stays
// flat however many there are); 0, or 1 when the store cannot be read. No
// SQLite store yet prints nothing.
int printReviews(const StoreChoice& store, std::ostream& out);

// One JSON object per stored analytics event, oldest first: id, received_at,
// game (a short hash of the game key), category and the event as sent.
// `category` empty: all of them.
int printEvents(const StoreChoice& store, std::ostream& out, const std::string& category = {});

} // namespace project_service
