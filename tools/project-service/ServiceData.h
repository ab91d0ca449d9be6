#pragma once
// The service's data file: the signature it expects, its projects with the
// record each serves, their cross-promotion campaigns and the folder of the
// campaign videos. The shipped file is resources/ProjectService/ServiceData.json:
//
//   { "Signature": "...", "VideoFolder": "videos",        (relative to the file)
//     "Projects": [ { "ProjectId": 4217, "ProjectName": "...",
//                     "Platforms": ["Google", "Apple", "Amazon", "UDP"],
//                     "Record": { "ProjectConfig": {...}, "AdPlacements": [...], "AdConfigs": [...] },
//                     "Campaigns": [ { "ProjectId": 4301, "ProjectName": "...", "Video": "clip.mp4",
//                                      "DownloadURL": { "Google": "...", "Apple": "...", ... } } ] } ] }
//
// A project answers for the platforms it lists. Its record for a platform is
// "Record" plus "CampaignsData": each campaign with that platform's store link
// (campaigns without one are left out) and a "VideoURL" on this service.

#include "shared/SharedEnums.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace project_service {

// A game the analytics collector accepts events for.
struct AnalyticsGame {
    std::string gameKey;
    std::string secretKey;
};

class ServiceData {
public:
    // Reads and checks the file; empty with `error` set when it is unusable.
    static std::optional<ServiceData> load(const std::filesystem::path& file, std::string& error);
    static std::filesystem::path shippedFile();

    const std::string& signature() const { return m_signature; }
    const std::filesystem::path& videoFolder() const { return m_videoFolder; }

    // Builds every project's record text, videos addressed under `baseUrl`.
    // Campaigns whose video `hasVideo` denies are logged as Warnings.
    template <class HasVideo>
    void publish(const std::string& baseUrl, HasVideo hasVideo);

    // The record text of a project on a platform; null when there is none.
    const std::string* record(int projectId, shared::Platforms platform) const;

    // The analytics keys of every project's ad configurations (GAGameKey with
    // GASecretKey), one entry per game key.
    const std::vector<AnalyticsGame>& analyticsGames() const { return m_games; }

private:
    struct Campaign {
        int projectId = 0;
        std::string projectName;
        std::string video;
        std::map<shared::Platforms, std::string> downloadUrls;
    };
    struct Project {
        int id = 0;
        std::vector<shared::Platforms> platforms;
        std::string recordJson; // "Record" as written in the file
        std::vector<Campaign> campaigns;
    };

    std::string buildRecord(const Project& project, shared::Platforms platform, const std::string& baseUrl) const;
    void warnMissingVideo(const Campaign& campaign) const;

    std::string m_signature;
    std::filesystem::path m_videoFolder;
    std::vector<Project> m_projects;
    std::vector<AnalyticsGame> m_games;
    std::map<std::pair<int, shared::Platforms>, std::string> m_records;
};

template <class HasVideo>
void ServiceData::publish(const std::string& baseUrl, HasVideo hasVideo) {
    m_records.clear();
    for (const Project& p : m_projects) {
        for (const Campaign& c : p.campaigns) {
            if (!hasVideo(c.video)) warnMissingVideo(c);
        }
        for (shared::Platforms platform : p.platforms) m_records[{p.id, platform}] = buildRecord(p, platform, baseUrl);
    }
}

// "Google", "Apple", "Amazon" or "UDP", exactly.
std::optional<shared::Platforms> parsePlatform(std::string_view text);

} // namespace project_service
