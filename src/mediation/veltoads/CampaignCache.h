#pragma once
// The cross-promotion cache on disk: the index "CampaignsData.json" in the
// persistent data folder and one folder per campaign, "<data>/veltoads/<id>",
// holding that campaign's video. The index is written crash-safely; one that
// cannot be read is kept aside and rebuilt; anything in the cache that no
// current campaign names is swept, as are temporary files of downloads that
// never finished.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/ProjectRecord.h"

namespace mediation::veltoads {

// The index file's one member, "CampaignData".
struct CampaignDataList {
    std::vector<shared::CampaignData> CampaignData;

    template <class V>
    void visit(V& v) {
        v("CampaignData", CampaignData);
    }
};

class CampaignCache {
public:
    static constexpr const char* kIndexName = "CampaignsData.json";
    // Ids name folders: a campaign whose id is not 1 ... kMaxCampaignId is refused.
    static constexpr int kMaxCampaignId = 999999999;
    // All cached videos together; the least recently shown go first past it.
    static constexpr std::uint64_t kMaxCacheBytes = 256u << 20;

    static bool IsCampaignId(int projectId) { return projectId >= 1 && projectId <= kMaxCampaignId; }

    static std::filesystem::path IndexPath();
    static std::filesystem::path CacheRoot();
    // "{0}/veltoads/{1}": the data folder and the decimal project id.
    static std::filesystem::path CampaignFolder(int projectId);

    enum class ReadResult { Loaded, Missing, Unreadable };
    // Reads the index (at most 4 MiB, a regular file inside the data folder).
    // Duplicate project ids keep the first record, with a warning.
    static ReadResult ReadIndex(const std::filesystem::path& path, CampaignDataList& out, std::string& why);
    // Moves an unreadable index aside ("CampaignsData.json.corrupt", ...).
    static void KeepAside(const std::filesystem::path& path);
    static bool WriteIndex(const std::filesystem::path& path, const CampaignDataList& list, std::string& why);

    // The downloaded video of a cached record: its VideoURL when that is a
    // regular file directly inside the campaign's folder; none otherwise.
    static std::optional<std::filesystem::path> CachedVideo(const shared::CampaignData& record);

    // Removes the temporary files of downloads that never finished (those of
    // processes that are gone, or older than an hour). Returns how many.
    static int SweepTemporaryFiles();
    // Removes campaign folders no listed campaign owns, and files in a
    // listed campaign's folder other than its video.
    static void SweepUnlisted(const CampaignDataList& list);

    // Keeps the first record of every project id (later ones are logged),
    // and drops records whose id is no campaign id.
    static void DropDuplicates(std::vector<shared::CampaignData>& records, const char* where);

    // Notes that a campaign's cached video was shown now (its file's time),
    // so the cap keeps it over those shown longer ago.
    static void MarkShown(const shared::CampaignData& record);
    // Removes cached videos, least recently shown first, until all of them
    // together fit in `capBytes`; never `keep`'s. The ids whose video went.
    static std::vector<int> TrimToCap(const CampaignDataList& list, int keep, std::uint64_t capBytes = kMaxCacheBytes);
};

} // namespace mediation::veltoads
