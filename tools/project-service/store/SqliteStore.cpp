/*
 * Keeps reviews and events in SQLite, in one file or in two. Opening a file migrates its parts,
 * and a damaged one may be set aside and replaced; the connection then goes to a group commit that
 * runs the writes in shared transactions. Writes use cached statements on that connection, while
 * full reads and health checks open read-only connections of their own. When both paths are equal,
 * the store holds the same File twice, so reviews and events share one writer.
 */
#include "project-service/store/SqliteStore.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "project-service/store/GroupCommit.h"
#include "project-service/store/Migrations.h"
#include "project-service/store/SqliteDatabase.h"

#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace project_service {

// One database file with its writer. Without a db there are no commits either: writes to it fail,
// and reads find no rows.
struct SqliteStore::File final : GroupCommit::Transaction {
    fs::path path;
    std::unique_ptr<Database> db;                 // the writer thread's, once open
    // Keyed by SQL text. Declared after db so that the statements are finalized before the
    // connection closes. Map nodes stay put, so a pointer from statement() remains good when
    // others are added.
    std::map<std::string, Statement> statements; // likewise
    std::mutex pingMutex;
    // Used under pingMutex. Probes may come from other threads, and db belongs to the writer's.
    std::unique_ptr<Database> pinger;
    std::unique_ptr<GroupCommit> commits; // last: stopped before the rest goes

    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // at the first INSERT.
    bool begin() override { return db->exec("BEGIN IMMEDIATE"); }
    bool commit() override {
        if (db->exec("COMMIT")) return true;
        // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
        // refused.
        db->exec("ROLLBACK");
        return false;
    }
    void rollback() override { db->exec("ROLLBACK"); }

    // Each text prepared once.
    Statement* statement(const char* sql) {
        auto it = statements.find(sql);
        // SQL that doesn't compile stays in the map as an empty statement, so asking again gives
        // null without another attempt.
        if (it == statements.end()) it = statements.emplace(sql, db->prepare(sql)).first;
        return it->second ? &it->second : nullptr;
    }
};

