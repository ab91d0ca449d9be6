/*
 * Holds the game's settings as one process-wide object and answers questions about it. The object
 * is read from a built-in resource on first use and can be replaced; the static getters go through
 * Instance(), so they see the current object, and store-dependent answers follow its Platform.
 * Changes stay in memory. OverrideSharedData copies part of the settings to the shared state and
 * the mediation settings; those copies do not follow later changes, so it must run again for a
 * change to be seen there.
 */
#include "shell/settings/PFMSettings.h"

#include "engine/core/ProcessState.h"

#include "engine/json/JsonRecord.h"
#include "engine/resources/Resources.h"
#include "shared/MediationSettings.h"
#include "shared/SharedUtils.h"

namespace shell {

// Put back as a fresh process has it (tests).
const engine::ProcessState::Entry kResetsThis{"shell", [] { PFMSettings::ReplaceInstance(nullptr); }};

namespace {

using shared::Platforms;
using shared::SharedUtils;

constexpr std::string_view kResourcePath = "VeltoGames/Playframe/PFMSettings";

bool isEmpty(const std::string& text) { return text.empty(); }

// Characters as the settings editor counts them (one per code point).
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so "é" (C3 A9) counts as 1.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Never returns null, which Instance() relies on. A missing resource gives the defaults silently,
// a malformed one with a warning.
std::unique_ptr<PFMSettings> loadShipped() {
    const std::optional<std::string> text = engine::Resources::loadText(kResourcePath);
    if (!text) return std::make_unique<PFMSettings>();
    std::unique_ptr<PFMSettings> loaded = PFMSettings::FromJson(*text);
    if (loaded) return loaded;
    SharedUtils::Log("PFMSettings resource is not a settings object; using the defaults.",
                     SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
    return std::make_unique<PFMSettings>();
}

} // namespace

// The reference is good only until ReplaceInstance, which destroys the object, so it should not be
// stored.
PFMSettings& PFMSettings::Instance() {
    if (!instance) instance = loadShipped();
    return *instance;
}

// Null drops the current settings; the next Instance() call loads the shipped ones again.
void PFMSettings::ReplaceInstance(std::unique_ptr<PFMSettings> settings) { instance = std::move(settings); }

// Starts from a default object, so keys absent from the text keep their defaults; null when the
// text could not be read as a settings object.
std::unique_ptr<PFMSettings> PFMSettings::FromJson(std::string_view text) {
    auto settings = std::make_unique<PFMSettings>();
    if (!engine::json::fromJsonOverwrite(text, *settings)) return nullptr;
    return settings;
}

int PFMSettings::GetProjectID() { return Instance().ProjectID; }
Platforms PFMSettings::GetPlatform() { return Instance().Platform; }
std::string PFMSettings::GetSignature() { return Instance().UserSignature; }
Stage PFMSettings::GetProjectStage() { return Instance().ProjectStage; }
bool PFMSettings::IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
bool PFMSettings::IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
bool PFMSettings::EnableFadeTransition() { return Instance().FadeTransition; }
float PFMSettings::GetFadeSpeed() { return Instance().FadeSpeed; }
float PFMSettings::GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
float PFMSettings::GetPauseTimeScale() { return Instance().PauseTimeScale; }
int PFMSettings::GetPlayableLevels() { return Instance().PlayableLevels; }
bool PFMSettings::GetLockLevels() { return Instance().LockLevels; }
int PFMSettings::GetTotalPlayers() { return Instance().TotalPlayers; }
bool PFMSettings::GetLockPlayers() { return Instance().LockPlayers; }
void PFMSettings::SetTotalPlayers(int count) { Instance().TotalPlayers = count; }

std::string PFMSettings::GetRateUsURL() {
    const PFMSettings& s = Instance();
    switch (s.Platform) {
    case Platforms::Google: return s.RateUs_Google;
    case Platforms::Apple: return s.RateUs_Apple;
    case Platforms::Amazon: return s.RateUs_Amazon;
    case Platforms::UDP: return "UPD RateUs";
    }
    return {};
}

// None means the platform has no such address, as with UDP; for the other stores the setting is
// returned as it is, even when empty.
std::optional<std::string> PFMSettings::GetMoreGamesURL() {
    const PFMSettings& s = Instance();
    switch (s.Platform) {
    case Platforms::Google: return s.MoreGames_Google;
    case Platforms::Apple: return s.MoreGames_Apple;
    case Platforms::Amazon: return s.MoreGames_Amazon;
    case Platforms::UDP: break;
    }
    return std::nullopt;
}

// The first matching row wins when a name occurs twice. The result is a copy, so changing it
// leaves the settings alone.
std::optional<shared::AdPlacements> PFMSettings::GetPlacementByName(shared::PlacementNames placementName) {
    for (const shared::AdPlacements& row : Instance().AdPlacement) {
        if (row.PlacementName == placementName) return row;
    }
    return std::nullopt;
}

// Two kinds of absence: a null pointer for a value outside the four platforms, an empty optional
// for a platform whose info was not filled in. The pointer leads into this object, so callers can
// write through it.
std::optional<shared::ProjectInfo>* PFMSettings::infoFor(Platforms platform) {
    switch (platform) {
    case Platforms::Google: return &ProjectData_Google;
    case Platforms::Apple: return &ProjectData_Apple;
    case Platforms::Amazon: return &ProjectData_Amazon;
    case Platforms::UDP: return &ProjectData_UDP;
    }
    return nullptr;
}

std::optional<shared::ProjectInfo> PFMSettings::GetProjectInfo() { return GetProjectInfoExplicit(GetPlatform()); }

std::optional<shared::ProjectInfo> PFMSettings::GetProjectInfoExplicit(Platforms platform) {
    const std::optional<shared::ProjectInfo>* info = Instance().infoFor(platform);
    return info ? *info : std::nullopt;
}

shared::Brands PFMSettings::GetBrand() { return GetBrandExplicit(GetPlatform()); }

shared::Brands PFMSettings::GetBrandExplicit(Platforms platform) {
    const std::optional<shared::ProjectInfo> info = GetProjectInfoExplicit(platform);
    return info ? info->Brand : shared::Brands::Aldova;
}

// Version "1.2" with build code 14 gives "1.2_14"; without info, the default values of ProjectInfo
// are used.
std::string PFMSettings::GetProjectVersionAndBundle(Platforms platform) {
    const shared::ProjectInfo info = GetProjectInfoExplicit(platform).value_or(shared::ProjectInfo{});
    return info.Version + "_" + std::to_string(info.BuildCode);
}

std::shared_ptr<const LogoImage> PFMSettings::GetBrandLogo() {
    // A static initialiser runs once per process, so the logos are registered on the first call
    // only, and before the load below needs them.
    static const bool registered = (RegisterBrandLogos(), true);
    (void)registered;
    return engine::Resources::load<LogoImage>(BrandLogoPath(GetBrand()));
}

void PFMSettings::ResetAdvertisementsData() {
    PFMSettings& s = Instance();
    s.Icon.reset();
    s.SpotlightVideo.clear();
}

// Stops at the first failure and returns its message. Production asks for a project id, the
// store's identity data, an Apple id and placements, in that order; testing asks for the identity
// data only.
std::pair<bool, std::string> PFMSettings::BuildPrechecks() {
    const PFMSettings& s = Instance();
    const std::string store = shared::ToString(s.Platform);
    const shared::ProjectInfo info = GetProjectInfo().value_or(shared::ProjectInfo{});
    auto identityCheck = [&]() -> std::optional<std::string> {
        if (isEmpty(info.ProjectName))
            return "Project name is empty. You must enter project name for " + store + " in PFM Settings.";
        if (isEmpty(info.Version))
            return "Project version is empty. You must enter project version for " + store + " in PFM Settings.";
        if (info.BuildCode == 0)
            return "Project build code is 0. You must enter a valid build code for " + store + " in PFM Settings.";
        return std::nullopt;
    };
    switch (s.ProjectStage) {
    case Stage::PRODUCTION:
        if (s.ProjectID == -1)
            return {false,
                    "There is no Id associated with this project. You must create this project first from PFM Settings."};
        if (auto failed = identityCheck()) return {false, *failed};
        if (isEmpty(s.AppleID))
            return {false, "Project apple id is empty. You must enter a valid apple id in PFM Settings."};
        if (s.AdPlacement.empty())
            return {false, "There are no Ad Placements defined. Please create ad placements first in PFM Settings."};
        return {true, ""};
    case Stage::TESTING:
        if (auto failed = identityCheck()) return {false, *failed};
        return {true, ""};
    }
    return {true, ""};
}

// Sets `errorMessage` on every path, emptying it on success. 35 and 55 characters both pass; 30
// two-byte letters are 60 bytes but only 30 characters, so they are refused.
bool PFMSettings::ValidateSignature(const std::optional<std::string>& signature, std::string& errorMessage) const {
    if (!SharedUtils::IsStringValid(signature)) {
        errorMessage = "Please provide your user signature !";
        return false;
    }
    const std::size_t length = characterCount(*signature);
    if (length < 35 || length > 55) {
        errorMessage = "Please provide a valid user signature !";
        return false;
    }
    errorMessage.clear();
    return true;
}

// Does nothing when Google has no info or is itself the current platform. Name, brand, category
// and bundle identifier are carried over; version and build code are not, so they must be entered
// for the store.
void PFMSettings::CopyGoogleSettingstoOthers() {
    std::optional<shared::ProjectInfo>* target = infoFor(Platform);
    if (!ProjectData_Google || !target || target == &ProjectData_Google) return;
    const shared::ProjectInfo& google = *ProjectData_Google;
    *target = shared::ProjectInfo(google.ProjectName, google.Brand, google.Category, google.BundleIdentifier);
}

// Covers only the four stores' info and the Apple id; project id, placements, links and switches
// keep their values.
void PFMSettings::ResetAllSettings() {
    for (Platforms p : {Platforms::Google, Platforms::Apple, Platforms::Amazon, Platforms::UDP}) {
        *infoFor(p) = shared::ProjectInfo("", shared::Brands::Aldova, shared::ProjectCategory::Action, "");
    }
    AppleID.clear();
}

void PFMSettings::OverrideProjectSettings(bool testAds, bool advertisements, bool crossPromo, bool logs) {
    PFMSettings& s = Instance();
    s.EnableTestAds = testAds;
    s.EnableAdvertisements = advertisements;
    s.EnableCrossPromo = crossPromo;
    s.EnableLogs = logs;
    // Last, so that the shared state receives the test-ad and log switches just set.
    OverrideSharedData();
}

void PFMSettings::OverridePlacements(std::vector<shared::AdPlacements> placements) {
    Instance().AdPlacement = std::move(placements);
}

void PFMSettings::OverrideSharedData() {
    PFMSettings& s = Instance();
    const std::optional<shared::ProjectInfo>* store = s.infoFor(s.Platform);
    if (!store || !*store) {
        SharedUtils::Log("No project info for " + shared::ToString(s.Platform) +
                             " in PFMSettings; using the default brand and category.",
                         SharedUtils::MessageSource::PFM, SharedUtils::MessageTypes::Warning);
    }
    const shared::ProjectInfo info = store && *store ? **store : shared::ProjectInfo{};
    SharedUtils::ProjectID = s.ProjectID;
    SharedUtils::Signature = s.UserSignature;
    SharedUtils::EnableLogs = s.EnableLogs;
    SharedUtils::TestAds = s.EnableTestAds;
    SharedUtils::Brand = info.Brand;
    SharedUtils::GameOrientation = s.ProjectOrientation;
    // The shared state knows no UDP builds; the settings keep the real store.
    SharedUtils::Platform = s.Platform == Platforms::UDP ? Platforms::Google : s.Platform;
    SharedUtils::Category = info.Category;
    // Mediation gets the platform as set, so UDP arrives here as UDP, unlike in the shared state
    // above.
    if (shared::MediationSettings* mediation = shared::MediationSettings::Instance()) {
        mediation->SetPlatform(s.Platform);
        mediation->SetLogs(s.EnableLogs);
        mediation->SetBrand(info.Brand);
    }
}

} // namespace shell
