#pragma once
// The stores' schema migrations: the SQL files of migrations/<kind>/<part>/,
// compiled in. A file's name begins with its number ("002-request-ids.sql");
// a database records per part the last number applied in its table
// "schema_version", and applies the later ones in order at start.

#include <cstddef>
#include <string_view>
#include <vector>

namespace project_service {

struct MigrationFile {
    std::string_view name; // "sqlite/reviews/002-request-ids.sql"
    std::string_view sql;
};
extern const MigrationFile kMigrationFiles[];
extern const std::size_t kMigrationFileCount;

struct Migration {
    int version = 0;
    std::string_view name;
    std::string_view sql;
};

// Those of one store kind ("sqlite", "postgresql") and part ("reviews",
// "events"), oldest first.
std::vector<Migration> migrationsOf(std::string_view kind, std::string_view part);

} // namespace project_service
