#pragma once
// A small owner of one SQLite connection and its prepared statements. Opened
// for writing in WAL mode with synchronous=FULL, so a write the service has
// answered for survives a power loss. Values only ever reach SQL through bound parameters.
// A Database is not shared between threads without a lock of the caller's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace project_service {

class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_failed(other.m_failed) { other.m_stmt = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    explicit operator bool() const { return m_stmt != nullptr; }

    // Parameters count from 1, as in SQL.
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void bindNull(int index);
    // True while a row is ready; false at the end or on an error (logged,
    // and failed() says so).
    bool step();
    bool failed() const { return m_failed; }
    // Runs a statement that returns no rows; false on an error (logged).
    bool run();
    // Ready for the next bind and step.
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

class Database {
public:
    // Opens (creating when asked) for writing, in WAL mode with
    // synchronous=FULL; null with an Error logged on failure. `damaged` is set
    // when the file is there but is no SQLite database, or a damaged one.
    static std::unique_ptr<Database> open(const std::filesystem::path& file, bool create, bool* damaged = nullptr);
    // Opens an existing database only to read it.
    static std::unique_ptr<Database> openForReading(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // An empty statement (logged) when the SQL does not compile.
    Statement prepare(std::string_view sql);
    bool exec(std::string_view sql);
    std::int64_t lastInsertId() const;
    // Rows the last statement inserted, changed or deleted.
    int changes() const;
    // Makes fn(text) -> text callable from SQL as name(x).
    bool defineFunction(const char* name, std::string (*fn)(const std::string&));
    // The last error was SQLITE_NOTADB or SQLITE_CORRUPT.
    bool lastErrorIsDamage() const;
    const std::filesystem::path& file() const { return m_file; }

private:
    Database(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}
    sqlite3* m_db;
    std::filesystem::path m_file;
};

} // namespace project_service
