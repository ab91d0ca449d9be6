/*
 * Maps the database string to an open store and supplies two stateless helpers, one that hashes a
 * game key to a tag and one that formats the time.
 */
#include "project-service/store/Store.h"

#include "project-service/store/PostgresStore.h"
#include "project-service/store/SqliteStore.h"

#include <openssl/evp.h>

#include <chrono>
#include <ctime>

namespace project_service {

bool isPostgresUri(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::filesystem::path reviewsFileIn(const std::filesystem::path& dataDir) { return dataDir / "reviews.db"; }
std::filesystem::path eventsFileIn(const std::filesystem::path& dataDir) { return dataDir / "events.db"; }

std::unique_ptr<Store> openStore(const std::string& database, const std::filesystem::path& dataDir, OpenMode mode,
                                 std::size_t maxWritesPerCommit) {
    // Must come before the non-empty test, or a URI would be opened as a SQLite path.
    if (isPostgresUri(database)) return PostgresStore::open(database, mode, maxWritesPerCommit);
    if (!database.empty()) return SqliteStore::open(database, database, mode, maxWritesPerCommit);
    return SqliteStore::open(reviewsFileIn(dataDir), eventsFileIn(dataDir), mode, maxWritesPerCommit);
}

std::string gameTag(const std::string& gameKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(gameKey.data(), gameKey.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        // High half first: byte 0xA7 adds "a", then "7".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // Fills the local tm; plain gmtime returns a buffer shared between threads.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

} // namespace project_service
