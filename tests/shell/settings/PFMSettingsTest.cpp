/*
 * Checks the shell's settings object: how it loads, how it answers by store, how it vets a build
 * and how it hands its values to the shared state, the mediation settings and the shell link. Each
 * test starts on a default instance installed in SetUp and edits it through settings(). The static
 * PFMSettings functions then read that same instance. Platform selects the store identity that
 * most of them work on, so tests set it before calling. Replacing the instance with null makes the
 * next Instance() call load from the resources.
 */
#include "support/ProcessStateGuard.h"

#include "shell/settings/PFMSettings.h"

#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"
#include "shared/MediationSettings.h"
#include "shared/SharedUtils.h"
#include "shared/ShellSettings.h"
#include "shell/settings/ShellSettingsLink.h"

#include <gtest/gtest.h>

#include <string>

namespace shell {
namespace {

using shared::Brands;
using shared::Networks;
using shared::PlacementNames;
using shared::Platforms;
using shared::ProjectInfo;

// Each test starts from fresh defaults and leaves the shipped settings to be loaded again.
class PFMSettingsTest : public testing::Test {
protected:
    void SetUp() override { PFMSettings::ReplaceInstance(std::make_unique<PFMSettings>()); }
    void TearDown() override { PFMSettings::ReplaceInstance(nullptr); }
    // Asks for the instance on each call instead of keeping a reference, since ReplaceInstance
    // swaps the object underneath.
    static PFMSettings& settings() { return PFMSettings::Instance(); }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it spans
    // every change a test makes to the shared state.
    testsupport::ProcessStateGuard guard;
};

// An identity that passes the prechecks: name, version and build code are all filled in. Tests
// blank one of them to provoke one message. Version and BuildCode are not constructor arguments
// and have to be set separately.
ProjectInfo completeInfo() {
    ProjectInfo info("Spin Tops Arena", Brands::Aldova, shared::ProjectCategory::Arcade, "com.aldova.spintops");
    info.Version = "1.0";
    info.BuildCode = 3;
    return info;
}

TEST_F(PFMSettingsTest, ShippedResourceHoldsThisGamesSettings) {
    // Drops the defaults from SetUp so that the next Instance() call loads the shipped resource.
    // The log capture has to exist before that call to see warnings from the load.
    PFMSettings::ReplaceInstance(nullptr);
    engine::LogCapture capture;
    PFMSettings& s = PFMSettings::Instance();
    EXPECT_EQ(capture.count(engine::LogSeverity::Warning), 0);
    EXPECT_EQ(&s, &PFMSettings::Instance()) << "loaded once";

    EXPECT_GT(s.ProjectID, 0);
    EXPECT_EQ(s.Platform, Platforms::Google);
    EXPECT_EQ(s.ProjectOrientation, shared::Orientation::Landscape);
    ASSERT_TRUE(s.ProjectData_Google);
    EXPECT_EQ(s.ProjectData_Google->ProjectName, "Spin Tops Arena");
    const auto [bundleOk, bundleMessage] =
        shared::SharedUtils::IsBundleIdValid(s.ProjectData_Google->BundleIdentifier, s.ProjectData_Google->Brand);
    EXPECT_TRUE(bundleOk) << bundleMessage;
    std::string error;
    EXPECT_TRUE(s.ValidateSignature(s.UserSignature, error)) << error;
    EXPECT_TRUE(PFMSettings::IsAdvertisementsEnabled());
    for (PlacementNames p : {PlacementNames::LevelComplete, PlacementNames::LevelFailed, PlacementNames::PauseScreen,
                             PlacementNames::RevivePlayer, PlacementNames::FreeCoins}) {
        SCOPED_TRACE(shared::ToString(p));
        const auto row = PFMSettings::GetPlacementByName(p);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->Use);
    }
    // The shipped settings must themselves be fit for a build, so an edit that blanks a checked
    // field fails here.
    EXPECT_TRUE(PFMSettings::BuildPrechecks().first) << PFMSettings::BuildPrechecks().second;
}

TEST_F(PFMSettingsTest, MissingResourceFallsBackToDefaultsSilently) {
    engine::test::TempFolder empty;
    const std::string previous = engine::Resources::root();
    // Loading happens at the first Instance() call, not when the instance is dropped, so the empty
    // root must stay in place until then. It is put back straight after, before the temporary
    // folder goes away.
    engine::Resources::setRoot(empty.path().string());
    PFMSettings::ReplaceInstance(nullptr);
    engine::LogCapture capture;
    const PFMSettings& s = PFMSettings::Instance();
    engine::Resources::setRoot(previous);

    EXPECT_TRUE(capture.entries().empty());
    // A default instance has id 0, which differs from the -1 that the prechecks below treat as
    // having no id.
    EXPECT_EQ(s.ProjectID, 0);
    EXPECT_FALSE(s.EnableAdvertisements || s.EnableTestAds || s.EnableCrossPromo || s.EnableLogs);
    EXPECT_TRUE(s.AdPlacement.empty());
    EXPECT_FALSE(s.ProjectData_Google);
    EXPECT_EQ(s.RateUs_Google, "Not Fetched");
    EXPECT_TRUE(s.FadeTransition);
    EXPECT_FLOAT_EQ(s.FadeSpeed, 0.5f);
    EXPECT_FLOAT_EQ(s.DefaultTimeScale, 1.0f);
    EXPECT_FLOAT_EQ(s.PauseTimeScale, 0.01f);
    EXPECT_TRUE(s.LockLevels);
    EXPECT_EQ(s.PlayableLevels, 10);
    EXPECT_TRUE(s.LockPlayers);
    EXPECT_EQ(s.TotalPlayers, 3);
    EXPECT_EQ(s.ProjectStage, Stage::TESTING);
}

TEST_F(PFMSettingsTest, StoredFormReadsExactNamesAndMemberNames) {
    // The lower-case "projectid" comes second, so a reader that ignored case would end with 1
    // instead of 9. Enums are accepted both as member names ("Amazon") and as numbers (stage 1 is
    // PRODUCTION).
    auto s = PFMSettings::FromJson(R"({"ProjectID": 9, "projectid": 1, "Platform": "Amazon", "ProjectStage": 1,
        "AdPlacement": [{"Use": true, "PlacementName": "Banner", "PlacementNetwork": "AUTO"}]})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ProjectID, 9);
    EXPECT_EQ(s->Platform, Platforms::Amazon);
    EXPECT_EQ(s->ProjectStage, Stage::PRODUCTION);
    ASSERT_EQ(s->AdPlacement.size(), 1u);
    EXPECT_EQ(s->AdPlacement[0].PlacementName, PlacementNames::Banner);
    EXPECT_EQ(s->AdPlacement[0].PlacementNetwork, Networks::AUTO);
    // Valid JSON that is not an object gives no settings at all, not a default instance.
    EXPECT_FALSE(PFMSettings::FromJson("[]"));
}

