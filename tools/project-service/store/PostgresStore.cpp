/*
 * Keeps reviews and event batches in PostgreSQL and reads them back. Opening connects, brings the
 * schema up to date and then hands the connection to a group commit, which calls back into the
 * transaction hooks. A write sends its one statement down a pipeline and returns an outcome that
 * reads the answer later, so several writes can share one round trip and one COMMIT. Full reads
 * open a connection of their own, and health checks keep another under a mutex, so neither touches
 * the writer's.
 */
#include "project-service/store/PostgresStore.h"

#include "engine/platform/Log.h"
#include "project-service/store/GroupCommit.h"
#include "project-service/store/Migrations.h"
#include "project-service/store/PgConnection.h"

#include <mutex>

namespace project_service {
namespace {

// Serialises migrations of service processes starting together.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(4217100)";

// Gives whole seconds in UTC, such as 2031-04-05T06:07:08Z. The quoted T and Z are literal text to
// to_char, and the raw string spares escaping those quotes.
constexpr const char* kTimeText = R"(to_char(received_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'))";

// Both parts are migrated in a single transaction, so a failure in "events" also undoes what
// "reviews" had just gained. The advisory lock belongs to the transaction and goes with COMMIT or
// ROLLBACK. A process that waited for it then finds the versions already recorded and applies
// nothing.
bool migrate(PgConnection& db) {
    if (!db.exec("BEGIN").ok()) return false;
    // The lock comes before CREATE TABLE because two sessions creating the same table at once can
    // collide even with IF NOT EXISTS.
    bool ok = db.exec(kMigrationLock).ok() &&
              db.exec("CREATE TABLE IF NOT EXISTS schema_version (part TEXT PRIMARY KEY, version INTEGER NOT NULL)")
                  .ok();
    std::string applied;
    for (const char* part : {"reviews", "events"}) {
        if (!ok) break;
        const PgResult current = db.exec("SELECT version FROM schema_version WHERE part = $1", {part});
        ok = current.ok();
        // A part without a row counts as version 0. With 2 recorded and migrations 1, 2 and 3
        // listed, only 3 runs.
        const int version = ok && current.rows() ? std::stoi(current.text(0, 0)) : 0;
        for (const Migration& m : migrationsOf("postgresql", part)) {
            // Once one migration fails, ok stays false: the rest of this part is skipped here and
            // the next part by the break above.
            if (!ok || m.version <= version) continue;
            const std::string number = std::to_string(m.version);
            // The script and its version number are written in the same transaction, so a recorded
            // version means its changes are there too.
            ok = db.script(m.sql) &&
                 db.exec("INSERT INTO schema_version (part, version) VALUES ($1, $2::integer) "
                         "ON CONFLICT (part) DO UPDATE SET version = excluded.version",
                         {part, number})
                     .ok();
            if (!ok) engine::Log::error("Project service: migration " + std::string(m.name) + " failed");
            else applied += (applied.empty() ? "" : ", ") + std::string(m.name);
        }
    }
    if (!ok || !db.exec("COMMIT").ok()) {
        db.exec("ROLLBACK");
        return false;
    }
    // Reported only after COMMIT, so the log never announces a migration that was rolled back.
    if (!applied.empty()) engine::Log::info("Project service: PostgreSQL " + db.where() + " migrated (" + applied + ")");
    return true;
}

// A PostgreSQL array literal of texts: each in double quotes, with its
// quotes and backslashes escaped. Sent as a parameter, never as SQL.
std::string textArray(const std::vector<std::pair<std::string, std::string>>& items, bool second) {
    // The pairs ("a", "x") and ("b", "y") give {"a","b"} for the first halves and {"x","y"} for
    // the second; no items give {}. Quoting each element keeps commas, braces, empty texts and the
    // word NULL as plain text. A size above 1 means an element already follows the opening brace.
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : second ? item.second : item.first) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

} // namespace

struct PostgresStore::Impl final : GroupCommit::Transaction {
    std::string uri;
    // Copied once at opening, so ping() and describe() can name the server without reaching for
    // the writer's connection.
    std::string where;
    std::unique_ptr<PgConnection> writer; // the writer thread's
    // Guards pinger and pingFailing, so overlapping probes take turns on one connection.
    std::mutex pingMutex;
    std::unique_ptr<PgConnection> pinger;
    bool pingFailing = false; // a failing health check is logged once, not at every probe
    std::unique_ptr<GroupCommit> commits; // last: stopped before the rest goes

