/*
 * Wraps the SQLite C API in two owners, one for the connection and one for a compiled statement. A
 * connection is opened, configured and given its schema before a caller gets it; it then hands out
 * statements, which are bound, stepped or run, and reset for the next round. Errors are logged
 * where they happen and reach the caller as false, null or an empty statement. Statements must be
 * gone before their connection closes.
 */
#include "project-service/Database.h"

#include "engine/platform/Log.h"

#include <sqlite3.h>

namespace project_service {
namespace {

void logError(sqlite3* db, std::string_view what) {
    engine::Log::error("Project service: database " + std::string(what) + ": " +
                       (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test, a self-move would finalize the statement and then keep the dangling
    // pointer.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement is stepped.
    sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError(sqlite3_db_handle(m_stmt), "step");
    return false;
}

bool Statement::run() {
    const int rc = sqlite3_step(m_stmt);
    // A row also counts as success: the statement ran, and its row is left unread.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    logError(sqlite3_db_handle(m_stmt), "write");
    return false;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the old bindings; clearing them makes a parameter left unbound NULL
    // instead of the previous round's value.
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its byte count, because fetching may convert the column and
    // change its size. A NULL column gives an empty string, so only isNull tells the two apart.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

std::unique_ptr<Database> Database::open(const std::filesystem::path& file, std::string_view schema, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        logError(db, "open " + file.string());
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<Database> out(new Database(db, file));
    sqlite3_busy_timeout(db, 5000);
    if (!out->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") || !out->exec(schema)) return nullptr;
    return out;
}

// sqlite3_close refuses to close while a statement is still unfinalized, hence the order of
// destruction.
Database::~Database() { sqlite3_close(m_db); }

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        logError(m_db, "prepare");
        return Statement();
    }
    return Statement(stmt);
}

bool Database::exec(std::string_view sql) {
    char* message = nullptr;
    // sqlite3_exec takes no length, so the view is copied to get a terminating NUL.
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        engine::Log::error("Project service: database " + m_file.string() + ": " + (message ? message : "error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

} // namespace project_service
