// The cross-promotion cache index as any file can make it, and the server
// addresses in it: a record read is written back and read again unchanged,
// and every address the cache takes names a plain file directly inside its
// campaign's folder.

#include "FuzzScratchFolder.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "mediation/veltoads/CampaignCache.h"
#include "mediation/veltoads/VideoFileName.h"

namespace {

using mediation::veltoads::CampaignCache;
using mediation::veltoads::CampaignDataList;

// Compares the records pairwise and in order, so the same campaigns in another order count as
// different. A field added to the record goes unchecked until it is compared here too.
bool sameRecords(const CampaignDataList& a, const CampaignDataList& b) {
    if (a.CampaignData.size() != b.CampaignData.size()) return false;
    for (std::size_t i = 0; i < a.CampaignData.size(); ++i) {
        const auto &x = a.CampaignData[i], &y = b.CampaignData[i];
        if (x.ProjectId != y.ProjectId || x.ProjectName != y.ProjectName || x.DownloadURL != y.DownloadURL ||
            x.VideoURL != y.VideoURL)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs on the first input only, so the logs are quieted once per process.
    static const bool once = (fuzz::quietLogs(), true);
    (void)once;
    fuzz::freshScratchFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto index = CampaignCache::IndexPath();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // ReadIndex opens it. Binary mode keeps line endings as the input had them.
    std::ofstream(index, std::ios::binary) << text;

    CampaignDataList list;
    std::string why;
    // An input that is refused ends here; the checks below apply to loaded records alone.
    if (CampaignCache::ReadIndex(index, list, why) != CampaignCache::ReadResult::Loaded) return 0;
    for (const auto& c : list.CampaignData) {
        // The name is taken even from an address that is then refused, so GetFileName meets
        // arbitrary text as well.
        const std::string name = mediation::veltoads::GetFileName(c.VideoURL);
        if (mediation::veltoads::VideoUrlRefusal(c.VideoURL).empty()) {
            fuzz::check(mediation::veltoads::FileNameRefusal(name).empty(), "an accepted address names a plain file");
            const auto folder = CampaignCache::CampaignFolder(c.ProjectId);
            fuzz::check(mediation::veltoads::IsInsideFolder(folder / name, folder), "the video lies inside its folder");
        }
        // Stricter than lying somewhere inside: the parent must be the campaign's folder itself,
        // so a video in a subfolder fails. The folder is normalised because paths compare by their
        // text, where "a/./b" differs from "a/b".
        if (auto cached = CampaignCache::CachedVideo(c))
            fuzz::check(cached->parent_path() == CampaignCache::CampaignFolder(c.ProjectId).lexically_normal(),
                        "a cached video lies inside its own folder");
    }
    fuzz::check(CampaignCache::WriteIndex(index, list, why), "the index can be written");
    CampaignDataList again;
    fuzz::check(CampaignCache::ReadIndex(index, again, why) == CampaignCache::ReadResult::Loaded, "written index reads");
    fuzz::check(sameRecords(list, again), "the index reads back unchanged");
    return 0;
}
