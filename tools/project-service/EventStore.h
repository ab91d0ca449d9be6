#pragma once
// The analytics events the collector accepted, in "events.db" of the
// service's data folder, each kept as the JSON the game sent. Safe to use
// from the service's worker threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace project_service {

class Database;

struct StoredEvent {
    std::int64_t id = 0;
    std::string receivedAt;
    std::string gameKey;
    std::string category;
    std::string json; // the event as sent
};

class EventStore {
public:
    // Null (logged) when the database cannot be opened; `create` false opens
    // only an existing one.
    static std::unique_ptr<EventStore> open(const std::filesystem::path& dataDir, bool create = true);
    ~EventStore();

    // Stores every event (compact JSON texts with their categories) in one
    // transaction: all of them or, on failure, none. True once on disk.
    bool addBatch(const std::string& gameKey, const std::vector<std::pair<std::string, std::string>>& events);
    std::vector<StoredEvent> all();

    static std::filesystem::path fileIn(const std::filesystem::path& dataDir);

private:
    explicit EventStore(std::unique_ptr<Database> db);
    std::mutex m_mutex;
    std::unique_ptr<Database> m_db;
};

} // namespace project_service
