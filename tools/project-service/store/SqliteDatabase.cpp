/*
 * Wraps the SQLite C interface so that connections and prepared statements are released by their
 * destructors and errors are logged where they occur. A Database opens the file and compiles SQL
 * into Statements, which are then bound, stepped and read, and reset before they are used again. A
 * Statement works on its Database's connection and has to be gone before it.
 */
#include "project-service/store/SqliteDatabase.h"

#include "engine/platform/Log.h"

#include <sqlite3.h>

namespace project_service {
namespace {

// SQLite reports the latest error of the connection, so this has to run before another call on it.
// Opening leaves a null handle only when memory ran out.
void logError(sqlite3* db, std::string_view what) {
    engine::Log::error("Project service: database " + std::string(what) + ": " +
                       (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this check, self-assignment would finalize the very statement being kept.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_failed = other.m_failed;
        other.m_stmt = nullptr;
    }
    return *this;
}

// Finalizing null does nothing, so empty and moved-from statements need no check.
Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go before
    // the statement runs.
    sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        logError(sqlite3_db_handle(m_stmt), "step");
    }
    return false;
}

bool Statement::run() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    m_failed = true;
    logError(sqlite3_db_handle(m_stmt), "write");
    return false;
}

// A statement that has been stepped refuses new bindings until it is reset. Clearing them as well
// turns every parameter to NULL, so no value carries over to the next use.
void Statement::reset() {
    m_failed = false;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The byte count is asked for after the text, since it then fits the UTF-8 form just fetched.
    // NULL becomes an empty string; to tell them apart, call isNull() first, as the type is
    // undefined after a conversion.
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

std::unique_ptr<Database> Database::open(const std::filesystem::path& file, bool create, bool* damaged) {
    if (damaged) *damaged = false;
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so only one thread may use it at a
    // time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        logError(db, "open " + file.string());
        // A failed open usually still hands back a handle, which must be closed.
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<Database> out(new Database(db, file));
    // Waits up to 5000 ms for another connection's lock; set first because the switch to WAL may
    // already need one.
    sqlite3_busy_timeout(db, 5000);
    // The first read of the file: where a damaged one shows.
    if (!out->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; SELECT count(*) FROM sqlite_schema;")) {
        // Read while the connection is still open; returning destroys it.
        if (damaged) *damaged = out->lastErrorIsDamage();
        return nullptr;
    }
    return out;
}

std::unique_ptr<Database> Database::openForReading(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        logError(db, "open " + file.string());
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<Database>(new Database(db, file));
}

// sqlite3_close refuses while a statement is not finalized.
Database::~Database() { sqlite3_close(m_db); }

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is compiled, as the tail is not asked for. PERSISTENT
    // tells SQLite that the statement will be kept for long.
    if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        logError(m_db, "prepare");
        return Statement();
    }
    return Statement(stmt);
}

bool Database::exec(std::string_view sql) {
    char* message = nullptr;
    // The copy supplies the terminating zero that a string_view may lack. Statements run in turn
    // up to the first error, and any rows are discarded.
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        engine::Log::error("Project service: database " + m_file.string() + ": " + (message ? message : "error"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

bool Database::lastErrorIsDamage() const {
    // The low byte is the primary code: the extended code 267 gives 11, SQLITE_CORRUPT. It is
    // meaningful only straight after a failed call.
    const int code = sqlite3_errcode(m_db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

bool Database::defineFunction(const char* name, std::string (*fn)(const std::string&)) {
    // SQLite takes a plain C callback, so the lambda captures nothing and gets fn back through the
    // user data. A NULL argument reaches fn as empty text. DETERMINISTIC obliges fn to give the
    // same answer for the same input.
    auto call = [](sqlite3_context* context, int, sqlite3_value** args) {
        auto* f = reinterpret_cast<std::string (*)(const std::string&)>(sqlite3_user_data(context));
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const std::string out = f(p ? std::string(p, std::size_t(sqlite3_value_bytes(args[0]))) : std::string());
        sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    };
    if (sqlite3_create_function_v2(m_db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void*>(fn),
                                   call, nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError(m_db, std::string("function ") + name);
        return false;
    }
    return true;
}

} // namespace project_service