TEST_F(PFMSettingsTest, StoreLinksByPlatform) {
    PFMSettings& s = settings();
    // Six different values, so a link taken from the wrong store or the wrong field cannot pass.
    s.RateUs_Google = "rg", s.RateUs_Apple = "ra", s.RateUs_Amazon = "rz";
    s.MoreGames_Google = "mg", s.MoreGames_Apple = "ma", s.MoreGames_Amazon = "mz";
    struct Case {
        Platforms platform;
        const char* rate;
        std::optional<std::string> more;
    };
    // UDP has no link fields of its own: the rating call answers with a fixed text and the other
    // call with no value, so callers of GetMoreGamesURL must handle an empty optional.
    const Case cases[] = {
        {Platforms::Google, "rg", "mg"},
        {Platforms::Apple, "ra", "ma"},
        {Platforms::Amazon, "rz", "mz"},
        {Platforms::UDP, "UPD RateUs", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shared::ToString(c.platform));
        s.Platform = c.platform;
        EXPECT_EQ(PFMSettings::GetRateUsURL(), c.rate);
        EXPECT_EQ(PFMSettings::GetMoreGamesURL(), c.more);
    }
}

TEST_F(PFMSettingsTest, PlacementLookupReturnsTheFirstRowOfThatName) {
    // The two LevelComplete rows differ in both Use and network, so the checks tell which one was
    // returned. The PauseScreen row in front shows that the name is matched and not simply the
    // first row taken.
    settings().AdPlacement = {
        {false, PlacementNames::PauseScreen, Networks::ADMOB},
        {true, PlacementNames::LevelComplete, Networks::MEDIATION},
        {false, PlacementNames::LevelComplete, Networks::ADMOB},
    };
    const auto row = PFMSettings::GetPlacementByName(PlacementNames::LevelComplete);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->Use);
    EXPECT_EQ(row->PlacementNetwork, Networks::MEDIATION);
    EXPECT_FALSE(PFMSettings::GetPlacementByName(PlacementNames::Banner));
}

