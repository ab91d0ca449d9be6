/*
 * Keeps the campaign list and the downloaded videos on disk in step. A record's VideoURL ties the
 * two together: CachedVideo accepts it only as the path of a regular file directly in that
 * campaign's folder, so a record that still holds a server address counts as not downloaded.
 * MarkShown stamps the video's modification time and TrimToCap evicts by that stamp, so the order
 * of use needs no record of its own. SweepUnlisted deletes whatever its list does not name, so it
 * must be given the complete, current list.
 */
#include "mediation/veltoads/CampaignCache.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <set>
#include <system_error>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include "engine/json/JsonRecord.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "mediation/veltoads/VideoFileName.h"
#include "shared/SharedUtils.h"

namespace mediation::veltoads {
namespace fs = std::filesystem;
using shared::SharedUtils;
using Source = SharedUtils::MessageSource;
using Type = SharedUtils::MessageTypes;

namespace {

constexpr std::uintmax_t kIndexLimit = 4u << 20;

void log(const std::string& message, Type type = Type::Info) { SharedUtils::Log(message, Source::VELTOADS, type); }

// ".<name>.part-<pid>-<n>", as engine::DownloadFile names them.
bool isTemporaryName(const fs::path& file) {
    // Both marks are required. FileNameRefusal turns away names with a leading '.', so an accepted
    // video name is not mistaken for a temporary.
    const std::string name = file.filename().string();
    return !name.empty() && name.front() == '.' && name.rfind(".part-") != std::string::npos;
}

// Tells an abandoned download from one that may still be written, by the process id in the name
// and then by age. For ".clip.mp4.part-4120-2" the text after the mark is "4120-2" and the id is
// 4120. The last ".part-" is the one that counts, since the video's own name may hold that text
// too.
bool isStaleTemporary(const fs::path& file) {
    if (!isTemporaryName(file)) return false;
    const std::string name = file.filename().string();
    const std::size_t mark = name.rfind(".part-");
    const std::string rest = name.substr(mark + 6);
    const std::size_t dash = rest.find('-');
    long pid = 0;
    try {
        pid = std::stol(rest.substr(0, dash));
    } catch (...) {
        return true; // not one of ours in form, but in our cache all the same
    }
    // Age is tested before the process because ids are reused: after an hour, a live process with
    // this id proves nothing. If the time cannot be read, the process check alone decides.
    std::error_code ec;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(file, ec);
    if (!ec && age > std::chrono::hours(1)) return true;
    // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
    // belongs to another user. The id must be positive because kill treats 0 and negative values
    // as process groups.
    const bool alive = pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    return !alive || pid == long(::getpid());
}

} // namespace

fs::path CampaignCache::IndexPath() { return engine::DataFolder::file(kIndexName); }

fs::path CampaignCache::CacheRoot() { return fs::path(engine::DataFolder::path().string() + "/veltoads"); }

fs::path CampaignCache::CampaignFolder(int projectId) {
    return fs::path(engine::DataFolder::path().string() + "/veltoads/" + std::to_string(projectId));
}

// Filters in one pass and keeps the order of the survivors. The id range is tested first, so a
// refused record never claims an id in `seen`. Ids 7, 0, 7, 9 leave the first 7 and the 9, with
// two warnings. The strings are moved out of `records`, which is replaced as a whole at the end.
void CampaignCache::DropDuplicates(std::vector<shared::CampaignData>& records, const char* where) {
    std::set<int> seen;
    std::vector<shared::CampaignData> kept;
    kept.reserve(records.size());
    for (auto& r : records) {
        if (!IsCampaignId(r.ProjectId)) {
            log("Refusing campaign " + std::to_string(r.ProjectId) + " (" + r.ProjectName + ") in " + where +
                    ": its id is not a number from 1 to " + std::to_string(kMaxCampaignId) + ".",
                Type::Warning);
            continue;
        }
        if (!seen.insert(r.ProjectId).second) {
            log("Duplicate campaign " + std::to_string(r.ProjectId) + " in " + where + "; keeping the first.", Type::Warning);
            continue;
        }
        kept.push_back(std::move(r));
    }
    records = std::move(kept);
}

// `out` is assigned only on Loaded, so a caller's list survives a missing or unreadable index.
// `why` is filled only for Unreadable.
CampaignCache::ReadResult CampaignCache::ReadIndex(const fs::path& path, CampaignDataList& out, std::string& why) {
    const engine::FileRead read = engine::Files::readRegular(path, kIndexLimit, engine::DataFolder::path());
    if (read.missing()) return ReadResult::Missing;
    if (!read.ok()) {
        why = read.reason;
        return ReadResult::Unreadable;
    }
    CampaignDataList list;
    engine::json::ReadReport report;
    if (!engine::json::fromJsonOverwrite(read.text, list, &report)) {
        why = "it is not a JSON object";
        return ReadResult::Unreadable;
    }
    // One unreadable field rejects the whole index: a partly read list would make SweepUnlisted
    // delete the videos of the campaigns that were lost.
    if (!report.clean()) {
        why = "unreadable fields: " + report.unreadFields.front();
        return ReadResult::Unreadable;
    }
    DropDuplicates(list.CampaignData, "the cache index");
    out = std::move(list);
    return ReadResult::Loaded;
}

void CampaignCache::KeepAside(const fs::path& path) {
    if (auto kept = engine::Files::keepAside(path, ".corrupt"))
        log("Kept the unreadable campaigns index as " + kept->string() + "; rebuilding it.", Type::Warning);
}

bool CampaignCache::WriteIndex(const fs::path& path, const CampaignDataList& list, std::string& why) {
    return engine::Files::writeAllText(path, engine::json::toJson(list, /*pretty=*/true), &why);
}

// A server address is not an absolute path, so it fails the folder test and yields none. The
// status is taken without following links, and the normalised path is returned so that callers
// work on the same form that was checked.
std::optional<fs::path> CampaignCache::CachedVideo(const shared::CampaignData& record) {
    const fs::path path(record.VideoURL);
    if (!IsInsideFolder(path, CampaignFolder(record.ProjectId))) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    return path.lexically_normal();
}

void CampaignCache::MarkShown(const shared::CampaignData& record) {
    const std::optional<fs::path> video = CachedVideo(record);
    if (!video) return;
    std::error_code ec;
    // This time is what TrimToCap sorts by. A failure is ignored; the video then merely keeps its
    // older place in the eviction order.
    fs::last_write_time(*video, fs::file_time_type::clock::now(), ec);
}

// Adds up all cached videos, then removes the oldest until the total fits. With a cap of 256 MB,
// `keep` at 100 MB and others of 90 MB (oldest) and 80 MB, the total of 270 drops to 180 after one
// removal. The records in `list` are not changed, so the caller must update those whose ids are
// returned.
std::vector<int> CampaignCache::TrimToCap(const CampaignDataList& list, int keep, std::uint64_t capBytes) {
    struct Cached {
        int id;
        fs::path file;
        std::uintmax_t bytes;
        fs::file_time_type shown;
    };
    std::vector<Cached> cached;
    std::uintmax_t total = 0;
    for (const auto& c : list.CampaignData) {
        const std::optional<fs::path> video = CachedVideo(c);
        if (!video) continue;
        std::error_code ec;
        const std::uintmax_t bytes = fs::file_size(*video, ec);
        if (ec) continue;
        const fs::file_time_type shown = fs::last_write_time(*video, ec);
        total += bytes;
        // The kept video counts towards the total but is no candidate, so the result can stay
        // above the cap when it alone is larger. A file whose time cannot be read sorts as the
        // oldest and goes first.
        if (c.ProjectId != keep) cached.push_back({c.ProjectId, *video, bytes, ec ? fs::file_time_type::min() : shown});
    }
    std::sort(cached.begin(), cached.end(), [](const Cached& a, const Cached& b) { return a.shown < b.shown; });
    std::vector<int> evicted;
    for (const Cached& c : cached) {
        if (total <= capBytes) break;
        // A file that cannot be removed still takes up space, so the total stays and the next
        // oldest is tried.
        if (!engine::Files::remove(c.file)) continue;
        total -= c.bytes;
        evicted.push_back(c.id);
        log("Removed the video of campaign " + std::to_string(c.id) + " to keep the cache within " +
            std::to_string(capBytes >> 20) + " MB: " + c.file.string());
    }
    return evicted;
}

// Looks exactly one level down, inside the campaign folders. Temporaries lying in the cache root
// itself are left to SweepUnlisted.
int CampaignCache::SweepTemporaryFiles() {
    int removed = 0;
    for (const fs::path& folder : engine::Folders::list(CacheRoot())) {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(folder, ec))) continue;
        for (const fs::path& file : engine::Folders::list(folder)) {
            if (!isStaleTemporary(file)) continue;
            if (engine::Files::remove(file)) {
                log("Removed an unfinished download: " + file.string());
                ++removed;
            }
        }
    }
    return removed;
}

