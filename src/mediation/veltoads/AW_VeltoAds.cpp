#include "mediation/veltoads/AW_VeltoAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <system_error>

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/resources/Resources.h"
#include "engine/routines/Routine.h"
#include "engine/video/VideoDecoder.h"
#include "mediation/settings/AWSettings.h"
#include "mediation/veltoads/AW_SpotlightAd.h"
#include "mediation/veltoads/AW_VeltoAdsHost.h"
#include "mediation/veltoads/SpotlightTemplates.h"
#include "mediation/veltoads/VideoFileName.h"
#include "shared/SharedUtils.h"

namespace mediation {
namespace fs = std::filesystem;
using shared::CampaignData;
using shared::SharedUtils;
using veltoads::CampaignCache;

namespace {

void log(const std::string& message, SharedUtils::MessageTypes type = SharedUtils::MessageTypes::Info) {
    SharedUtils::Log(message, SharedUtils::MessageSource::VELTOADS, type);
}
void logError(const std::string& message) { log(message, SharedUtils::MessageTypes::Error); }
void logWarning(const std::string& message) { log(message, SharedUtils::MessageTypes::Warning); }

std::string folderText(int projectId) { return CampaignCache::CampaignFolder(projectId).string(); }

// The callback is taken by value, so it lives in the coroutine until the wait is over.
engine::Routine RunAfterRealSeconds(float seconds, std::function<void()> fn) {
    co_await engine::WaitForSecondsRealtime(seconds);
    fn();
}

} // namespace

std::string AW_VeltoAds::GetFileName(std::string_view path) { return veltoads::GetFileName(path); }

// Copies the campaigns whose video address passes VideoUrlRefusal and logs the reason for the
// others. Duplicates are dropped after that check, so a refused record does not displace a later,
// acceptable one with the same id.
std::vector<CampaignData> AW_VeltoAds::AcceptedServerList(const std::vector<CampaignData>& remoteData) {
    std::vector<CampaignData> accepted;
    for (const CampaignData& c : remoteData) {
        if (std::string why = veltoads::VideoUrlRefusal(c.VideoURL); !why.empty()) {
            logWarning("Refusing campaign " + std::to_string(c.ProjectId) + " (" + c.ProjectName + "): " + why + ".");
            continue;
        }
        accepted.push_back(c);
        // "HTTPS://" is an https address too; the HTTP client takes the scheme in lower case.
        std::string& url = accepted.back().VideoURL;
        for (std::size_t i = 0; i < url.size() && url[i] != ':'; ++i) url[i] = char(std::tolower(static_cast<unsigned char>(url[i])));
    }
    CampaignCache::DropDuplicates(accepted, "the server's campaigns");
    return accepted;
}

void AW_VeltoAds::Initialize(const std::optional<std::vector<CampaignData>>& remoteData) {
    if (!remoteData) return;
    if (isInitialized) return; // the cache is merged once per run
    log("Initializing VeltoAds");
    campaignDataPath = CampaignCache::IndexPath().string();
    engine::DataFolder::ensureExists();
    std::vector<CampaignData> server = AcceptedServerList(*remoteData);
    for (const CampaignData& c : server) serverVideoUrls[c.ProjectId] = c.VideoURL;
    CampaignCache::SweepTemporaryFiles();

    CampaignDataList cached;
    std::string why;
    CampaignCache::ReadResult read = CampaignCache::ReadIndex(campaignDataPath, cached, why);
    if (read == CampaignCache::ReadResult::Unreadable) {
        logWarning("The campaigns index " + campaignDataPath + " cannot be read (" + why + ").");
        CampaignCache::KeepAside(campaignDataPath);
    }
    if (read == CampaignCache::ReadResult::Loaded) {
        log("Loading campaigns data from local storage.");
        campaignsData = std::move(cached);
        UpdateLocalData(std::move(server));
    } else {
        log(campaignDataPath + " not found. Creating new file for campaigns data.");
        campaignsData.CampaignData = std::move(server);
        if (!CampaignCache::WriteIndex(campaignDataPath, campaignsData, why)) logError("Error writing file: " + why);
    }
    CampaignCache::SweepUnlisted(campaignsData);

    if (!subscribedToScenes) {
        engine::Engine::get().scenes().activeSceneChanged.add(
            [this](const engine::SceneInfo& left, const engine::SceneInfo& entered) { OnSceneChanged(left, entered); }, this);
        subscribedToScenes = true;
    }
    isInitialized = true;
    RequestSpotlightAd();
}

void AW_VeltoAds::UpdateLocalData(std::vector<CampaignData> remoteData) {
    std::vector<CampaignData>& cached = campaignsData.CampaignData;
    std::map<int, std::size_t> byId;
    for (std::size_t i = 0; i < cached.size(); ++i) byId.emplace(cached[i].ProjectId, i);
    const std::set<int> before = [&] {
        std::set<int> ids;
        for (const auto& c : cached) ids.insert(c.ProjectId);
        return ids;
    }();

    std::set<int> serverIds;
    for (const CampaignData& s : remoteData) {
        serverIds.insert(s.ProjectId);
        auto it = byId.find(s.ProjectId);
        if (it == byId.end()) {
            byId.emplace(s.ProjectId, cached.size());
            cached.push_back(s);
            continue;
        }
        CampaignData& c = cached[it->second];
        // Only a file inside the campaign's own folder is ever kept or deleted.
        const std::optional<fs::path> video = CampaignCache::CachedVideo(c);
        const bool keep = video && veltoads::GetFileName(c.VideoURL) == veltoads::GetFileName(s.VideoURL);
        if (!keep) {
            if (video) {
                log("Deleting old video file: " + video->string());
                engine::Files::remove(*video);
            }
            c.VideoURL = s.VideoURL;
        }
        if (c.DownloadURL != s.DownloadURL) c.DownloadURL = s.DownloadURL;
    }

    for (int id : before) {
        if (serverIds.count(id)) continue;
        const std::string path = engine::DataFolder::path().string() + "/veltoads/" + std::to_string(id);
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(path, ec))) {
            log("Directory not found: " + path);
            continue;
        }
        // The file layer says why (and refuses a folder reached through a link out of the data folder).
        if (!engine::Folders::deleteRecursive(path)) {
            logError("Error deleting directory " + path);
            continue;
        }
        log("Deleted obsolete directory: " + path);
    }

    cached.erase(std::remove_if(cached.begin(), cached.end(), [&](const CampaignData& c) { return !serverIds.count(c.ProjectId); }),
                 cached.end());
    WriteIndex();
}