TEST_F(PFMSettingsTest, ServerPlacementsReplaceTheListWithUnknownNamesAsMainMenu) {
    // This row is absent from the server's list and must be gone afterwards: the override replaces
    // the rows and does not merge them.
    settings().AdPlacement = {{true, PlacementNames::Banner, Networks::ADMOB}};
    std::vector<shared::AdPlacement> server(2);
    server[0].IsEnabled = false;
    // Names are matched with case, so "levelcomplete" is unknown and its row turns into MainMenu.
    // The row is not dropped: it keeps its disabled state, and its network number 1 becomes
    // MEDIATION.
    server[0].PlacementName = "levelcomplete";
    server[0].PlacementNetwork = 1;
    server[1].IsEnabled = true;
    server[1].PlacementName = "LevelFailed";
    PFMSettings::OverridePlacements(shared::ToPlacementRows(server));

    EXPECT_FALSE(PFMSettings::GetPlacementByName(PlacementNames::Banner));
    EXPECT_FALSE(PFMSettings::GetPlacementByName(PlacementNames::LevelComplete));
    const auto menu = PFMSettings::GetPlacementByName(PlacementNames::MainMenu);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->Use);
    EXPECT_EQ(menu->PlacementNetwork, Networks::MEDIATION);
    EXPECT_TRUE(PFMSettings::GetPlacementByName(PlacementNames::LevelFailed));
}