    // The one place where a lost connection is replaced. It happens before BEGIN, since a new
    // connection in mid-transaction would have lost the statements already sent.
    bool begin() override {
        if (!writer->healthy() && !writer->reconnect()) return false;
        return writer->exec("BEGIN").ok();
    }
    // Returns nothing, so a pipeline that couldn't start shows later: sendWrite() then answers
    // Failed and endSending() false.
    void beginSending() override { pipelined = writer->beginPipeline(); }
    bool endSending() override { return pipelined && writer->sync(); }
    void endReading() override {
        if (pipelined) writer->endPipeline();
        pipelined = false;
    }
    bool pipelined = false;

    // Sends a write's statement; its outcome reads the answer as `judge` sees it.
    GroupCommit::Outcome sendWrite(std::string_view sql, const std::vector<PgParam>& params,
                                   WriteResult (*judge)(const PgResult&)) {
        // The returned outcome holds only this object and the judge, not the parameters. Answers
        // come back in the order the statements were sent, so outcomes have to be called in that
        // order and once each, or a write would judge another's answer.
        if (!pipelined || !writer->send(sql, params)) return GroupCommit::done(WriteResult::Failed);
        return [this, judge] { return judge(writer->receive()); };
    }
    bool commit() override {
        // A transaction an error aborted answers COMMIT with ROLLBACK.
        const PgResult r = writer->exec("COMMIT");
        if (r.ok() && r.command() == "COMMIT") return true;
        rollback();
        return false;
    }
    void rollback() override {
        // On a dead connection there is nothing to send: the server drops an unfinished
        // transaction when its session ends.
        if (writer->healthy()) writer->exec("ROLLBACK");
    }
};

// The open mode is ignored here, so tables are created or migrated whichever mode is asked for.
std::unique_ptr<Store> PostgresStore::open(const std::string& uri, OpenMode, std::size_t maxWritesPerCommit) {
    auto impl = std::make_unique<Impl>();
    impl->uri = uri;
    impl->writer = PgConnection::connect(uri);
    if (!impl->writer || !migrate(*impl->writer)) return nullptr;
    impl->where = impl->writer->where();
    // Comes after the migration, which uses the writer connection on the calling thread. The group
    // commit keeps working with *impl, whose address stays the same when the pointer moves into
    // the store.
    impl->commits = std::make_unique<GroupCommit>(*impl, maxWritesPerCommit);
    return std::unique_ptr<Store>(new PostgresStore(std::move(impl)));
}

PostgresStore::PostgresStore(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defaulted here, where Impl is complete; the header only declares it.
PostgresStore::~PostgresStore() = default;

WriteResult PostgresStore::addReview(Review review) {
    review.receivedAt = utcTimestamp();
    Impl& impl = *m_impl;
    // The lambda refers to this call's locals, which relies on run() being finished with it and
    // its outcome before returning.
    return impl.commits->run([&impl, &review] {
        const std::string projectId = std::to_string(review.projectId);
        const std::string rating = std::to_string(review.rating);
        // Numbers travel as text and are cast in the SQL. An empty request id goes as NULL, which
        // by default conflicts with no other NULL under a unique constraint.
        return impl.sendWrite(
            "INSERT INTO reviews (received_at, project_id, platform, version, user_id, rating, review, request_id) "
            "VALUES ($1::timestamptz, $2::integer, $3, $4, $5, $6::smallint, $7, $8) ON CONFLICT DO NOTHING",
            {review.receivedAt, projectId, review.platform, review.version, review.userId, rating, review.text,
             review.requestId.empty() ? PgParam() : PgParam(review.requestId)},
            [](const PgResult& r) {
                if (!r.ok()) return WriteResult::Failed;
                // ON CONFLICT DO NOTHING is no error; it just inserts no row, which is how a
                // repeat is told from a new review.
                return r.affected() == 0 ? WriteResult::Repeat : WriteResult::Stored;
            });
    });
}

WriteResult PostgresStore::addEvents(const EventBatch& batch) {
    const std::string receivedAt = utcTimestamp();
    Impl& impl = *m_impl;
    return impl.commits->run([&impl, &batch, &receivedAt] {
        // Two arrays of equal length, which unnest pairs up again by position. ORDINALITY numbers
        // the pairs and ORDER BY n inserts them in batch order.
        const std::string categories = textArray(batch.events, false);
        const std::string events = textArray(batch.events, true);
        // The whole batch in one statement, its id recorded in the same one:
        // a repeated id inserts no event at all.
        if (batch.batchId.empty()) {
            // With no id to recognise a repeat by, a batch sent twice is stored twice.
            return impl.sendWrite(
                "INSERT INTO events (received_at, game, category, event) "
                "SELECT $1::timestamptz, $2, c, e::jsonb FROM unnest($3::text[], $4::text[]) "
                "WITH ORDINALITY AS t(c, e, n) ORDER BY n",
                {receivedAt, batch.game, categories, events},
                [](const PgResult& r) { return r.ok() ? WriteResult::Stored : WriteResult::Failed; });
        }
        // For a known id the first INSERT returns no row, EXISTS is false and no event goes in.
        // Three events under a new id affect 3 rows and count as Stored; the same batch again
        // affects 0 and counts as Repeat.
        return impl.sendWrite(
            "WITH batch AS (INSERT INTO event_batches (game, batch_id, received_at) "
            "VALUES ($2, $5, $1::timestamptz) ON CONFLICT DO NOTHING RETURNING 1) "
            "INSERT INTO events (received_at, game, category, event) "
            "SELECT $1::timestamptz, $2, c, e::jsonb FROM unnest($3::text[], $4::text[]) "
            "WITH ORDINALITY AS t(c, e, n) WHERE EXISTS (SELECT 1 FROM batch) ORDER BY n",
            {receivedAt, batch.game, categories, events, batch.batchId}, [](const PgResult& r) {
                if (!r.ok()) return WriteResult::Failed;
                return r.affected() == 0 ? WriteResult::Repeat : WriteResult::Stored;
            });
    });
}

bool PostgresStore::forEachReview(const std::function<void(const Review&)>& row) {
    auto db = PgConnection::connect(m_impl->uri);
    if (!db) return false;
    // One object is refilled for each row, so a callback must copy whatever it wants to keep.
    Review r;
    return db->eachRow(std::string("SELECT id, ") + kTimeText +
                           ", project_id, platform, version, user_id, rating, review, coalesce(request_id, '') "
                           "FROM reviews ORDER BY id",
                       {}, [&](const PgResult& x) {
                           // Columns are read by position, so the SELECT list and these indexes
                           // have to change together.
                           r.id = std::stoll(x.text(0, 0));
                           r.receivedAt = x.text(0, 1);
                           r.projectId = std::stoi(x.text(0, 2));
                           r.platform = x.text(0, 3);
                           r.version = x.text(0, 4);
                           r.userId = x.text(0, 5);
                           r.rating = std::stoi(x.text(0, 6));
                           r.text = x.text(0, 7);
                           r.requestId = x.text(0, 8);
                           row(r);
                       });
}

bool PostgresStore::forEachEvent(const std::string& category, const std::function<void(const StoredEvent&)>& row) {
    auto db = PgConnection::connect(m_impl->uri);
    if (!db) return false;
    StoredEvent e;
    // The event was cast to jsonb when stored, so its text can differ from what was sent in
    // spacing and key order.
    return db->eachRow(std::string("SELECT id, ") + kTimeText +
                           ", game, category, event::text FROM events WHERE $1 = '' OR category = $1 ORDER BY id",
                       {category}, [&](const PgResult& x) {
                           e.id = std::stoll(x.text(0, 0));
                           e.receivedAt = x.text(0, 1);
                           e.game = x.text(0, 2);
                           e.category = x.text(0, 3);
                           e.json = x.text(0, 4);
                           row(e);
                       });
}

bool PostgresStore::ping() {
    std::lock_guard lock(m_impl->pingMutex);
    if (m_impl->pinger && !m_impl->pinger->healthy()) m_impl->pinger.reset();
    if (!m_impl->pinger) m_impl->pinger = PgConnection::connect(m_impl->uri, 2, !m_impl->pingFailing);
    // Asks for a table that migrate() creates, so a server that answers but lacks the schema fails
    // the probe too.
    if (m_impl->pinger && m_impl->pinger->exec("SELECT 1 FROM schema_version LIMIT 1").ok()) {
        if (m_impl->pingFailing) engine::Log::info("Project service: PostgreSQL answers again at " + m_impl->where);
        m_impl->pingFailing = false;
        return true;
    }
    // Dropped after any failure, so the next probe starts with a new connection.
    m_impl->pinger.reset();
    m_impl->pingFailing = true;
    return false;
}

std::string PostgresStore::describe() const { return "PostgreSQL " + m_impl->where; }

} // namespace project_service
