#pragma once
// The project record as the project service serves it, and the service's
// other replies. Keys are read without regard to letter case; unknown keys
// are ignored and missing ones keep the defaults. Lists and child objects the
// reply does not carry stay absent (std::nullopt), which readers must tell
// apart from empty.

#include "shared/SharedEnums.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

enum class CampaignType : int { LocalCampaign = 0, BrandCampaign = 1, CategoryCampaign = 2, UniversalCampaign = 3 };

struct ProjectConfig {
    bool IsTestAdsEnabled = false;
    bool IsShowAdsEnabled = false;
    bool IsShowCrossPromoEnabled = false;
    bool IsLogsEnabled = false;
    bool IsUniversalCampaignPoolActive = false;
    // A CampaignType value, carried unchecked.
    int CampaignTypeToRunInProject = 0;

    template <class V>
    void visit(V& v) {
        v("IsTestAdsEnabled", IsTestAdsEnabled);
        v("IsShowAdsEnabled", IsShowAdsEnabled);
        v("IsShowCrossPromoEnabled", IsShowCrossPromoEnabled);
        v("IsLogsEnabled", IsLogsEnabled);
        v("IsUniversalCampaignPoolActive", IsUniversalCampaignPoolActive);
        v("CampaignTypeToRunInProject", CampaignTypeToRunInProject);
    }
};

struct AdPlacement {
    bool IsEnabled = false;
    // A PlacementNames member name; see AdPlacements::FromRecord for the conversion.
    std::string PlacementName;
    // A Networks value, carried unchecked.
    int PlacementNetwork = 0;

    template <class V>
    void visit(V& v) {
        v("IsEnabled", IsEnabled);
        v("PlacementName", PlacementName);
        v("PlacementNetwork", PlacementNetwork);
    }
};

struct ConfigData {
    float AdTimer = 0;
    // A JSON array of Networks values, as text (see ParseNetworkPriority).
    std::string NetworkPriority;
    int BannerSize = 0;
    int BannerPosition = 0;
    // Counted from 0; the mediation kit adds 1 for its own positions.
    int MRECPosition = 0;

    template <class V>
    void visit(V& v) {
        v("AdTimer", AdTimer);
        v("NetworkPriority", NetworkPriority);
        v("BannerSize", BannerSize);
        v("BannerPosition", BannerPosition);
        v("MRECPosition", MRECPosition);
    }
};

// Absent and empty differ for some readers (an empty IronSource key still
// replaces the shipped one on Google builds), so each id keeps its absence.
struct AdIds {
    std::optional<std::string> ISKey;
    std::optional<std::string> ISBannerId;
    std::optional<std::string> ISInterstitialId;
    std::optional<std::string> ISRewardedId;
    std::optional<std::string> AdmobAppId;
    std::optional<std::string> AdmobAppOpenid;
    std::optional<std::string> AdmobBannerId;
    std::optional<std::string> AdmobMrecid;
    std::optional<std::string> AdmobInterstitialid;
    std::optional<std::string> AdmobRewardedid;
    std::optional<std::string> FacebookAppId;
    std::optional<std::string> GAGameKey;
    std::optional<std::string> GASecretKey;
    std::optional<std::string> GadsmeAPIKey;

    template <class V>
    void visit(V& v) {
        v("ISKey", ISKey);
        v("ISBannerId", ISBannerId);
        v("ISInterstitialId", ISInterstitialId);
        v("ISRewardedId", ISRewardedId);
        v("AdmobAppId", AdmobAppId);
        v("AdmobAppOpenid", AdmobAppOpenid);
        v("AdmobBannerId", AdmobBannerId);
        v("AdmobMrecid", AdmobMrecid);
        v("AdmobInterstitialid", AdmobInterstitialid);
        v("AdmobRewardedid", AdmobRewardedid);
        v("FacebookAppId", FacebookAppId);
        v("GAGameKey", GAGameKey);
        v("GASecretKey", GASecretKey);
        v("GadsmeAPIKey", GadsmeAPIKey);
    }
};

struct AdConfig {
    // "Google", "Apple" or "Amazon"; the mediation kit skips any other text.
    std::string Platform;
    std::optional<shared::ConfigData> ConfigData;
    std::optional<shared::AdIds> AdIds;

    template <class V>
    void visit(V& v) {
        v("Platform", Platform);
        v("ConfigData", ConfigData);
        v("AdIds", AdIds);
    }
};

struct CampaignData {
    int ProjectId = 0;
    std::string ProjectName;
    std::string DownloadURL;
    std::string VideoURL;

    template <class V>
    void visit(V& v) {
        v("ProjectId", ProjectId);
        v("ProjectName", ProjectName);
        v("DownloadURL", DownloadURL);
        v("VideoURL", VideoURL);
    }
};

struct Project {
    std::optional<shared::ProjectConfig> ProjectConfig;
    std::optional<std::vector<AdPlacement>> AdPlacements;
    std::optional<std::vector<AdConfig>> AdConfigs;
    std::optional<std::vector<CampaignData>> CampaignsData;

    template <class V>
    void visit(V& v) {
        v("ProjectConfig", ProjectConfig);
        v("AdPlacements", AdPlacements);
        v("AdConfigs", AdConfigs);
        v("CampaignsData", CampaignsData);
    }
};

// The ad configurations without the rest of the project record.
struct AdConfigsData {
    std::optional<std::vector<AdConfig>> AdConfigs;

    template <class V>
    void visit(V& v) {
        v("AdConfigs", AdConfigs);
    }
};

struct ErrorResponse {
    std::string detail;

    template <class V>
    void visit(V& v) {
        v("detail", detail);
    }
};

struct MessageResponse {
    std::string message;
    std::string detail;

    template <class V>
    void visit(V& v) {
        v("message", message);
        v("detail", detail);
    }
};

// The service's replies, read without regard to key case. False (with the
// record left as it was) when the text is not a JSON object.
bool ReadProject(std::string_view text, Project& out);
bool ReadAdConfigsData(std::string_view text, AdConfigsData& out);
bool ReadErrorResponse(std::string_view text, ErrorResponse& out);
bool ReadMessageResponse(std::string_view text, MessageResponse& out);

} // namespace shared
