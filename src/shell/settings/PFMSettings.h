#pragma once
// The game shell kit's settings: the project's identity per store, the
// publisher signature, ad and log switches, store links, fades, time scales,
// locks and ad placements. Loaded once per process from the built-in
// resource "VeltoGames/Playframe/PFMSettings" (exact field names), or fresh
// defaults when that is missing. Changed in memory only, never written back.

#include "engine/json/JsonEnumNames.h"
#include "shared/KitRecords.h"
#include "shared/SharedEnums.h"
#include "shell/settings/BrandLogos.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

enum class Stage : int { TESTING = 0, PRODUCTION = 1 };
enum class BuildLocations : int { REMOTE = 0, LOCAL = 1 };
enum class BuildTypes : int { AppBundle = 0, APK = 1 };

inline constexpr engine::json::EnumName kStageNames[] = {{"TESTING", 0}, {"PRODUCTION", 1}};
inline constexpr engine::json::EnumName kBuildLocationNames[] = {{"REMOTE", 0}, {"LOCAL", 1}};
inline constexpr engine::json::EnumName kBuildTypeNames[] = {{"AppBundle", 0}, {"APK", 1}};
inline std::span<const engine::json::EnumName> enumNames(Stage) { return kStageNames; }
inline std::span<const engine::json::EnumName> enumNames(BuildLocations) { return kBuildLocationNames; }
inline std::span<const engine::json::EnumName> enumNames(BuildTypes) { return kBuildTypeNames; }

class PFMSettings {
public:
    // Sent as the request header "signature"; never log it in full (shared::MaskSecret).
    std::string UserSignature;
    std::string GitURL;
    std::string GitBranch;
    // -1: not assigned at the project service.
    int ProjectID = 0;
    shared::Platforms Platform = shared::Platforms::Google;
    shared::Orientation ProjectOrientation = shared::Orientation::Landscape;
    std::optional<shared::ProjectInfo> ProjectData_Google;
    std::optional<shared::ProjectInfo> ProjectData_Apple;
    std::optional<shared::ProjectInfo> ProjectData_Amazon;
    std::optional<shared::ProjectInfo> ProjectData_UDP;
    std::string AppleID;
    // Editor-side assets; not part of the stored settings.
    std::shared_ptr<const LogoImage> Icon;
    bool EnableAdvertisements = false;
    bool EnableTestAds = false;
    bool EnableCrossPromo = false;
    bool EnableLogs = false;
    std::string RateUs_Google = "Not Fetched";
    std::string RateUs_Amazon = "Not Fetched";
    std::string RateUs_Apple = "Not Fetched";
    std::string MoreGames_Google = "Not Fetched";
    std::string MoreGames_Amazon = "Not Fetched";
    std::string MoreGames_Apple = "Not Fetched";
    // Resource path of the local spotlight clip (editor side).
    std::string SpotlightVideo;
    bool FadeTransition = true;
    float FadeSpeed = 0.5f;
    float DefaultTimeScale = 1.0f;
    // Small but not 0: the world behind a result dialogue slows almost to a stop.
    // A pause (its dialogue, the store, a full-screen ad, a lost focus) does not
    // use it: it stops the match outright at kFrozenTimeScale.
    float PauseTimeScale = 0.01f;
    bool LockLevels = true;
    int PlayableLevels = 10;
    bool LockPlayers = true;
    int TotalPlayers = 3;
    std::vector<shared::AdPlacements> AdPlacement;
    // Read directly by the main menu, so not kept private.
    Stage ProjectStage = Stage::TESTING;

    // The held settings, loaded on first use.
    static PFMSettings& Instance();
    // Replaces the held settings (tests, tools); null drops them, so the next
    // use loads the resource again.
    static void ReplaceInstance(std::unique_ptr<PFMSettings> settings);
    // Settings from a JSON text of the stored form; none when it is not a JSON object.
    static std::unique_ptr<PFMSettings> FromJson(std::string_view text);

