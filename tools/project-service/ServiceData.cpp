#include "project-service/ServiceData.h"

#include "engine/json/JsonText.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "project-service/VideoLibrary.h"
#include "shared/ProjectRecord.h"

#include <nlohmann/json.hpp>

#include <set>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace project_service {
namespace {

// Used both to parse platform names and to read download links, so a platform left out here would
// be unknown to both.
constexpr shared::Platforms kAllPlatforms[] = {shared::Platforms::Google, shared::Platforms::Apple,
                                               shared::Platforms::Amazon, shared::Platforms::UDP};

// The shipped file is 9 KB; a thousand projects would still fit.
constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

// Null means absent or of another type, so callers treat the two alike. find() on a value that
// isn't an object gives end(). The result points into object, which has to stay alive.
const Json* member(const Json& object, const char* key, Json::value_t type) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    // Whole numbers may arrive signed or unsigned.
    if (type == Json::value_t::number_integer && it->is_number_integer()) return &*it;
    return it->type() == type ? &*it : nullptr;
}

std::string textOf(const Json& object, const char* key) {
    const Json* j = member(object, key, Json::value_t::string);
    return j ? j->get<std::string>() : std::string();
}

std::optional<int> intOf(const Json& object, const char* key) {
    const Json* j = member(object, key, Json::value_t::number_integer);
    if (!j) return std::nullopt;
    const auto v = j->get<std::int64_t>();
    // Checked before narrowing: 3000000000 is above 2147483647 and gives empty instead of a
    // wrapped int.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int(v);
}

} // namespace

std::optional<shared::Platforms> parsePlatform(std::string_view text) {
    for (shared::Platforms p : kAllPlatforms) {
        // An exact, case-sensitive match against the names ToString gives.
        if (text == shared::ToString(p)) return p;
    }
    return std::nullopt;
}

fs::path ServiceData::shippedFile() { return fs::path(engine::Resources::root()) / "ProjectService" / "ServiceData.json"; }

std::optional<ServiceData> ServiceData::load(const fs::path& file, std::string& error) {
    // A FIFO, a device or a huge file named by --record would hang or fill memory.
    engine::FileRead text = engine::Files::readRegular(file, kMaxDataFileBytes);
    if (!text.ok()) {
        error = "data file " + file.string() + " couldn't be opened" +
                (text.missing() ? std::string(": it does not exist") : ": " + text.reason);
        return std::nullopt;
    }
    Json root;
    if (std::string why; !engine::json::parseDocument(text.text, root, why)) {
        error = "data file " + file.string() + " is not a JSON object: " + why;
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "data file " + file.string() + " is not a JSON object";
        return std::nullopt;
    }

    ServiceData data;
    data.m_signature = textOf(root, "Signature");
    if (data.m_signature.empty()) {
        error = "data file " + file.string() + " has no \"Signature\"";
        return std::nullopt;
    }
    data.m_videoFolder = file.parent_path() / textOf(root, "VideoFolder");

    const Json* projects = member(root, "Projects", Json::value_t::array);
    if (!projects) {
        error = "data file " + file.string() + " has no \"Projects\" list";
        return std::nullopt;
    }
    std::set<int> ids;
    std::set<std::string> gameKeys;
    for (const Json& pj : *projects) {
        const auto idField = pj.is_object() ? pj.find("ProjectId") : pj.end();
        const std::string where =
            "data file " + file.string() + ", project " + (idField != pj.end() ? idField->dump() : std::string("?"));
        const std::optional<int> id = pj.is_object() ? intOf(pj, "ProjectId") : std::nullopt;
        if (!id || !ids.insert(*id).second) {
            error = where + ": \"ProjectId\" missing, not a number or repeated";
            return std::nullopt;
        }
        Project project;
        project.id = *id;
        if (const Json* platforms = member(pj, "Platforms", Json::value_t::array)) {
            for (const Json& name : *platforms) {
                const auto p = name.is_string() ? parsePlatform(name.get<std::string>()) : std::nullopt;
                if (!p) {
                    error = where + ": unknown platform " + name.dump();
                    return std::nullopt;
                }
                project.platforms.push_back(*p);
            }
        }
        const Json* record = member(pj, "Record", Json::value_t::object);
        shared::Project parsed;
        if (!record || !shared::ReadProject(record->dump(), parsed) || !parsed.ProjectConfig) {
            error = where + ": \"Record\" missing or without \"ProjectConfig\"";
            return std::nullopt;
        }
        project.recordJson = record->dump();
        for (const shared::AdConfig& config : parsed.AdConfigs.value_or(std::vector<shared::AdConfig>{})) {
            if (!config.AdIds || !config.AdIds->GAGameKey || !config.AdIds->GASecretKey) continue;
            if (config.AdIds->GAGameKey->empty() || config.AdIds->GASecretKey->empty()) continue;
            if (gameKeys.insert(*config.AdIds->GAGameKey).second) {
                data.m_games.push_back({*config.AdIds->GAGameKey, *config.AdIds->GASecretKey});
            }
        }
        if (const Json* campaigns = member(pj, "Campaigns", Json::value_t::array)) {
            for (const Json& cj : *campaigns) {
                Campaign c;
                const std::optional<int> cid = cj.is_object() ? intOf(cj, "ProjectId") : std::nullopt;
                c.video = cj.is_object() ? textOf(cj, "Video") : std::string();
                if (!cid || !VideoLibrary::isSafeName(c.video)) {
                    error = where + ": a campaign lacks a \"ProjectId\" or a plain \"Video\" file name";
                    return std::nullopt;
                }
                c.projectId = *cid;
                c.projectName = textOf(cj, "ProjectName");
                if (const Json* links = member(cj, "DownloadURL", Json::value_t::object)) {
                    for (shared::Platforms p : kAllPlatforms) {
                        const std::string link = textOf(*links, shared::ToString(p).c_str());
                        if (!link.empty()) c.downloadUrls[p] = link;
                    }
                }
                project.campaigns.push_back(std::move(c));
            }
        }
        data.m_projects.push_back(std::move(project));
    }
    return data;
}

std::string ServiceData::buildRecord(const Project& project, shared::Platforms platform,
                                     const std::string& baseUrl) const {
    // Parsed into a fresh copy, so the stored text stays unchanged and can serve the next
    // platform.
    Json record = Json::parse(project.recordJson);
    Json campaigns = Json::array();
    for (const Campaign& c : project.campaigns) {
        auto link = c.downloadUrls.find(platform);
        if (link == c.downloadUrls.end()) continue;
        campaigns.push_back(Json{{"ProjectId", c.projectId},
                                 {"ProjectName", c.projectName},
                                 {"DownloadURL", link->second},
                                 {"VideoURL", baseUrl + "/videos/" + c.video}});
    }
    // Replaces any "CampaignsData" the file's record carried; with no campaign for this platform
    // it becomes an empty array.
    record["CampaignsData"] = std::move(campaigns);
    return record.dump();
}

void ServiceData::warnMissingVideo(const Campaign& campaign) const {
    engine::Log::warning("Project service: campaign " + std::to_string(campaign.projectId) + " names video '" +
                         campaign.video + "', which is not in " + m_videoFolder.string());
}

// The pointer leads into m_records, so it holds only while that entry stays in place.
const std::string* ServiceData::record(int projectId, shared::Platforms platform) const {
    auto it = m_records.find({projectId, platform});
    return it == m_records.end() ? nullptr : &it->second;
}

} // namespace project_service
