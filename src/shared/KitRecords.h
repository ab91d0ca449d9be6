#pragma once
// Records the kits keep in their settings and scenes; never sent to the
// project service.

#include "shared/ProjectRecord.h"
#include "shared/SharedEnums.h"

#include <string>
#include <vector>

namespace shared {

// A project as the publisher's portal lists it.
struct ProjectData {
    int Id = 0;
    std::string Platform;
    std::string Name;
    std::string Brand;
    std::string Category;
    std::string BundleId;
    std::string AppleId;
    std::string Version;
    std::string AccountURL;

    template <class V>
    void visit(V& v) {
        v("Id", Id);
        v("Platform", Platform);
        v("Name", Name);
        v("Brand", Brand);
        v("Category", Category);
        v("BundleId", BundleId);
        v("AppleId", AppleId);
        v("Version", Version);
        v("AccountURL", AccountURL);
    }
};

// Identity of one store build.
struct ProjectInfo {
    std::string ProjectName;
    Brands Brand = Brands::Aldova;
    ProjectCategory Category = ProjectCategory::Action;
    std::string BundleIdentifier;
    std::string Version;
    int BuildCode = 0;

    ProjectInfo() = default;
    ProjectInfo(std::string projectName, Brands brand, ProjectCategory category, std::string bundleIdentifier);

    template <class V>
    void visit(V& v) {
        v("ProjectName", ProjectName);
        v("Brand", Brand);
        v("Category", Category);
        v("BundleIdentifier", BundleIdentifier);
        v("Version", Version);
        v("BuildCode", BuildCode);
    }
};

struct MoreFunURL {
    std::string Platform;
    std::string Link;

    template <class V>
    void visit(V& v) {
        v("Platform", Platform);
        v("Link", Link);
    }
};

struct SocialMediaURL {
    std::string SMName;
    std::string Link;

    template <class V>
    void visit(V& v) {
        v("SMName", SMName);
        v("Link", Link);
    }
};

// A placement row of the kit settings.
struct AdPlacements {
    bool Use = false;
    PlacementNames PlacementName = PlacementNames::MainMenu;
    Networks PlacementNetwork = Networks::ADMOB;

    template <class V>
    void visit(V& v) {
        v("Use", Use);
        v("PlacementName", PlacementName);
        v("PlacementNetwork", PlacementNetwork);
    }
};

// The row for a placement of the project record: Use from IsEnabled, the
// name by exact member name or member number (MainMenu when it is neither),
// the network number taken as it is.
AdPlacements ToPlacementRow(const AdPlacement& record);
std::vector<AdPlacements> ToPlacementRows(const std::vector<AdPlacement>& records);

struct AdMobAdUnits {
    std::string BannerId;
    std::string AppOpenId;
    std::string MrecId;
    std::string InterstitialId;
    std::string RewardedId;

    template <class V>
    void visit(V& v) {
        v("BannerId", BannerId);
        v("AppOpenId", AppOpenId);
        v("MrecId", MrecId);
        v("InterstitialId", InterstitialId);
        v("RewardedId", RewardedId);
    }
};

enum class CurrencyTypes : int { Coins = 0, Other = 1 };
enum class RewardMultipliers : int { Level = 0, Score = 1 };

// A level's coin reward.
struct RewardData {
    CurrencyTypes RewardType = CurrencyTypes::Coins;
    int BaseAmount = 0;
    bool EnableRewardMultiplier = false;
    RewardMultipliers MultiplierCondition = RewardMultipliers::Level;

    template <class V>
    void visit(V& v) {
        v("RewardType", RewardType);
        v("BaseAmount", BaseAmount);
        v("EnableRewardMultiplier", EnableRewardMultiplier);
        v("MultiplierCondition", MultiplierCondition);
    }
};

} // namespace shared