void AW_VeltoAds::WriteIndex() {
    std::string why;
    if (!CampaignCache::WriteIndex(campaignDataPath, campaignsData, why)) logError("Error writing file: " + why);
}

// Starts from -1, so the first request selects 0; three campaigns then give 0, 1, 2, 0. An empty
// list also yields 0, which is no valid position, so callers check the list before using it.
void AW_VeltoAds::IncreaseSpotlightIndex() {
    if (!isInitialized) return;
    ++spotlightIndex;
    if (spotlightIndex >= int(campaignsData.CampaignData.size())) spotlightIndex = 0;
}

void AW_VeltoAds::RequestSpotlightAd() {
    if (!AWSettings::IsAdvertisementsEnabled()) return;
    if (!isInitialized) {
        AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance();
        // Initialize makes its own request when it finishes, hence the return right after it.
        if (host && host->CampaignsData()) Initialize(host->CampaignsData());
        return;
    }
    IncreaseSpotlightIndex();
    if (campaignsData.CampaignData.empty()) {
        log("No campaigns to prepare.");
        return;
    }
    if (isSpotlightRequestInQueue) {
        log("Spotlight Ad request is already in queue.");
        return;
    }
    PrepareSpotlight(spotlightIndex);
}

void AW_VeltoAds::PrepareSpotlight(int index) {
    isSpotlightRequestInQueue = true;
    CampaignData& campaign = campaignsData.CampaignData[std::size_t(index)];
    const fs::path folder = folderText(campaign.ProjectId);
    const std::string fileName = veltoads::GetFileName(campaign.VideoURL);
    if (std::string why = veltoads::FileNameRefusal(fileName); !why.empty()) {
        logError("Campaign " + std::to_string(campaign.ProjectId) + " has no usable video: " + why + ".");
        isSpotlightRequestInQueue = false;
        return;
    }
    const fs::path file = folder / fileName;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(file, ec))) {
        if (std::string why = PlayRefusal(file); !why.empty()) {
            logWarning("The cached video of campaign " + std::to_string(campaign.ProjectId) + " does not play (" + why +
                       "); fetching it again.");
            DropVideo(campaign, file);
            DownloadFile(index, campaign.VideoURL, folder, fileName);
            return;
        }
        // Downloaded by a run that ended before it could note it in the index.
        if (campaign.VideoURL != file.string()) {
            campaign.VideoURL = file.string();
            WriteIndex();
        }
        isSpotlightRequestInQueue = false;
        SpotlightReady();
        return;
    }
    log("Video file not found. Downloading from CDN.");
    DownloadFile(index, campaign.VideoURL, folder, fileName);
}

