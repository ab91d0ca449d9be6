/*
 * Wraps libpq calls on one connection and turns their result states into flags, logging failures
 * on the way. Statements take one of three paths: exec and script wait for the answer; send, sync
 * and receive work between beginPipeline and endPipeline; sendForRows and nextRow stream a large
 * result. Each path reads its results to the end, because libpq takes no ordinary new query while
 * some are pending. A result belongs to one PgResult, which frees it.
 */
#include "project-service/store/PgConnection.h"

#include "engine/platform/Log.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace project_service {

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    if (this != &other) {
        // The old result is freed before the pointer is overwritten, hence the self-assignment
        // check. PQclear accepts null, so an empty or moved-from object needs no special case.
        PQclear(m_result);
        m_result = other.m_result;
        m_ok = other.m_ok;
        other.m_result = nullptr;
    }
    return *this;
}

PgResult::~PgResult() { PQclear(m_result); }

int PgResult::rows() const { return m_result ? PQntuples(m_result) : 0; }

std::string PgResult::text(int row, int column) const {
    // A row or column past the end gives an empty string. SQL NULL does too, since libpq returns
    // an empty value for it, so callers can't tell NULL from ''.
    if (!m_result || row >= PQntuples(m_result) || column >= PQnfields(m_result)) return {};
    return std::string(PQgetvalue(m_result, row, column), std::size_t(PQgetlength(m_result, row, column)));
}

// PQcmdTuples gives an empty string for commands that don't count rows, which strtol turns into 0.
long PgResult::affected() const { return m_result ? std::strtol(PQcmdTuples(m_result), nullptr, 10) : 0; }

std::string PgResult::command() const { return m_result ? PQcmdStatus(m_result) : ""; }

std::unique_ptr<PgConnection> PgConnection::connect(const std::string& uri, int timeoutSeconds, bool logFailure) {
    // Ours first: the address's own settings, expanded from dbname, come later and win.
    const std::string timeout = std::to_string(timeoutSeconds);
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "spintops-service", uri.c_str(), nullptr};
    pg_conn* conn = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string why = conn ? PQerrorMessage(conn) : "out of memory";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        if (logFailure) engine::Log::error("Project service: couldn't connect to PostgreSQL: " + why);
        // libpq hands back an object even when connecting fails, and it must still be finished.
        // The message lives inside it, so it was copied out first.
        PQfinish(conn);
        return nullptr;
    }
    // Quiet NOTICEs (CREATE ... IF NOT EXISTS) instead of printing them on stderr.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<PgConnection>(new PgConnection(conn));
}

PgConnection::~PgConnection() { PQfinish(m_conn); }

namespace {

// Parameters in the form libpq wants: an array of NUL-terminated strings, with a null pointer for
// SQL NULL. The string_views needn't be terminated, so each is copied. Pointers are taken only
// once texts is full, as a growing vector would move its strings and leave them dangling. The
// object must live until the libpq call returns.
struct Params {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    explicit Params(const std::vector<PgParam>& params) {
        texts.reserve(params.size());
        for (const PgParam& p : params) texts.emplace_back(p ? std::string(*p) : std::string());
        for (std::size_t i = 0; i < params.size(); ++i) values.push_back(params[i] ? texts[i].c_str() : nullptr);
    }
};

} // namespace

PgResult PgConnection::exec(std::string_view sql, const std::vector<PgParam>& params) {
    const Params p(params);
    PgResult r(PQexecParams(m_conn, std::string(sql).c_str(), int(p.values.size()), nullptr, p.values.data(), nullptr,
                            nullptr, 0));
    const ExecStatusType status = r.m_result ? PQresultStatus(r.m_result) : PGRES_FATAL_ERROR;
    r.m_ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!r.m_ok) logError("statement failed");
    return r;
}