namespace {

// The versions are read only after BEGIN IMMEDIATE holds the write lock. A second process
// migrating the same file waits there, then sees what the first recorded. Schema changes are
// transactional in SQLite, so the ROLLBACK on failure undoes all migrations of this part, not just
// the one that failed.
bool migrate(Database& db, const std::string& part) {
    if (!db.exec("CREATE TABLE IF NOT EXISTS schema_version (part TEXT PRIMARY KEY, version INTEGER NOT NULL)") ||
        !db.exec("BEGIN IMMEDIATE")) {
        return false;
    }
    // Stays 0 when the part has no row yet, so a new file gets each migration numbered from 1 up.
    int current = 0;
    {
        // The inner block finalizes this query before the migrations run; a SELECT still under way
        // could keep a table locked against being dropped.
        Statement q = db.prepare("SELECT version FROM schema_version WHERE part = ?1");
        if (!q) {
            db.exec("ROLLBACK");
            return false;
        }
        q.bind(1, part);
        if (q.step()) current = int(q.integer(0));
    }
    std::string applied;
    for (const Migration& m : migrationsOf("sqlite", part)) {
        if (m.version <= current) continue;
        Statement record = db.prepare(
            "INSERT INTO schema_version (part, version) VALUES (?1, ?2) "
            "ON CONFLICT (part) DO UPDATE SET version = excluded.version");
        // An empty record, whose SQL didn't compile, counts as a failure just like the script's
        // own. The version is written in the script's transaction, so neither is kept without the
        // other.
        bool ok = db.exec(m.sql) && record;
        if (ok) {
            record.bind(1, part);
            record.bind(2, std::int64_t(m.version));
            ok = record.run();
        }
        if (!ok) {
            engine::Log::error("Project service: migration " + std::string(m.name) + " of " + db.file().string() +
                               " failed; the database is left as it was");
            db.exec("ROLLBACK");
            return false;
        }
        applied += (applied.empty() ? "" : ", ") + std::string(m.name);
    }
    if (!db.exec("COMMIT")) return false;
    // Comes after COMMIT because a checkpoint can't run inside the write transaction. Its result
    // is not looked at: the migration already stands.
    if (!applied.empty()) {
        engine::Log::info("Project service: " + db.file().string() + " migrated (" + applied + ")");
        // Rewritten rows leave nothing of what they held in the log.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return true;
}

std::unique_ptr<Database> tryOpen(const fs::path& file, const std::vector<std::string>& parts, OpenMode mode,
                                  bool& damaged) {
    // The file is opened for writing in both modes, so an older database is migrated even when it
    // is only going to be read.
    auto db = Database::open(file, mode == OpenMode::Create, &damaged);
    if (!db) return nullptr;
    // Rows a migration rewrites are zeroed where they were, not just unlinked.
    if (!db->exec("PRAGMA secure_delete=ON") || !db->defineFunction("game_tag", gameTag)) return nullptr;
    // Runs after game_tag is defined, so the SQL of a migration can call it. Parts are committed
    // one by one: if the second fails, the first stays migrated.
    for (const std::string& part : parts) {
        if (!migrate(*db, part)) {
            damaged = db->lastErrorIsDamage();
            return nullptr;
        }
    }
    return db;
}

// A damaged database is kept aside, with its log, and a fresh one made.
std::unique_ptr<Database> openFile(const fs::path& file, const std::vector<std::string>& parts, OpenMode mode) {
    std::error_code ec;
    // Checked beforehand so that a wrong path gets a clear message and nothing is touched.
    if (mode == OpenMode::ExistingOnly && !fs::is_regular_file(file, ec)) {
        engine::Log::error("Project service: no database at " + file.string());
        return nullptr;
    }
    bool damaged = false;
    auto db = tryOpen(file, parts, mode, damaged);
    // Only damage in Create mode goes on to the replacement. A locked or unreadable file gives
    // null and stays where it is, and so does a damaged one opened as ExistingOnly.
    if (db || !damaged || mode != OpenMode::Create) return db;
    const auto aside = engine::Files::keepAside(file, ".corrupt");
    if (!aside) {
        engine::Log::error("Project service: the damaged database " + file.string() +
                           " couldn't be kept aside; it is left as it is");
        return nullptr;
    }
    // The companions must move too: a fresh database at this path would otherwise find the old log
    // beside it, and the copy set aside would lose what its log still held. If the copy is named
    // x.corrupt, the log becomes x.corrupt-wal. symlink_status also finds a link whose target is
    // gone.
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = file.string() + companion;
        if (fs::exists(fs::symlink_status(from, ec))) engine::Files::move(from, aside->string() + companion);
    }
    engine::Log::warning("Project service: the database " + file.string() + " was damaged; it was kept as " +
                         aside->string() + " and a fresh one made");
    // Tried once more only; a second failure gives null to the caller.
    return tryOpen(file, parts, mode, damaged);
}

std::shared_ptr<SqliteStore::File> makeFile(const fs::path& path, std::unique_ptr<Database> db,
                                            std::size_t maxWritesPerCommit) {
    auto f = std::make_shared<SqliteStore::File>();
    f->path = path;
    f->db = std::move(db);
    // Set up only when db is in place, because begin() and commit() use it unchecked. The group
    // commit refers to *f, which stays at its address however the shared pointer is passed around.
    if (f->db) f->commits = std::make_unique<GroupCommit>(*f, maxWritesPerCommit);
    return f;
}

} // namespace

