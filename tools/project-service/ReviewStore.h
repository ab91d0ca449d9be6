#pragma once
// The reviews players sent, in "reviews.db" of the service's data folder.
// Safe to use from the service's worker threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace project_service {

class Database;

struct Review {
    std::int64_t id = 0;
    std::string receivedAt; // UTC, "2026-12-24T14:05:09Z"
    int projectId = 0;
    std::string platform;
    std::string version;
    std::string userId;
    int rating = 0;
    std::string text;
};

class ReviewStore {
public:
    // Null (logged) when the database cannot be opened; `create` false opens
    // only an existing one.
    static std::unique_ptr<ReviewStore> open(const std::filesystem::path& dataDir, bool create = true);
    ~ReviewStore();

    // Stores `review` (its id and time are set here); true once it is on disk.
    bool add(Review review);
    std::vector<Review> all();

    static std::filesystem::path fileIn(const std::filesystem::path& dataDir);

private:
    explicit ReviewStore(std::unique_ptr<Database> db);
    std::mutex m_mutex;
    std::unique_ptr<Database> m_db;
};

// The current UTC time as "YYYY-MM-DDTHH:MM:SSZ".
std::string utcTimestamp();

} // namespace project_service