TEST_F(PFMSettingsTest, SignatureLengthMustBe35To55Characters) {
    struct Case {
        std::optional<std::string> signature;
        bool valid;
        const char* message;
    };
    // Both limits are inclusive: 35 and 55 pass, 34 and 56 fail. A missing signature and an empty
    // one share a message of their own, separate from the one for a wrong length.
    const Case cases[] = {
        {std::nullopt, false, "Please provide your user signature !"},
        {"", false, "Please provide your user signature !"},
        {std::string(34, 'a'), false, "Please provide a valid user signature !"},
        {std::string(35, 'a'), true, ""},
        {std::string(55, 'a'), true, ""},
        {std::string(56, 'a'), false, "Please provide a valid user signature !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature ? c.signature->size() : -1);
        // Starts non-empty so that a valid signature is seen to clear the message, not merely
        // leave it alone.
        std::string message = "stale";
        EXPECT_EQ(settings().ValidateSignature(c.signature, message), c.valid);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(PFMSettingsTest, BuildPrechecksByStage) {
    const std::string noId =
        "There is no Id associated with this project. You must create this project first from PFM Settings.";
    const std::string noName = "Project name is empty. You must enter project name for Google in PFM Settings.";
    const std::string noVersion =
        "Project version is empty. You must enter project version for Google in PFM Settings.";
    const std::string noBuild =
        "Project build code is 0. You must enter a valid build code for Google in PFM Settings.";
    const std::string noApple = "Project apple id is empty. You must enter a valid apple id in PFM Settings.";
    const std::string noPlacements =
        "There are no Ad Placements defined. Please create ad placements first in PFM Settings.";

    // Each case makes one change to otherwise complete settings. The lambdas capture nothing,
    // which lets them convert to the plain function pointer.
    struct Case {
        const char* name;
        Stage stage;
        void (*change)(PFMSettings&);
        bool passed;
        std::string message;
    };
    // The "no id" case also blanks the name yet expects the id message, which fixes the order of
    // those two checks. A missing identity reports the same message as an empty name. Production
    // wants an Apple id even when the store is Google, while testing checks only the identity. A
    // stage outside the two known ones passes without checks, even with no identity.
    const Case cases[] = {
        {"complete production", Stage::PRODUCTION, [](PFMSettings&) {}, true, ""},
        {"no id", Stage::PRODUCTION, [](PFMSettings& s) { s.ProjectID = -1; s.ProjectData_Google->ProjectName = ""; },
         false, noId},
        {"no identity", Stage::PRODUCTION, [](PFMSettings& s) { s.ProjectData_Google.reset(); }, false, noName},
        {"no version", Stage::PRODUCTION, [](PFMSettings& s) { s.ProjectData_Google->Version = ""; }, false,
         noVersion},
        {"no build code", Stage::PRODUCTION, [](PFMSettings& s) { s.ProjectData_Google->BuildCode = 0; }, false,
         noBuild},
        {"no apple id on google", Stage::PRODUCTION, [](PFMSettings& s) { s.AppleID = ""; }, false, noApple},
        {"no placements", Stage::PRODUCTION, [](PFMSettings& s) { s.AdPlacement.clear(); }, false, noPlacements},
        {"testing ignores id, apple id and placements", Stage::TESTING,
         [](PFMSettings& s) { s.ProjectID = -1, s.AppleID = "", s.AdPlacement.clear(); }, true, ""},
        {"testing checks the identity", Stage::TESTING, [](PFMSettings& s) { s.ProjectData_Google->BuildCode = 0; },
         false, noBuild},
        {"other stage passes", static_cast<Stage>(5), [](PFMSettings& s) { s.ProjectData_Google.reset(); }, true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PFMSettings& s = settings();
        // The loop runs inside one SetUp, so each case resets the settings itself or the previous
        // change would leak into it. Assigning to the object keeps the same instance, and so the
        // reference stays valid.
        s = PFMSettings{};
        s.ProjectID = 4;
        s.ProjectData_Google = completeInfo();
        s.AppleID = "123";
        s.AdPlacement = {{true, PlacementNames::LevelComplete, Networks::ADMOB}};
        s.ProjectStage = c.stage;
        // Must come after the complete values are filled in, since they would otherwise overwrite
        // the change.
        c.change(s);
        EXPECT_EQ(PFMSettings::BuildPrechecks(), std::make_pair(c.passed, c.message));
    }
}

TEST_F(PFMSettingsTest, PrecheckNamesTheActiveStore) {
    // The default stage is TESTING and UDP has no identity, so the name check is the first to
    // fail, and its message carries the active store's name.
    settings().Platform = Platforms::UDP;
    EXPECT_EQ(PFMSettings::BuildPrechecks().second,
              "Project name is empty. You must enter project name for UDP in PFM Settings.");
}

TEST_F(PFMSettingsTest, GoogleIdentityCopiesToTheActiveOtherStore) {
    PFMSettings& s = settings();
    s.ProjectData_Google = completeInfo();
    s.Platform = Platforms::Amazon;
    // Copies the name, category and bundle id but not the version or build code: "1.0" and 3 on
    // Google arrive as "" and 0. Only the active store is written, so Apple stays without an
    // identity.
    s.CopyGoogleSettingstoOthers();
    ASSERT_TRUE(s.ProjectData_Amazon);
    EXPECT_EQ(s.ProjectData_Amazon->ProjectName, "Spin Tops Arena");
    EXPECT_EQ(s.ProjectData_Amazon->Category, shared::ProjectCategory::Arcade);
    EXPECT_EQ(s.ProjectData_Amazon->BundleIdentifier, "com.aldova.spintops");
    EXPECT_EQ(s.ProjectData_Amazon->Version, "");
    EXPECT_EQ(s.ProjectData_Amazon->BuildCode, 0);
    EXPECT_FALSE(s.ProjectData_Apple);

    s.Platform = Platforms::Google;
    s.ProjectData_Google->Version = "9";
    // With Google active, source and target are the same record. A copy would blank the version,
    // so "9" surviving shows that the call leaves it alone.
    s.CopyGoogleSettingstoOthers();
    EXPECT_EQ(s.ProjectData_Google->Version, "9");
}

TEST_F(PFMSettingsTest, ResetAllSettingsClearsEveryStoreIdentity) {
    PFMSettings& s = settings();
    s.ProjectData_Google = completeInfo();
    s.AppleID = "123";
    s.ResetAllSettings();
    // Pointers to the four optionals avoid copying them. The reset leaves a blank identity in
    // each, including the three stores that had none before, so code running afterwards finds a
    // record and not an empty optional.
    for (const auto* info : {&s.ProjectData_Google, &s.ProjectData_Apple, &s.ProjectData_Amazon, &s.ProjectData_UDP}) {
        ASSERT_TRUE(*info);
        EXPECT_EQ((*info)->ProjectName, "");
        EXPECT_EQ((*info)->Brand, Brands::Aldova);
        EXPECT_EQ((*info)->BuildCode, 0);
    }
    EXPECT_EQ(s.AppleID, "");
}

TEST_F(PFMSettingsTest, IdentityAccessorsByStore) {
    PFMSettings& s = settings();
    ProjectInfo apple = completeInfo();
    apple.Brand = Brands::Kelmont;
    apple.Version = "2.1";
    apple.BuildCode = 14;
    s.ProjectData_Apple = apple;
    s.Platform = Platforms::Apple;
    EXPECT_EQ(PFMSettings::GetBrand(), Brands::Kelmont);
    // Google has no identity in this test, so the answer is the default brand and not Apple's.
    EXPECT_EQ(PFMSettings::GetBrandExplicit(Platforms::Google), Brands::Aldova);
    EXPECT_EQ(PFMSettings::GetProjectVersionAndBundle(Platforms::Apple), "2.1_14");
    // The text is the version, an underscore and the build code. A store without an identity
    // counts as an empty version and build 0, which gives "_0".
    EXPECT_EQ(PFMSettings::GetProjectVersionAndBundle(Platforms::UDP), "_0");
    // A platform value outside the enum gives no identity instead of falling back to some store.
    EXPECT_FALSE(PFMSettings::GetProjectInfoExplicit(static_cast<Platforms>(9)));
}

TEST_F(PFMSettingsTest, BrandLogoIsTheLabelsImageOrNone) {
    settings().ProjectData_Google = completeInfo();
    const auto aldova = PFMSettings::GetBrandLogo();
    ASSERT_TRUE(aldova);
    EXPECT_GT(aldova->Width, 0);
    // One element per pixel: the size is width times height, with no separate colour channels.
    EXPECT_EQ(aldova->Pixels.size(), std::size_t(aldova->Width * aldova->Height));
    // Compares addresses, not contents: the logo is the very object the resources hand out for
    // that path, not a copy.
    EXPECT_EQ(aldova.get(), engine::Resources::load<LogoImage>("VeltoGames/BrandLogo/aldova").get());

    settings().ProjectData_Google->Brand = Brands::Kelmont;
    const auto kelmont = PFMSettings::GetBrandLogo();
    ASSERT_TRUE(kelmont);
    EXPECT_NE(kelmont->Pixels, aldova->Pixels);

    // Something that is not an image at the path, or a label with no logo.
    const std::string path = "VeltoGames/BrandLogo/kelmont";
    // Kept so that the real image can be registered again, as the asset registry outlives this
    // test. The check in between is an EXPECT, which lets a failure still reach the line that
    // restores it.
    const auto original = engine::Resources::load<LogoImage>(path);
    engine::Resources::registerAsset(path, std::make_shared<std::string>("not an image"));
    EXPECT_FALSE(PFMSettings::GetBrandLogo());
    engine::Resources::registerAsset(path, original);
    // The cast makes a brand outside the enum, for which there is no logo to find.
    settings().ProjectData_Google->Brand = static_cast<Brands>(42);
    EXPECT_FALSE(PFMSettings::GetBrandLogo());
}

TEST_F(PFMSettingsTest, ResetAdvertisementsDataClearsTheEditorAssets) {
    // Both fields are given values first, because they could already be empty on a default
    // instance and the reset would then prove nothing.
    settings().Icon = std::make_shared<LogoImage>();
    settings().SpotlightVideo = "Videos/spot";
    PFMSettings::ResetAdvertisementsData();
    EXPECT_FALSE(settings().Icon);
    EXPECT_EQ(settings().SpotlightVideo, "");
}

TEST_F(PFMSettingsTest, SharedStateTakesTheSettingsAndUdpBecomesGoogle) {
    using shared::SharedUtils;
    PFMSettings& s = settings();
    s.ProjectID = 321;
    s.UserSignature = "sig";
    s.EnableLogs = false;
    s.EnableTestAds = false;
    s.ProjectOrientation = shared::Orientation::Portrait;
    ProjectInfo udp = completeInfo();
    // The brand and category differ from those in completeInfo, and only the UDP record is filled,
    // so the shared values can only have come from it.
    udp.Brand = Brands::Hestin;
    udp.Category = shared::ProjectCategory::Puzzle;
    s.ProjectData_UDP = udp;
    s.Platform = Platforms::UDP;

    PFMSettings::OverrideSharedData();
    EXPECT_EQ(SharedUtils::ProjectID, 321);
    EXPECT_EQ(SharedUtils::Signature, "sig");
    EXPECT_FALSE(SharedUtils::EnableLogs);
    EXPECT_FALSE(SharedUtils::TestAds);
    EXPECT_EQ(SharedUtils::Brand, Brands::Hestin);
    EXPECT_EQ(SharedUtils::Category, shared::ProjectCategory::Puzzle);
    EXPECT_EQ(SharedUtils::GameOrientation, shared::Orientation::Portrait);
    // Code that reads the shared state sees Google in place of UDP, so anything that needs the
    // real store must ask PFMSettings::GetPlatform.
    EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
    EXPECT_EQ(PFMSettings::GetPlatform(), Platforms::UDP) << "the settings keep the real store";
}

TEST_F(PFMSettingsTest, SharedStateWithoutAStoreIdentityWarnsAndUsesDefaults) {
    using shared::SharedUtils;
    SharedUtils::EnableLogs = true;
    // A value other than the default, so the check below shows that the brand was overwritten and
    // not just left alone.
    SharedUtils::Brand = Brands::Kelmont;
    settings().Platform = Platforms::Apple;
    engine::LogCapture capture;
    PFMSettings::OverrideSharedData();
    EXPECT_TRUE(capture.has(engine::LogSeverity::Warning,
                            "Playframe: No project info for Apple in PFMSettings; using the default brand and category."));
    EXPECT_EQ(SharedUtils::Brand, Brands::Aldova);
    // The missing identity affects only the brand and category; the store itself is still passed
    // on.
    EXPECT_EQ(SharedUtils::Platform, Platforms::Apple);
}

TEST_F(PFMSettingsTest, ServerSwitchesOverrideInOrderAndReachTheSharedState) {
    using shared::SharedUtils;
    settings().ProjectData_Google = completeInfo();
    // The lone false is the third argument and must land on cross promotion. No call to
    // OverrideSharedData follows, so the override has to pass the new switches on to the shared
    // state by itself.
    PFMSettings::OverrideProjectSettings(true, true, false, true);
    EXPECT_TRUE(settings().EnableTestAds);
    EXPECT_TRUE(PFMSettings::IsAdvertisementsEnabled());
    EXPECT_FALSE(PFMSettings::IsCrossPromoEnabled());
    EXPECT_TRUE(settings().EnableLogs);
    EXPECT_TRUE(SharedUtils::TestAds);
    EXPECT_TRUE(SharedUtils::EnableLogs);
}

// Notes each call as text in one list, so a single comparison covers the values, the order and the
// absence of extra calls.
class RecordingMediationSettings final : public shared::MediationSettings {
public:
    std::vector<std::string> calls;
    void SetPlatform(Platforms platform) override { calls.push_back("SetPlatform " + shared::ToString(platform)); }
    void SetLogs(bool logs) override { calls.push_back(std::string("SetLogs ") + (logs ? "true" : "false")); }
    void SetBrand(Brands brand) override { calls.push_back("SetBrand " + shared::ToString(brand)); }
};

TEST_F(PFMSettingsTest, SharedDataReachesTheMediationSettingsWithTheRealStore) {
    ProjectInfo udp = completeInfo();
    udp.Brand = Brands::Jorvale;
    settings().ProjectData_UDP = udp;
    settings().Platform = Platforms::UDP;
    settings().EnableLogs = true;
    PFMSettings::OverrideSharedData(); // nothing registered: only the shared state changes

    RecordingMediationSettings mediation;
    // Registration takes the address of a local object, so it must be unregistered before the test
    // ends or the pointer would dangle.
    shared::MediationSettings::Register(&mediation);
    PFMSettings::OverrideSharedData();
    shared::MediationSettings::Unregister(&mediation);
    // Mediation gets UDP here, while the shared state is given Google for the same settings. The
    // brand comes from the UDP identity.
    EXPECT_EQ(mediation.calls, (std::vector<std::string>{"SetPlatform UDP", "SetLogs true", "SetBrand Jorvale"}));
    EXPECT_EQ(shared::MediationSettings::Instance(), nullptr);
}

TEST_F(PFMSettingsTest, TheShellSettingsLinkAnswersFromTheseSettings) {
    RegisterShellSettingsLink();
    const shared::ShellSettings* link = shared::ShellSettings::Instance();
    ASSERT_NE(link, nullptr);
    // The settings are changed after the link was registered, so the answers below show that it
    // reads them at call time and keeps no copy from registration.
    settings().EnableAdvertisements = true;
    settings().AdPlacement = {{false, PlacementNames::Banner, Networks::ADMOB}};
    EXPECT_TRUE(link->IsAdvertisementsEnabled());
    ASSERT_TRUE(link->GetPlacementByName(PlacementNames::Banner));
    // A row that is switched off is still returned, so callers have to look at Use themselves. An
    // empty result means only that no row has that name.
    EXPECT_FALSE(link->GetPlacementByName(PlacementNames::Banner)->Use);
    EXPECT_FALSE(link->GetPlacementByName(PlacementNames::MainMenu));
    // Takes the link out again so that later tests do not find it registered.
    shared::ShellSettings::Unregister(link);
}

} // namespace
} // namespace shell