std::unique_ptr<Store> SqliteStore::open(const fs::path& reviewsFile, const fs::path& eventsFile, OpenMode mode,
                                         std::size_t maxWritesPerCommit) {
    // Paths are compared as written, without asking the disk. Equal ones get a single File, as two
    // writers on one file would contend for its write lock.
    if (reviewsFile == eventsFile) {
        auto db = openFile(reviewsFile, {"reviews", "events"}, mode);
        if (!db) return nullptr;
        auto file = makeFile(reviewsFile, std::move(db), maxWritesPerCommit);
        return std::unique_ptr<Store>(new SqliteStore(file, file));
    }
    // For reading, one of the two may be missing: it reads as empty.
    std::error_code ec;
    // True only in ExistingOnly mode; in Create mode an absent file is simply made by openFile().
    const auto missing = [&](const fs::path& file) { return mode == OpenMode::ExistingOnly && !fs::exists(file, ec); };
    if (missing(reviewsFile) && missing(eventsFile)) {
        engine::Log::error("Project service: no database at " + reviewsFile.string() + " or " + eventsFile.string());
        return nullptr;
    }
    auto reviews = missing(reviewsFile) ? nullptr : openFile(reviewsFile, {"reviews"}, mode);
    // A null here can mean absent, which is allowed, or failed to open, which is not. Asking
    // missing() again tells the two apart.
    if (!reviews && !missing(reviewsFile)) return nullptr;
    auto events = missing(eventsFile) ? nullptr : openFile(eventsFile, {"events"}, mode);
    if (!events && !missing(eventsFile)) return nullptr;
    // For an absent file makeFile() gets a null db, and the File keeps just its path.
    return std::unique_ptr<Store>(
        new SqliteStore(makeFile(reviewsFile, std::move(reviews), maxWritesPerCommit),
                        makeFile(eventsFile, std::move(events), maxWritesPerCommit)));
}

SqliteStore::SqliteStore(std::shared_ptr<File> reviews, std::shared_ptr<File> events)
    : m_reviews(std::move(reviews)), m_events(std::move(events)) {}

SqliteStore::~SqliteStore() = default;

