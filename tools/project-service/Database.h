#pragma once
// A small owner of one SQLite connection and its prepared statements. Opened
// in WAL mode with synchronous=FULL, so a write the service has answered for
// survives a power loss. Values only ever reach SQL through bound parameters.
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
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) { other.m_stmt = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    explicit operator bool() const { return m_stmt != nullptr; }

    // Parameters count from 1, as in SQL.
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void bindNull(int index);
    // True while a row is ready; false at the end or on an error (logged).
    bool step();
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
};

class Database {
public:
    // Opens (creating when asked) and applies the pragmas and `schema`; null
    // with an Error logged on failure.
    static std::unique_ptr<Database> open(const std::filesystem::path& file, std::string_view schema,
                                          bool create = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // An empty statement (logged) when the SQL does not compile.
    Statement prepare(std::string_view sql);
    bool exec(std::string_view sql);
    std::int64_t lastInsertId() const;
    const std::filesystem::path& file() const { return m_file; }

private:
    Database(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}
    sqlite3* m_db;
    std::filesystem::path m_file;
};

} // namespace project_service