void AW_VeltoAds::DownloadFile(int campaignIndex, const std::string& url, const fs::path& saveDir,
                               const std::string& fileName) {
    // The id travels with the index, so the callbacks can tell whether that place in the list
    // still belongs to the same campaign.
    const int projectId = campaignsData.CampaignData[std::size_t(campaignIndex)].ProjectId;
    if (std::string why = veltoads::VideoUrlRefusal(url); !why.empty()) {
        // A local path whose file has gone: the next launch's merge takes the server's address again.
        logError("Error while downloading video file: " + why);
        isSpotlightRequestInQueue = false;
        return;
    }
    if (!engine::Folders::create(saveDir)) {
        logError("Error while downloading video file: cannot create " + saveDir.string());
        isSpotlightRequestInQueue = false;
        // A folder that cannot be created may be a passing condition, so it is retried like a
        // failed transfer; a refused address is not, as it would be refused again.
        ScheduleRetry(campaignIndex, projectId);
        return;
    }
    engine::HttpRequest request = engine::HttpRequest::get(url);
    request.saveTo(saveDir / fileName, kMaxVideoBytes);
    request.setTimeouts(10, 600);
    engine::HttpClient::get().send(std::move(request), *this, [this, campaignIndex, projectId](const engine::HttpResponse& r) {
        OnDownloadFinished(campaignIndex, projectId, r);
    });
}

// Runs when the transfer is over. A failure frees the queue and schedules a retry; a success is
// accepted only if the campaign is still at the index it was requested for.
void AW_VeltoAds::OnDownloadFinished(int campaignIndex, int projectId, const engine::HttpResponse& response) {
    if (!response.succeeded()) {
        logError("Error while downloading video file: " + response.error);
        isSpotlightRequestInQueue = false;
        ScheduleRetry(campaignIndex, projectId);
        return;
    }
    // Any completed transfer ends the row of failures, so the next failure waits 5 s again.
    failedDownloads = 0;
    const auto& list = campaignsData.CampaignData;
    if (campaignIndex < 0 || std::size_t(campaignIndex) >= list.size() || list[std::size_t(campaignIndex)].ProjectId != projectId) {
        logWarning("A video arrived for campaign " + std::to_string(projectId) + ", which is no longer at its place.");
        isSpotlightRequestInQueue = false;
        return;
    }
    DownloadComplete(campaignIndex, response.file);
}

void AW_VeltoAds::DownloadComplete(int campaignIndex, const fs::path& localPath) {
    CampaignData& campaign = campaignsData.CampaignData[std::size_t(campaignIndex)];
    // A 200 answer may still be an error page, zeros or a file cut short.
    if (std::string why = PlayRefusal(localPath); !why.empty()) {
        logError("The video downloaded for campaign " + std::to_string(campaign.ProjectId) + " does not play (" + why +
                 "); dropped, to be fetched again later.");
        engine::Files::remove(localPath);
        isSpotlightRequestInQueue = false;
        ScheduleRetry(campaignIndex, campaign.ProjectId);
        return;
    }
    log("Video downloaded and saved to: " + localPath.string());
    campaign.VideoURL = localPath.string();
    for (int evicted : CampaignCache::TrimToCap(campaignsData, campaign.ProjectId)) {
        for (CampaignData& c : campaignsData.CampaignData)
            if (c.ProjectId == evicted && serverVideoUrls.count(evicted)) c.VideoURL = serverVideoUrls[evicted];
    }
    WriteIndex();
    isSpotlightRequestInQueue = false;
    SpotlightReady();
}

std::string AW_VeltoAds::PlayRefusal(const fs::path& file) {
    if (playableFiles.count(file.string())) return {};
    std::string why = engine::VideoDecoder::playCheck(file.string());
    if (why.empty()) playableFiles.insert(file.string());
    return why;
}

void AW_VeltoAds::DropVideo(CampaignData& campaign, const fs::path& file) {
    playableFiles.erase(file.string());
    engine::Files::remove(file);
    if (auto server = serverVideoUrls.find(campaign.ProjectId); server != serverVideoUrls.end())
        campaign.VideoURL = server->second;
    WriteIndex();
}

void AW_VeltoAds::DropUnplayableVideo(int projectId, const std::string& why) {
    for (CampaignData& c : campaignsData.CampaignData) {
        if (c.ProjectId != projectId) continue;
        const std::optional<fs::path> video = CampaignCache::CachedVideo(c);
        if (!video) return;
        logWarning("The video of campaign " + std::to_string(projectId) + " did not play (" + why +
                   "); it is fetched again when its turn comes.");
        DropVideo(c, *video);
        const auto& list = campaignsData.CampaignData;
        if (spotlightIndex >= 0 && std::size_t(spotlightIndex) < list.size() && list[std::size_t(spotlightIndex)].ProjectId == projectId)
            isSpotlightAdAvailable = false;
        return;
    }
}

void AW_VeltoAds::SpotlightReady() {
    isSpotlightAdAvailable = true;
    log("Spotlight Ad ready.");
    if (AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance()) host->SpotlightAdLoaded();
}