namespace {

// Runs inside the transaction the group commit has begun, and neither begins nor commits one.
WriteResult insertReview(SqliteStore::File& f, const Review& review) {
    Statement* insert = f.statement(
        "INSERT INTO reviews (received_at, project_id, platform, version, user_id, rating, review, request_id) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT DO NOTHING");
    if (!insert) return WriteResult::Failed;
    insert->bind(1, review.receivedAt);
    insert->bind(2, std::int64_t(review.projectId));
    insert->bind(3, review.platform);
    insert->bind(4, review.version);
    insert->bind(5, review.userId);
    insert->bind(6, std::int64_t(review.rating));
    insert->bind(7, review.text);
    // NULL stands for no request id; a unique index never treats two NULLs as equal, so such
    // reviews aren't taken for repeats.
    if (review.requestId.empty()) insert->bindNull(8);
    else insert->bind(8, review.requestId);
    const bool ok = insert->run();
    // Done before the result is judged, so the cached statement is ready for the next review even
    // after a failure.
    insert->reset();
    if (!ok) return WriteResult::Failed;
    // A conflict inserts nothing and leaves the count at 0. Resetting doesn't alter it, but
    // another write in between would.
    return f.db->changes() == 0 ? WriteResult::Repeat : WriteResult::Stored;
}

// The batch id is recorded first, in the same transaction as the events. A failure part-way leaves
// earlier rows in that transaction, so removing them depends on it being rolled back.
WriteResult insertEvents(SqliteStore::File& f, const EventBatch& batch, const std::string& receivedAt) {
    if (!batch.batchId.empty()) {
        Statement* seen = f.statement(
            "INSERT INTO event_batches (game, batch_id, received_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
        if (!seen) return WriteResult::Failed;
        seen->bind(1, batch.game);
        seen->bind(2, batch.batchId);
        seen->bind(3, receivedAt);
        const bool ok = seen->run();
        seen->reset();
        if (!ok) return WriteResult::Failed;
        // The id was already there, so the batch was stored before and none of its events is
        // inserted again.
        if (f.db->changes() == 0) return WriteResult::Repeat;
    }
    Statement* insert = f.statement("INSERT INTO events (received_at, game, category, event) VALUES (?1, ?2, ?3, ?4)");
    if (!insert) return WriteResult::Failed;
    // One INSERT for each event, in batch order, with the same receipt time for all.
    for (const auto& [category, json] : batch.events) {
        insert->bind(1, receivedAt);
        insert->bind(2, batch.game);
        insert->bind(3, category);
        insert->bind(4, json);
        const bool ok = insert->run();
        insert->reset();
        if (!ok) return WriteResult::Failed;
    }
    return WriteResult::Stored;
}

} // namespace

WriteResult SqliteStore::addReview(Review review) {
    review.receivedAt = utcTimestamp();
    File& f = *m_reviews;
    if (!f.commits) return WriteResult::Failed;
    // The insert is carried out within the lambda, and done() wraps a result already known; no
    // answer is left to read later. The lambda refers to locals, so run() must be finished with it
    // before returning.
    return f.commits->run([&f, &review] { return GroupCommit::done(insertReview(f, review)); });
}

WriteResult SqliteStore::addEvents(const EventBatch& batch) {
    const std::string receivedAt = utcTimestamp();
    File& f = *m_events;
    if (!f.commits) return WriteResult::Failed;
    return f.commits->run([&f, &batch, &receivedAt] { return GroupCommit::done(insertEvents(f, batch, receivedAt)); });
}

bool SqliteStore::forEachReview(const std::function<void(const Review&)>& row) {
    // An absent file reads as empty: success without a single call of row.
    if (!m_reviews->db) return true;
    // In WAL mode this reader doesn't hold up the writer, and the SELECT sees one unchanging state
    // of the table throughout.
    auto db = Database::openForReading(m_reviews->path);
    if (!db) return false;
    Statement select = db->prepare(
        "SELECT id, received_at, project_id, platform, version, user_id, rating, review, coalesce(request_id, '') "
        "FROM reviews ORDER BY id");
    if (!select) return false;
    Review r;
    while (select.step()) {
        r.id = select.integer(0);
        r.receivedAt = select.text(1);
        r.projectId = int(select.integer(2));
        r.platform = select.text(3);
        r.version = select.text(4);
        r.userId = select.text(5);
        r.rating = int(select.integer(6));
        r.text = select.text(7);
        r.requestId = select.text(8);
        row(r);
    }
    // step() ends the loop both at the last row and on an error, and only failed() tells which.
    // After an error, the rows already passed to the callback are an incomplete set.
    return !select.failed();
}

bool SqliteStore::forEachEvent(const std::string& category, const std::function<void(const StoredEvent&)>& row) {
    if (!m_events->db) return true;
    auto db = Database::openForReading(m_events->path);
    if (!db) return false;
    Statement select = db->prepare(
        "SELECT id, received_at, game, category, event FROM events WHERE ?1 = '' OR category = ?1 ORDER BY id");
    if (!select) return false;
    // ?1 occurs twice in the SQL but is one parameter, bound once.
    select.bind(1, category);
    StoredEvent e;
    while (select.step()) {
        e.id = select.integer(0);
        e.receivedAt = select.text(1);
        e.game = select.text(2);
        e.category = select.text(3);
        e.json = select.text(4);
        row(e);
    }
    return !select.failed();
}

bool SqliteStore::ping() {
    for (File* f : {m_reviews.get(), m_events.get()}) {
        // A store opened with one file absent fails the probe, although reading it succeeds.
        if (!f->db) return false;
        // Released at the end of each round. With a single shared file both rounds lock the same
        // mutex, which would deadlock if the first still held it.
        std::lock_guard lock(f->pingMutex);
        if (!f->pinger) f->pinger = Database::openForReading(f->path);
        if (!f->pinger) return false;
        // max() gives one row even for an empty table, so a missing row here means an error.
        Statement q = f->pinger->prepare("SELECT max(version) FROM schema_version");
        if (!q || !q.step()) {
            f->pinger.reset(); // opened afresh at the next probe
            return false;
        }
    }
    return true;
}

std::string SqliteStore::describe() const {
    // Compares the pointers, which are equal only when open() was given the same path twice.
    if (m_reviews == m_events) return "SQLite " + m_reviews->path.string();
    return "SQLite " + m_reviews->path.string() + " and " + m_events->path.string();
}

} // namespace project_service
