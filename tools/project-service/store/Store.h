#pragma once
// Where the service keeps the reviews and analytics events it took: SQLite
// files in a folder (the embedded default) or a PostgreSQL database that any
// number of service processes share. A write returns only once it is
// committed and synced, so an answered request survives a power loss;
// concurrent writes share one transaction and one sync (group commit).
// Every implementation is safe to use from any number of threads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace project_service {

struct Review {
    std::int64_t id = 0;
    std::string receivedAt; // UTC, "2026-12-24T14:05:09Z"
    int projectId = 0;
    std::string platform;
    std::string version;
    std::string userId;
    int rating = 0;
    std::string text;
    // The client's id for this submission, kept across its retries; empty
    // from clients that send none. A repeat of (userId, requestId) is ignored.
    std::string requestId;
};

struct StoredEvent {
    std::int64_t id = 0;
    std::string receivedAt;
    // Tells the games apart without holding their keys: see gameTag().
    std::string game;
    std::string category;
    std::string json; // the event as sent
};

struct EventBatch {
    std::string game; // gameTag() of the game key
    // The client's id for this batch, kept across its retries; empty: none.
    // A repeat of (game, batchId) stores nothing.
    std::string batchId;
    std::vector<std::pair<std::string, std::string>> events; // category, compact JSON
};

enum class WriteResult {
    Stored,
    Repeat, // the same request id was stored before: nothing written, as good as stored
    Failed, // nothing written (logged); the caller may retry
};

class Store {
public:
    virtual ~Store() = default;

    // Stamps the time it was received. Blocks until committed.
    virtual WriteResult addReview(Review review) = 0;
    // All of the batch's events in one transaction, or none. Blocks until committed.
    virtual WriteResult addEvents(const EventBatch& batch) = 0;

    // Calls `row` for each stored row, oldest first, holding only one at a
    // time. False (logged) when the rows could not be read to the end.
    virtual bool forEachReview(const std::function<void(const Review&)>& row) = 0;
    // `category` empty: every event.
    virtual bool forEachEvent(const std::string& category, const std::function<void(const StoredEvent&)>& row) = 0;

    // True when the store answers a trivial query now; cheap enough for a
    // health check on every probe.
    virtual bool ping() = 0;
    // For the log: the kind and where, never a password.
    virtual std::string describe() const = 0;
};

enum class OpenMode {
    Create,       // creates the database when missing, and migrates it
    ExistingOnly, // for reading: a missing database is a failure
};

// A "postgresql://" or "postgres://" address (libpq's URI form).
bool isPostgresUri(const std::string& database);

// The store `database` names: a PostgreSQL URI, the path of one SQLite file
// for both reviews and events, or empty: "reviews.db" and "events.db" in
// `dataDir`. Schemas are created and migrated here. Null (logged) when it
// cannot be opened; a SQLite file that is not a database is first kept
// aside under a numbered name and a fresh one made (OpenMode::Create).
// `maxWritesPerCommit` 1 commits every write alone (the baseline the
// benchmark measures group commit against).
std::unique_ptr<Store> openStore(const std::string& database, const std::filesystem::path& dataDir,
                                 OpenMode mode = OpenMode::Create, std::size_t maxWritesPerCommit = 512);

// The SQLite files of the default layout in `dataDir`.
std::filesystem::path reviewsFileIn(const std::filesystem::path& dataDir);
std::filesystem::path eventsFileIn(const std::filesystem::path& dataDir);

// The short, non-reversible tag a game's events are stored under instead of
// its key: the first 16 hex digits of the key's SHA-256.
std::string gameTag(const std::string& gameKey);

// The current UTC time as "YYYY-MM-DDTHH:MM:SSZ".
std::string utcTimestamp();

} // namespace project_service
