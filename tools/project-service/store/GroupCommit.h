#pragma once
// Group commit for one database connection: writes handed in by any number
// of threads run on one writer thread, together in one transaction with one
// sync, and each caller is answered once the commit that holds its write is
// done. Under load a commit carries many writes; alone, a write commits at once.

#include "project-service/store/Store.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace project_service {

class GroupCommit {
public:
    // The connection's side; called on the writer thread only.
    class Transaction {
    public:
        virtual ~Transaction() = default;
        virtual bool begin() = 0;
        // Around the writes of one commit: they send between beginSending()
        // and endSending() (false: not all of it left), and their outcomes
        // are read before endReading().
        virtual void beginSending() {}
        virtual bool endSending() { return true; }
        virtual void endReading() {}
        // True once durable; on failure the transaction is rolled back.
        virtual bool commit() = 0;
        virtual void rollback() = 0;
    };
    // A write in two steps, inside the open transaction on the writer
    // thread: it sends what it writes and returns how to read the outcome.
    // A connection that answers each statement at once (SQLite) does the
    // whole write in the first step; a pipelining one (PostgreSQL) sends all
    // writes of a commit before reading any answer, so a commit costs a few
    // round trips however many writes it holds. A Failed outcome undoes the
    // transaction, after which the others are run again alone.
    using Outcome = std::function<WriteResult()>;
    using Write = std::function<Outcome()>;
    // For writes done in the first step.
    static Outcome done(WriteResult result) {
        return [result] { return result; };
    }

    // `transaction` must outlive this.
    explicit GroupCommit(Transaction& transaction, std::size_t maxPerCommit = 512);
    // Commits what is queued, then stops the writer.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Blocks until the write is committed (or failed).
    WriteResult run(Write write);

private:
    struct Pending {
        Write write;
        std::promise<WriteResult> done;
    };
    void writerLoop();
    void commitGroup(std::deque<Pending>& group);
    WriteResult commitAlone(Pending& pending);
    // Every write's outcome; all Failed when the sending failed.
    std::vector<WriteResult> runWrites(const std::vector<Write*>& writes);

    Transaction& m_transaction;
    const std::size_t m_maxPerCommit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    bool m_stopping = false;
    std::thread m_writer;
};

} // namespace project_service
