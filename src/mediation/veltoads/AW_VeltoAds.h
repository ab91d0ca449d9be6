#pragma once
// VeltoAds, the publisher's own cross-promotion network. It keeps each
// campaign's video once in the persistent data folder (CampaignCache),
// merges the server's campaign list into that cache at start, rotates
// through the campaigns one per show and prepares one spotlight at a time: a
// file check, or a download streamed by the engine's HTTP client into a
// temporary file that becomes the video only after a complete transfer and
// only once it plays to its end (a 200 of an error page or a file cut short
// is dropped). A failed download is retried with a growing delay; a cached
// video that will not play is dropped and fetched again. All videos together
// stay within the cache's cap, the least recently shown going first. The facade hears of
// every spotlight prepared, shown and hidden (AW_VeltoAdsHost).

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"
#include "mediation/veltoads/CampaignCache.h"
#include "shared/ProjectRecord.h"

namespace engine {
class SceneObject;
struct HttpResponse;
struct SceneInfo;
} // namespace engine

namespace mediation {

class AW_SpotlightAd;

class AW_VeltoAds : public engine::Component, public CrossPromoNetwork {
public:
    using CampaignDataList = veltoads::CampaignDataList;
    using CampaignData = shared::CampaignData;

    // Largest video taken into the cache, and the retry delays of a failed
    // download: 5 s of real time, doubling up to 5 minutes.
    static constexpr std::uint64_t kMaxVideoBytes = 64u << 20;
    static constexpr float kFirstRetrySeconds = 5;
    static constexpr float kLongestRetrySeconds = 300;

    CampaignDataList campaignsData;
    engine::WeakRef<engine::SceneObject> SpotlightPrefab;
    engine::WeakRef<AW_SpotlightAd> _SpotlightAd;
    std::string campaignDataPath;
    bool isInitialized = false;
    int spotlightIndex = -1;
    bool isSpotlightRequestInQueue = false;
    bool isSpotlightAdAvailable = false;
    bool isSpotlightAdActive = false;

    bool IsSpotlightAdAvailable() const override { return isSpotlightAdAvailable; }
    bool IsSpotlightAdActive() const override { return isSpotlightAdActive; }

    void Initialize(const std::optional<std::vector<shared::CampaignData>>& remoteData) override;
    void RequestSpotlightAd() override;
    void ShowSpotlightAd() override;
    void HideSpotlightAd() override;

    // Failed downloads in a row (the retry delay grows with it).
    int FailedDownloads() const { return failedDownloads; }
    // A cached video that would not play when shown: it is removed, and the
    // campaign fetches it again when its turn comes.
    void DropUnplayableVideo(int projectId, const std::string& why);

    void onDestroy() override;

    // The file-name rule, exposed for callers comparing cached and server records.
    static std::string GetFileName(std::string_view path);

private:
    void UpdateLocalData(std::vector<shared::CampaignData> remoteData);
    void PrepareSpotlight(int index);
    void DownloadFile(int campaignIndex, const std::string& url, const std::filesystem::path& saveDir,
                      const std::string& fileName);
    void OnDownloadFinished(int campaignIndex, int projectId, const engine::HttpResponse& response);
    void DownloadComplete(int campaignIndex, const std::filesystem::path& localPath);
    void SpotlightReady();
    void ScheduleRetry(int campaignIndex, int projectId);
    bool GenerateSpotlightPrefab();
    void IncreaseSpotlightIndex();
    void OnSceneChanged(const engine::SceneInfo& left, const engine::SceneInfo& entered);
    void WriteIndex();
    // Empty when the file plays to its end (checked once per run); why not otherwise.
    std::string PlayRefusal(const std::filesystem::path& file);
    // Removes a campaign's cached video and points it back at the server's address.
    void DropVideo(CampaignData& campaign, const std::filesystem::path& file);
    std::vector<shared::CampaignData> AcceptedServerList(const std::vector<shared::CampaignData>& remoteData);

    std::map<int, std::string> serverVideoUrls; // by project id, as this run's record gave them
    std::set<std::string> playableFiles;
    bool subscribedToScenes = false;
    int failedDownloads = 0;
    std::uint64_t retryGeneration = 0;
};

} // namespace mediation