bool PgConnection::script(std::string_view sql) {
    // PQexec accepts several statements separated by semicolons, which PQexecParams does not.
    // Without transaction commands of its own the text runs as one transaction, and an error stops
    // the rest.
    PgResult r(PQexec(m_conn, std::string(sql).c_str()));
    const ExecStatusType status = r.m_result ? PQresultStatus(r.m_result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
    logError("script failed");
    return false;
}

bool PgConnection::beginPipeline() {
    if (PQenterPipelineMode(m_conn)) return true;
    logError("pipeline failed");
    return false;
}

// True means only that the statement was handed to libpq; whether it succeeded is learned from the
// matching receive().
bool PgConnection::send(std::string_view sql, const std::vector<PgParam>& params) {
    const Params p(params);
    if (PQsendQueryParams(m_conn, std::string(sql).c_str(), int(p.values.size()), nullptr, p.values.data(), nullptr,
                          nullptr, 0)) {
        return true;
    }
    logError("sending failed");
    return false;
}

// The sync is also where the server recovers: after a failed statement it skips the following ones
// up to this point.
bool PgConnection::sync() {
    if (PQpipelineSync(m_conn)) return true;
    logError("sending failed");
    return false;
}

// One call per sent statement, in sending order. Without a result to read, the returned PgResult
// is not ok and nothing is logged.
PgResult PgConnection::receive() {
    PgResult r(PQgetResult(m_conn));
    const ExecStatusType status = r.m_result ? PQresultStatus(r.m_result) : PGRES_FATAL_ERROR;
    r.m_ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (r.m_result) {
        // The end of this statement's results.
        while (pg_result* rest = PQgetResult(m_conn)) PQclear(rest);
    }
    // Statements skipped because an earlier one failed come back as PGRES_PIPELINE_ABORTED. They
    // stay not ok but aren't logged, so the log shows the statement that caused it.
    if (r.m_result && !r.m_ok && status != PGRES_PIPELINE_ABORTED) {
        std::string why = r.m_result ? PQresultErrorMessage(r.m_result) : PQerrorMessage(m_conn);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        engine::Log::error("Project service: PostgreSQL statement failed: " + why);
    }
    return r;
}

void PgConnection::endPipeline() {
    // Up to the sync's own result. Two ends in a row: nothing is left (a
    // sync never sent, or a broken connection).
    for (int ends = 0; ends < 2 && healthy();) {
        pg_result* r = PQgetResult(m_conn);
        if (!r) {
            ++ends;
            continue;
        }
        // A single null only separates one statement's results from the next, so the count
        // restarts at each result. With one statement unread the loop sees its result, a null
        // (ends is 1), then the sync, and stops.
        ends = 0;
        const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (synced) break;
    }
    if (!PQexitPipelineMode(m_conn)) {
        logError("leaving the pipeline failed; connecting again");
        // libpq refuses to leave pipeline mode while results are unread. A reset opens a new
        // session, so an open transaction is lost with the old one.
        PQreset(m_conn);
    }
}

bool PgConnection::sendForRows(std::string_view sql, const std::vector<PgParam>& params) {
    const Params p(params);
    if (!PQsendQueryParams(m_conn, std::string(sql).c_str(), int(p.values.size()), nullptr, p.values.data(), nullptr,
                           nullptr, 0) ||
        !PQsetSingleRowMode(m_conn)) {
        logError("query failed");
        return false;
    }
    return true;
}

// Three rows give 1, 1, 1 and then 0: each row is its own PGRES_SINGLE_TUPLE, and an empty
// PGRES_TUPLES_OK ends them. An error can follow rows already delivered, so -1 doesn't mean that
// none were seen. Assigning to row frees the previous one.
int PgConnection::nextRow(PgResult& row) {
    row = PgResult(PQgetResult(m_conn));
    if (!row.m_result) return 0;
    const ExecStatusType status = PQresultStatus(row.m_result);
    if (status == PGRES_SINGLE_TUPLE) {
        row.m_ok = true;
        return 1;
    }
    // A statement that returns no row set ends in PGRES_COMMAND_OK, which counts as failed here.
    const bool done = status == PGRES_TUPLES_OK;
    if (!done) logError("reading rows failed");
    // Drain what is left, so the connection can take the next query.
    while (pg_result* rest = PQgetResult(m_conn)) PQclear(rest);
    return done ? 0 : -1;
}

// Reads the state libpq last noted without asking the server, so a dropped connection shows only
// after a call has run into it.
bool PgConnection::healthy() const { return PQstatus(m_conn) == CONNECTION_OK; }

bool PgConnection::reconnect() {
    PQreset(m_conn);
    if (healthy()) {
        engine::Log::info("Project service: reconnected to PostgreSQL at " + where());
        // Cleared on success so that the next outage is logged again.
        m_reportedDown = false;
        return true;
    }
    if (!m_reportedDown) logError("reconnecting failed (tried again at each write; logged once)");
    m_reportedDown = true;
    return false;
}

std::string PgConnection::where() const {
    const char* host = PQhost(m_conn);
    const char* port = PQport(m_conn);
    const char* db = PQdb(m_conn);
    return std::string(host ? host : "?") + ":" + (port ? port : "?") + "/" + (db ? db : "?");
}

void PgConnection::logError(std::string_view what) const {
    // libpq keeps only the latest error, so this has to run before another call on the connection
    // replaces it.
    std::string why = PQerrorMessage(m_conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    engine::Log::error("Project service: PostgreSQL " + std::string(what) + ": " + why);
}

} // namespace project_service
