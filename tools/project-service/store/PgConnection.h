#pragma once
// A small owner of one libpq connection. Values only ever reach SQL as
// parameters, sent apart from the statement's text. Not shared between
// threads without a lock of the caller's.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace project_service {

class PgResult {
public:
    explicit PgResult(pg_result* result = nullptr) : m_result(result) {}
    PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    ~PgResult();

    // The statement ran (a command, or rows); an error was logged otherwise.
    bool ok() const { return m_ok; }
    int rows() const;
    std::string text(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    long affected() const;
    // "COMMIT", "ROLLBACK", "INSERT 0 1", ...
    std::string command() const;

private:
    friend class PgConnection;
    pg_result* m_result;
    bool m_ok = false;
};

using PgParam = std::optional<std::string_view>; // nullopt: NULL

class PgConnection {
public:
    // Connects to a libpq URI; null with an Error logged (when `logFailure`)
    // when it cannot.
    static std::unique_ptr<PgConnection> connect(const std::string& uri, int timeoutSeconds = 5,
                                                 bool logFailure = true);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult exec(std::string_view sql, const std::vector<PgParam>& params = {});
    // Several statements without parameters (a migration file); false (logged) on an error.
    bool script(std::string_view sql);
    // Streams the rows of a query one at a time; false (logged) when the
    // query failed or was cut short.
    template <class Row>
    bool eachRow(std::string_view sql, const std::vector<PgParam>& params, Row&& row);

    // Pipelining: statements sent one after another without waiting, their
    // results read afterwards in the same order, so many cost one round trip.
    bool beginPipeline();
    bool send(std::string_view sql, const std::vector<PgParam>& params); // false (logged) when it cannot
    bool sync();                                                         // sends what is queued
    PgResult receive();                                                  // the next statement's result
    // Reads to the end of the pipeline and leaves it.
    void endPipeline();

    // Connected; when not, reconnect() tries once (logged when it fails).
    bool healthy() const;
    bool reconnect();

    // "host:port/database" for the log; never the password.
    std::string where() const;

private:
    explicit PgConnection(pg_conn* conn) : m_conn(conn) {}
    bool sendForRows(std::string_view sql, const std::vector<PgParam>& params);
    // The next row of a query sent by sendForRows: 1 a row, 0 done, -1 failed.
    int nextRow(PgResult& row);
    void logError(std::string_view what) const;
    pg_conn* m_conn;
    bool m_reportedDown = false; // an outage is logged once, not at every try
};

template <class Row>
bool PgConnection::eachRow(std::string_view sql, const std::vector<PgParam>& params, Row&& row) {
    if (!sendForRows(sql, params)) return false;
    PgResult r;
    int state;
    while ((state = nextRow(r)) == 1) row(r);
    return state == 0;
}

} // namespace project_service
