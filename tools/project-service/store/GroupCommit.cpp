#include "project-service/store/GroupCommit.h"

#include <algorithm>
#include <vector>

namespace project_service {

GroupCommit::GroupCommit(Transaction& transaction, std::size_t maxPerCommit)
    : m_transaction(transaction), m_maxPerCommit(maxPerCommit ? maxPerCommit : 1), m_writer([this] { writerLoop(); }) {}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_writer.join();
}

WriteResult GroupCommit::run(Write write) {
    std::future<WriteResult> result;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return WriteResult::Failed;
        m_queue.push_back({std::move(write), {}});
        result = m_queue.back().done.get_future();
    }
    m_wake.notify_one();
    return result.get();
}

void GroupCommit::writerLoop() {
    for (;;) {
        std::deque<Pending> group;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            // What arrived while the last commit synced goes into this one.
            while (!m_queue.empty() && group.size() < m_maxPerCommit) {
                group.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        commitGroup(group);
    }
}

std::vector<WriteResult> GroupCommit::runWrites(const std::vector<Write*>& writes) {
    m_transaction.beginSending();
    std::vector<Outcome> outcomes;
    outcomes.reserve(writes.size());
    for (Write* w : writes) outcomes.push_back((*w)());
    const bool sent = m_transaction.endSending();
    std::vector<WriteResult> results;
    results.reserve(writes.size());
    // Every outcome is read, a failed sending or not: each answer is taken
    // off the connection in order.
    for (Outcome& outcome : outcomes) {
        const WriteResult r = outcome ? outcome() : WriteResult::Failed;
        results.push_back(sent ? r : WriteResult::Failed);
    }
    m_transaction.endReading();
    return results;
}

void GroupCommit::commitGroup(std::deque<Pending>& group) {
    if (group.size() == 1) {
        group.front().done.set_value(commitAlone(group.front()));
        return;
    }
    if (!m_transaction.begin()) {
        for (Pending& p : group) p.done.set_value(WriteResult::Failed);
        return;
    }
    std::vector<Write*> writes;
    for (Pending& p : group) writes.push_back(&p.write);
    const std::vector<WriteResult> results = runWrites(writes);
    if (std::find(results.begin(), results.end(), WriteResult::Failed) == results.end()) {
        const bool committed = m_transaction.commit();
        // A failed commit fails them all: whether it reached the disk is not
        // known, so nothing is run again (the clients' request ids make their
        // retries safe).
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i].done.set_value(committed ? results[i] : WriteResult::Failed);
        }
        return;
    }
    // One write failed and took the transaction with it: each goes alone.
    m_transaction.rollback();
    for (Pending& p : group) p.done.set_value(commitAlone(p));
}

WriteResult GroupCommit::commitAlone(Pending& pending) {
    if (!m_transaction.begin()) return WriteResult::Failed;
    const WriteResult result = runWrites({&pending.write}).front();
    if (result == WriteResult::Failed) {
        m_transaction.rollback();
        return result;
    }
    return m_transaction.commit() ? result : WriteResult::Failed;
}

} // namespace project_service