    static int GetProjectID();
    static shared::Platforms GetPlatform();
    static std::string GetSignature();
    static Stage GetProjectStage();
    static bool IsAdvertisementsEnabled();
    static bool IsCrossPromoEnabled();
    static bool EnableFadeTransition();
    static float GetFadeSpeed();
    static float GetDefaultTimeScale();
    static float GetPauseTimeScale();
    // The time scale of a paused level: at 0.01 a long pause still played the
    // match on (700 s paused were 7 s of play), so a pause stops it.
    static constexpr float kFrozenTimeScale = 0.0f;
    static int GetPlayableLevels();
    static bool GetLockLevels();
    static int GetTotalPlayers();
    static bool GetLockPlayers();
    static void SetTotalPlayers(int count);
    // The rating link of the active store; "UPD RateUs" on UDP.
    static std::string GetRateUsURL();
    // The more-games link of the active store; none on UDP.
    static std::optional<std::string> GetMoreGamesURL();
    // The first row with that name; none when the placement is not configured.
    static std::optional<shared::AdPlacements> GetPlacementByName(shared::PlacementNames placementName);
    static std::optional<shared::ProjectInfo> GetProjectInfo();
    static std::optional<shared::ProjectInfo> GetProjectInfoExplicit(shared::Platforms platform);
    // Aldova when the store has no identity.
    static shared::Brands GetBrand();
    static shared::Brands GetBrandExplicit(shared::Platforms platform);
    // "<Version>_<BuildCode>" of that store.
    static std::string GetProjectVersionAndBundle(shared::Platforms platform);
    static std::shared_ptr<const LogoImage> GetBrandLogo();
    static void ResetAdvertisementsData();
    // (passed, message); the first failing check wins.
    static std::pair<bool, std::string> BuildPrechecks();

    // Editor operations.
    bool ValidateSignature(const std::optional<std::string>& signature, std::string& errorMessage) const;
    void CopyGoogleSettingstoOthers();
    void ResetAllSettings();

    // Run-time overrides from the project record (memory only).
    static void OverrideProjectSettings(bool testAds, bool advertisements, bool crossPromo, bool logs);
    static void OverridePlacements(std::vector<shared::AdPlacements> placements);
    // Copies the settings into the shared project state (SharedUtils) and the
    // store platform, log switch and brand into the mediation kit's settings
    // (shared::MediationSettings, when the kit is present). The save file's
    // key depends on the project id, so this runs before the first load or
    // save of the process.
    static void OverrideSharedData();

    template <class V>
    void visit(V& v) {
        v("UserSignature", UserSignature);
        v("GitURL", GitURL);
        v("GitBranch", GitBranch);
        v("ProjectID", ProjectID);
        v("Platform", Platform);
        v("ProjectOrientation", ProjectOrientation);
        v("ProjectData_Google", ProjectData_Google);
        v("ProjectData_Apple", ProjectData_Apple);
        v("ProjectData_Amazon", ProjectData_Amazon);
        v("ProjectData_UDP", ProjectData_UDP);
        v("AppleID", AppleID);
        v("IconPath", IconPath);
        v("EnableAdvertisements", EnableAdvertisements);
        v("EnableTestAds", EnableTestAds);
        v("EnableCrossPromo", EnableCrossPromo);
        v("EnableLogs", EnableLogs);
        v("RateUs_Google", RateUs_Google);
        v("RateUs_Amazon", RateUs_Amazon);
        v("RateUs_Apple", RateUs_Apple);
        v("MoreGames_Google", MoreGames_Google);
        v("MoreGames_Amazon", MoreGames_Amazon);
        v("MoreGames_Apple", MoreGames_Apple);
        v("SpotlightVideoPath", SpotlightVideoPath);
        v("FadeTransition", FadeTransition);
        v("FadeSpeed", FadeSpeed);
        v("DefaultTimeScale", DefaultTimeScale);
        v("PauseTimeScale", PauseTimeScale);
        v("LockLevels", LockLevels);
        v("PlayableLevels", PlayableLevels);
        v("LockPlayers", LockPlayers);
        v("TotalPlayers", TotalPlayers);
        v("AdPlacement", AdPlacement);
        v("ProjectName", ProjectName);
        v("BuildPath", BuildPath);
        v("ProjectStage", ProjectStage);
        v("BuildLocation", BuildLocation);
        v("FreshCheckout", FreshCheckout);
        v("BuildType", BuildType);
    }

private:
    // Editor and build-pipeline values; stored, never read at run time.
    std::string IconPath;
    std::string SpotlightVideoPath;
    std::string ProjectName;
    std::string BuildPath;
    BuildLocations BuildLocation = BuildLocations::REMOTE;
    bool FreshCheckout = true;
    BuildTypes BuildType = BuildTypes::AppBundle;

    // Null for a value that names no store.
    std::optional<shared::ProjectInfo>* infoFor(shared::Platforms platform);

    static inline std::unique_ptr<PFMSettings> instance;
};

} // namespace shell