// Waits longer after each failure in a row: 5, 10, 20, 40, 80 and 160 s, then 300 s, because the
// seventh would be 320. The exponent stops at 16, which keeps the power small however long the
// failures go on.
void AW_VeltoAds::ScheduleRetry(int campaignIndex, int projectId) {
    ++failedDownloads;
    const float delay =
        std::min(kLongestRetrySeconds, kFirstRetrySeconds * float(std::pow(2.0, std::min(failedDownloads - 1, 16))));
    log("Retrying the video of campaign " + std::to_string(projectId) + " in " + std::to_string(int(delay)) + " s.");
    // Each retry remembers its own number, so when an older one wakes after a newer was scheduled,
    // the numbers differ and it gives up.
    const std::uint64_t generation = ++retryGeneration;
    startRoutine(RunAfterRealSeconds(delay, [this, campaignIndex, projectId, generation] {
        // A newer failure scheduled its own retry, or another preparation took over.
        if (generation != retryGeneration || isSpotlightRequestInQueue || isSpotlightAdAvailable) return;
        if (!AWSettings::IsAdvertisementsEnabled()) return;
        const auto& list = campaignsData.CampaignData;
        if (std::size_t(campaignIndex) >= list.size() || list[std::size_t(campaignIndex)].ProjectId != projectId) return;
        // Goes to PrepareSpotlight directly, because RequestSpotlightAd would move on to the next
        // campaign.
        PrepareSpotlight(campaignIndex);
    }));
}

// Builds the view below this object from the template for the current orientation and leaves it
// inactive for ShowSpotlightAd to switch on. The members are set only once the component is found;
// a view without one is destroyed again.
bool AW_VeltoAds::GenerateSpotlightPrefab() {
    veltoads::RegisterSpotlightTemplates();
    const std::string path = veltoads::SpotlightTemplatePath(SharedUtils::GameOrientation);
    std::shared_ptr<engine::Template> view = engine::Resources::loadTemplate(path);
    if (!view) {
        logError("The spotlight view " + path + " is missing.");
        return false;
    }
    engine::SceneObject* created = engine::instantiate(*view, &object());
    AW_SpotlightAd* ad = created ? created->getComponentInChildren<AW_SpotlightAd>(true) : nullptr;
    if (!ad) {
        logError("The spotlight view " + path + " has no spotlight component.");
        if (created) engine::destroy(created);
        return false;
    }
    created->setActive(false);
    SpotlightPrefab = created;
    _SpotlightAd = ad;
    return true;
}

void AW_VeltoAds::ShowSpotlightAd() {
    if (!AWSettings::IsAdvertisementsEnabled()) return;
    const auto& list = campaignsData.CampaignData;
    if (!isInitialized || spotlightIndex < 0 || std::size_t(spotlightIndex) >= list.size()) {
        log("No Spotlight Ad to show.");
        return;
    }
    if (!_SpotlightAd && !GenerateSpotlightPrefab()) return;
    log("Showing Spotlight Ad.");
    CampaignCache::MarkShown(list[std::size_t(spotlightIndex)]);
    SpotlightPrefab->setActive(true);
    _SpotlightAd->Initialize(*this, list[std::size_t(spotlightIndex)]);
    isSpotlightAdAvailable = false;
    isSpotlightAdActive = true;
    RequestSpotlightAd();
    if (AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance()) host->SpotlightAdShown();
}

// Deactivates the view without destroying it, so the next show reuses it. isSpotlightAdAvailable
// is left alone, because it describes the next spotlight, not the one being hidden.
void AW_VeltoAds::HideSpotlightAd() {
    if (!isInitialized || !_SpotlightAd) return; // nothing was ever shown
    log("Hiding Spotlight Ad.");
    isSpotlightAdActive = false;
    SpotlightPrefab->setActive(false);
    _SpotlightAd->HideSpotlight();
    if (AW_VeltoAdsHost* host = AW_VeltoAdsHost::Instance()) host->SpotlightAdHidden();
}

// Looks only at the scene being left: going from "MainMenu" to any other scene closes an open
// spotlight.
void AW_VeltoAds::OnSceneChanged(const engine::SceneInfo& left, const engine::SceneInfo& /*entered*/) {
    if (!left.name.empty() && left.name == "MainMenu" && isSpotlightAdActive) HideSpotlightAd();
}

void AW_VeltoAds::onDestroy() {
    if (subscribedToScenes) {
        // The listener captured this and must not outlive it; tryGet allows for the engine being
        // gone already.
        if (engine::Engine* e = engine::Engine::tryGet()) e->scenes().activeSceneChanged.remove(static_cast<const void*>(this));
        subscribedToScenes = false;
    }
}

} // namespace mediation
