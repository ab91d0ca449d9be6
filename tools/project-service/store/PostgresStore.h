#pragma once
// The PostgreSQL store: reviews and events in one database that any number
// of service processes share. One writing connection behind a group commit;
// a lost connection fails the writes in flight and is made again at the next
// write, so a restarted server is taken up without restarting the service.

#include "project-service/store/Store.h"

namespace project_service {

class PostgresStore final : public Store {
public:
    // Connects and migrates; null (logged) when it cannot.
    static std::unique_ptr<Store> open(const std::string& uri, OpenMode mode, std::size_t maxWritesPerCommit);
    ~PostgresStore() override;

    WriteResult addReview(Review review) override;
    WriteResult addEvents(const EventBatch& batch) override;
    bool forEachReview(const std::function<void(const Review&)>& row) override;
    bool forEachEvent(const std::string& category, const std::function<void(const StoredEvent&)>& row) override;
    bool ping() override;
    std::string describe() const override;

    struct Impl;

private:
    explicit PostgresStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace project_service
