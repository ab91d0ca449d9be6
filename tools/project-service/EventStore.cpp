/*
 * Keeps accepted events in one SQLite table, written a batch at a time and read back in insertion
 * order. One mutex guards the connection, so a batch's transaction cannot mix with another
 * thread's statements on it. Opening goes through Database, which applies the table's schema each
 * time; IF NOT EXISTS makes that harmless on a file that has it.
 */
#include "project-service/EventStore.h"

#include "project-service/Database.h"
#include "project-service/ReviewStore.h"

namespace project_service {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    received_at TEXT NOT NULL,
    game_key TEXT NOT NULL,
    category TEXT NOT NULL,
    event TEXT NOT NULL
);)";

} // namespace

std::filesystem::path EventStore::fileIn(const std::filesystem::path& dataDir) { return dataDir / "events.db"; }

std::unique_ptr<EventStore> EventStore::open(const std::filesystem::path& dataDir, bool create) {
    auto db = Database::open(fileIn(dataDir), kSchema, create);
    if (!db) return nullptr;
    return std::unique_ptr<EventStore>(new EventStore(std::move(db)));
}

EventStore::EventStore(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

EventStore::~EventStore() = default;

bool EventStore::addBatch(const std::string& gameKey, const std::vector<std::pair<std::string, std::string>>& events) {
    // Taken once, so the whole batch carries the same time.
    const std::string receivedAt = utcTimestamp();
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock up front, so a busy database fails here and not half-way
    // through the inserts.
    if (!m_db->exec("BEGIN IMMEDIATE")) return false;
    Statement insert =
        m_db->prepare("INSERT INTO events (received_at, game_key, category, event) VALUES (?1, ?2, ?3, ?4)");
    // If the insert did not compile, the loop stops at once and the transaction is rolled back. An
    // empty batch commits nothing and counts as stored.
    bool ok = bool(insert);
    for (const auto& [category, json] : events) {
        if (!ok) break;
        insert.bind(1, receivedAt);
        insert.bind(2, gameKey);
        insert.bind(3, category);
        insert.bind(4, json);
        ok = insert.run();
        insert.reset();
    }
    // Finalizes the insert before the transaction ends.
    insert = Statement();
    if (ok && m_db->exec("COMMIT")) return true;
    // Also reached when COMMIT fails, which can leave the transaction open; the next BEGIN on this
    // connection would then be refused.
    m_db->exec("ROLLBACK");
    return false;
}

std::vector<StoredEvent> EventStore::all() {
    std::vector<StoredEvent> out;
    std::lock_guard lock(m_mutex);
    Statement select = m_db->prepare("SELECT id, received_at, game_key, category, event FROM events ORDER BY id");
    while (select && select.step()) {
        out.push_back({select.integer(0), select.text(1), select.text(2), select.text(3), select.text(4)});
    }
    return out;
}

} // namespace project_service
