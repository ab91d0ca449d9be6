#pragma once
// The SQLite store: reviews and events in one file or in one file each.
// Each file has one writing connection behind a group commit; reads open
// their own connection, so streaming a million rows never blocks a write.

#include "project-service/store/Store.h"

namespace project_service {

class SqliteStore final : public Store {
public:
    // The two paths may be the same file. Null (logged) on failure.
    static std::unique_ptr<Store> open(const std::filesystem::path& reviewsFile,
                                       const std::filesystem::path& eventsFile, OpenMode mode,
                                       std::size_t maxWritesPerCommit);
    ~SqliteStore() override;

    WriteResult addReview(Review review) override;
    WriteResult addEvents(const EventBatch& batch) override;
    bool forEachReview(const std::function<void(const Review&)>& row) override;
    bool forEachEvent(const std::string& category, const std::function<void(const StoredEvent&)>& row) override;
    bool ping() override;
    std::string describe() const override;

    struct File;

private:
    SqliteStore(std::shared_ptr<File> reviews, std::shared_ptr<File> events);
    std::shared_ptr<File> m_reviews;
    std::shared_ptr<File> m_events;
};

} // namespace project_service
