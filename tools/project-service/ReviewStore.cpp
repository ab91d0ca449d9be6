/*
 * Keeps the reviews in a database table, one row for each. open() passes the schema along and
 * hands the connection to the store, add() stamps the time and inserts a row, and all() reads the
 * rows back in id order. Both hold the mutex from preparing the statement to its last step, so
 * worker threads take turns on the shared connection.
 */
#include "project-service/ReviewStore.h"

#include "project-service/Database.h"

#include <chrono>
#include <ctime>

namespace project_service {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS reviews (
    id INTEGER PRIMARY KEY,
    received_at TEXT NOT NULL,
    project_id INTEGER NOT NULL,
    platform TEXT NOT NULL,
    version TEXT NOT NULL,
    user_id TEXT NOT NULL,
    rating INTEGER NOT NULL,
    review TEXT NOT NULL
);)";

} // namespace

// gmtime_r fills the caller's own tm, where gmtime would share one static buffer between the
// worker threads.
std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::filesystem::path ReviewStore::fileIn(const std::filesystem::path& dataDir) { return dataDir / "reviews.db"; }

std::unique_ptr<ReviewStore> ReviewStore::open(const std::filesystem::path& dataDir, bool create) {
    auto db = Database::open(fileIn(dataDir), kSchema, create);
    if (!db) return nullptr;
    return std::unique_ptr<ReviewStore>(new ReviewStore(std::move(db)));
}

ReviewStore::ReviewStore(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

// Defined here because the header only declares Database, and unique_ptr needs the complete type
// to delete it.
ReviewStore::~ReviewStore() = default;

bool ReviewStore::add(Review review) {
    review.receivedAt = utcTimestamp();
    std::lock_guard lock(m_mutex);
    // The id is left out so that the database numbers the row. Values go in through numbered
    // parameters, so a quote in a review stays data and can't change the statement.
    Statement insert = m_db->prepare(
        "INSERT INTO reviews (received_at, project_id, platform, version, user_id, rating, review) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insert) return false;
    insert.bind(1, review.receivedAt);
    insert.bind(2, std::int64_t(review.projectId));
    insert.bind(3, review.platform);
    insert.bind(4, review.version);
    insert.bind(5, review.userId);
    insert.bind(6, std::int64_t(review.rating));
    insert.bind(7, review.text);
    return insert.run();
}

std::vector<Review> ReviewStore::all() {
    std::vector<Review> out;
    std::lock_guard lock(m_mutex);
    Statement select = m_db->prepare(
        "SELECT id, received_at, project_id, platform, version, user_id, rating, review FROM reviews ORDER BY id");
    while (select && select.step()) {
        Review r;
        // Columns count from 0 in the order of the SELECT, while bind() above counts from 1; a
        // change to the column list has to be matched here.
        r.id = select.integer(0);
        r.receivedAt = select.text(1);
        r.projectId = int(select.integer(2));
        r.platform = select.text(3);
        r.version = select.text(4);
        r.userId = select.text(5);
        r.rating = int(select.integer(6));
        r.text = select.text(7);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace project_service