// Works in two passes: first the entries of the cache root, then the contents of each listed
// campaign's folder. An empty list therefore clears the cache apart from temporaries that are not
// stale.
void CampaignCache::SweepUnlisted(const CampaignDataList& list) {
    std::set<std::string> folders;
    for (const auto& c : list.CampaignData) folders.insert(std::to_string(c.ProjectId));
    for (const fs::path& entry : engine::Folders::list(CacheRoot())) {
        const std::string name = entry.filename().string();
        std::error_code ec;
        // A link to a directory does not count as a folder here, so the link itself is removed and
        // its target is not emptied.
        const bool isFolder = fs::is_directory(fs::symlink_status(entry, ec));
        if (isFolder && folders.count(name)) continue;
        if (isTemporaryName(entry) && !isStaleTemporary(entry)) continue;
        const bool gone = isFolder ? engine::Folders::deleteRecursive(entry) : engine::Files::remove(entry);
        if (gone) log("Deleted unlisted cache entry: " + entry.string());
    }
    for (const auto& c : list.CampaignData) {
        const fs::path folder = CampaignFolder(c.ProjectId);
        // GetFileName handles both forms of VideoURL, so a file already stored under the server's
        // name is kept even while the record still holds the address.
        const std::string video = GetFileName(c.VideoURL);
        for (const fs::path& entry : engine::Folders::list(folder)) {
            if (entry.filename() == video) continue;
            // A download of this run may be writing beside the video.
            if (isTemporaryName(entry) && !isStaleTemporary(entry)) continue;
            std::error_code ec;
            const bool isFolder = fs::is_directory(fs::symlink_status(entry, ec));
            const bool gone = isFolder ? engine::Folders::deleteRecursive(entry) : engine::Files::remove(entry);
            if (gone) log("Deleted unlisted cache entry: " + entry.string());
        }
    }
}

} // namespace mediation::veltoads
