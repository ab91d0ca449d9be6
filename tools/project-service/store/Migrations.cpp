/*
 * Picks one store kind's and part's migrations from the compiled-in table by name prefix and sorts
 * them by number.
 */
#include "project-service/store/Migrations.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace project_service {

std::vector<Migration> migrationsOf(std::string_view kind, std::string_view part) {
    const std::string prefix = std::string(kind) + "/" + std::string(part) + "/";
    std::vector<Migration> out;
    for (std::size_t i = 0; i < kMigrationFileCount; ++i) {
        const MigrationFile& f = kMigrationFiles[i];
        if (f.name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view file = f.name.substr(prefix.size());
        Migration m{0, f.name, f.sql};
        // For "002-request-ids.sql" this reads 2 and stops at the '-'. Names without a positive
        // number followed by '-' are skipped; end is compared with the file's end before it is
        // dereferenced.
        const auto [end, ec] = std::from_chars(file.data(), file.data() + file.size(), m.version);
        if (ec != std::errc() || m.version <= 0 || end == file.data() + file.size() || *end != '-') continue;
        out.push_back(m);
    }
    std::sort(out.begin(), out.end(), [](const Migration& a, const Migration& b) { return a.version < b.version; });
    return out;
}

} // namespace project_service
