/*
 * Exercises the shared helpers for logging, reply and bundle checks, store links, service
 * addresses, the sync record and the masking of secrets. Many of them read process-wide statics
 * such as EnableLogs, Platform and the service settings, so a test sets those first and then calls
 * the helper. Effects are observed from outside: log lines through LogCapture, opened links
 * through AppInfo, and files in a temporary folder that serves as the project.
 */
#include "support/ProcessStateGuard.h"

#include "shared/SecretText.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedConstants.h"
#include "shared/SharedUtils.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"
#include "engine/platform/TempFolder.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

using engine::LogSeverity;
using Source = SharedUtils::MessageSource;
using Type = SharedUtils::MessageTypes;

// The tests change statics and settings and leave them so at their end. Members are destroyed in
// reverse order, so the capture goes first and the guard last.
class SharedUtilsTest : public testing::Test {
protected:
    testsupport::ProcessStateGuard guard;
    engine::LogCapture capture;
};

TEST_F(SharedUtilsTest, LogWritesPrefixAndMessageAtTheTypesSeverity) {
    struct Case {
        Source source;
        Type type;
        LogSeverity severity;
        const char* line;
    };
    const Case cases[] = {
        {Source::PFM, Type::Info, LogSeverity::Info, "Playframe: Overriding Ad placements."},
        {Source::AW, Type::Warning, LogSeverity::Warning, "Adwick: Overriding Ad placements."},
        {Source::VELTOADS, Type::Error, LogSeverity::Error, "VeltoAds: Overriding Ad placements."},
        {static_cast<Source>(7), Type::Info, LogSeverity::Info, "Overriding Ad placements."},
    };
    // Needed for the Info and Warning rows, which are dropped while logs are off.
    SharedUtils::EnableLogs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Entries pile up in the capture; without this the count of one below would fail from the
        // second row on.
        capture.clear();
        SharedUtils::Log("Overriding Ad placements.", c.source, c.type);
        ASSERT_EQ(capture.entries().size(), 1u);
        EXPECT_EQ(capture.entries()[0].severity, c.severity);
        EXPECT_EQ(capture.entries()[0].text, c.line);
    }
}

TEST_F(SharedUtilsTest, WithLogsOffOnlyErrorsAreWritten) {
    SharedUtils::EnableLogs = false;
    SharedUtils::Log("lost", Source::AW, Type::Info);
    SharedUtils::Log("lost", Source::AW, Type::Warning);
    SharedUtils::Log("kept", Source::AW, Type::Error);
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_TRUE(capture.has(LogSeverity::Error, "Adwick: kept"));
}

TEST_F(SharedUtilsTest, UnknownTypeWritesNothing) {
    // An unknown type drops the message altogether, whereas an unknown source merely loses the
    // prefix.
    SharedUtils::Log("x", Source::PFM, static_cast<Type>(3));
    EXPECT_TRUE(capture.entries().empty());
}

// These helpers differ from Log in three ways: warnings and errors also come out at Info, errors
// are silenced with the rest when logs are off, and the AW prefix is another one.
TEST_F(SharedUtilsTest, ConsoleLinesUseTheKitPrefixAtInfoAndFollowTheSwitch) {
    SharedUtils::EnableLogs = true;
    SharedUtils::ShowMessage_AW("a");
    SharedUtils::ShowWarning_AW("b");
    SharedUtils::ShowError_AW("c");
    SharedUtils::ShowMessage_PFM("d");
    SharedUtils::ShowWarning_PFM("e");
    SharedUtils::ShowError_PFM("f");
    ASSERT_EQ(capture.entries().size(), 6u);
    EXPECT_EQ(capture.count(LogSeverity::Info), 6);
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Copperline: c"));
    EXPECT_TRUE(capture.has(LogSeverity::Info, "Playframe: f"));

    capture.clear();
    SharedUtils::EnableLogs = false;
    SharedUtils::ShowError_AW("c");
    SharedUtils::ShowError_PFM("f");
    EXPECT_TRUE(capture.entries().empty());
}

TEST(SharedUtilsChecks, FailureWords) {
    struct Case {
        const char* query;
        bool aw, pfmIgnoring, pfm;
    };
    // Matching ignores case. The flag of HasError_PFM leaves out the word "failed": "Request
    // FAILED" is an error with false but not with true, while the other failing rows are errors
    // either way.
    const Case cases[] = {
        {"Request FAILED", true, false, true},
        {"Sorry, try later", true, true, true},
        {"INVALID signature", true, true, true},
        {"Version Mismatch", true, true, true},
        {"All good", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(SharedUtils::HasError_AW(c.query), c.aw);
        EXPECT_EQ(SharedUtils::HasError_PFM(c.query, true), c.pfmIgnoring);
        EXPECT_EQ(SharedUtils::HasError_PFM(c.query, false), c.pfm);
    }
}

TEST(SharedUtilsChecks, BundleIdentifierMustCarryTheBrandWord) {
    const std::string wrong = "Please choose correct Brand for this project !";
    struct Case {
        const char* bundle;
        Brands brand;
        bool valid;
        std::string message;
    };
    // The message is filled in even when the id is valid, so callers must look at the bool first.
    // The brand word is matched with its case, it need not be the brand's own name, and a brand
    // value outside the enum is refused.
    const Case cases[] = {
        {"", Brands::Kelmont, false, "Bundle Identifier is empty !"},
        {"com.kelmont.game", static_cast<Brands>(11), false, wrong},
        {"com.kelmont.game", static_cast<Brands>(-1), false, wrong},
        {"com.kelmont.game", Brands::Kelmont, true, wrong},
        {"com.kelmont.game", Brands::Jorvale, false, wrong},
        {"com.Kelmont.game", Brands::Kelmont, false, wrong},
        {"com.aldova.spintops.arena", Brands::Aldova, true, wrong},
        {"com.marrowfin.tops", Brands::Aldova, true, wrong},
        {"com.marrowfin.tops", Brands::Brenwick, false, wrong},
        {"com.pellucida.tops", Brands::Brenwick, true, wrong},
        {"com.quenlow.x", Brands::Quenlow, true, wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        const auto [valid, message] = SharedUtils::IsBundleIdValid(c.bundle, c.brand);
        EXPECT_EQ(valid, c.valid);
        EXPECT_EQ(message, c.message);
    }
}

TEST(SharedUtilsChecks, StringValidity) {
    EXPECT_FALSE(SharedUtils::IsStringValid(std::nullopt));
    EXPECT_FALSE(SharedUtils::IsStringValid(std::string()));
    // A single space counts as valid: the text is not trimmed.
    EXPECT_TRUE(SharedUtils::IsStringValid(std::string(" ")));
}

TEST_F(SharedUtilsTest, StoreLinksFollowThePlatformAndTheConfiguredHosts) {
    struct Case {
        Platforms platform;
        const char* appId;
        const char* url; // null: nothing opened
    };
    const Case cases[] = {
        {Platforms::Google, "com.aldova.tops", "https://play.google.com/store/apps/details?id=com.aldova.tops"},
        {Platforms::Apple, "1234567", "itms-apps://apps.apple.com/app/id1234567"},
        {Platforms::Amazon, "com.aldova.tops", "https://www.amazon.com/gp/mas/dl/android?p=com.aldova.tops"},
        {Platforms::UDP, "com.aldova.tops", nullptr},
        // An id cannot add query keys or path segments.
        {Platforms::Google, "a&b=c/../d e", "https://play.google.com/store/apps/details?id=a%26b%3Dc%2F..%2Fd%20e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        // The list of opened links grows with each call, so it is emptied before each row.
        engine::AppInfo::clearOpenedURLs();
        SharedUtils::Platform = c.platform;
        SharedUtils::OpenAppURL(c.appId);
        if (c.url) EXPECT_EQ(engine::AppInfo::openedURLs(), std::vector<std::string>{c.url});
        else EXPECT_TRUE(engine::AppInfo::openedURLs().empty());
    }

    // Just one host is changed; the path and query of the link stay the same as in the table
    // above.
    ServiceSettings hosts;
    hosts.GooglePlayHost = "store.test";
    ServiceSettings::Override(hosts);
    engine::AppInfo::clearOpenedURLs();
    SharedUtils::Platform = Platforms::Google;
    SharedUtils::OpenAppURL("x");
    EXPECT_EQ(engine::AppInfo::openedURLs(), std::vector<std::string>{"https://store.test/store/apps/details?id=x"});
    engine::AppInfo::clearOpenedURLs();
}

// Endpoint paths are constants, but the base addresses are functions, because they must follow the
// settings in force at the time of the call.
TEST_F(SharedUtilsTest, BaseAddressesComeFromTheSettings) {
    EXPECT_EQ(SharedConstants::GET_PROJECT, "/pfm/project");
    EXPECT_EQ(SharedConstants::ADD_REVIEW, "/review/add");
    ServiceSettings s;
    s.CoreUrl = "http://127.0.0.1:8123";
    s.ApiUrl = "https://accounts.test";
    s.ToolsUrl = "https://tools.test";
    ServiceSettings::Override(s);
    EXPECT_EQ(SharedConstants::CORE_URL(), "http://127.0.0.1:8123");
    EXPECT_EQ(SharedConstants::API_URL(), "https://accounts.test");
    // This one is a full address, built from ToolsUrl and a file name.
    EXPECT_EQ(SharedConstants::GET_SKADNETWORK_IDS(), "https://tools.test/SKAdNetworkIds.txt");
    ServiceSettings::Reset();
    EXPECT_EQ(SharedConstants::CORE_URL(), ServiceSettings::Defaults().CoreUrl);
}

// The sync record lives beside the resource folder, in ProjectSettings.
class SyncRecordTest : public testing::Test {
protected:
    void SetUp() override {
        // The old root is kept because it is process-wide; the save path is derived from the root,
        // so this moves the sync record into the temporary folder.
        m_previousRoot = engine::Resources::root();
        engine::Resources::setRoot((folder.path() / "resources").string());
    }
    void TearDown() override { engine::Resources::setRoot(m_previousRoot); }
    // An ASSERT in here leaves only this helper, not the calling test, which then goes on without
    // a record.
    void writeMeta(const std::string& text) {
        ASSERT_TRUE(engine::Folders::create(folder.path() / "ProjectSettings"));
        ASSERT_TRUE(engine::Files::writeAllText(SharedUtils::GetSavePath(), text));
    }

    // Destroyed after TearDown has run, so the root does not point at a deleted folder.
    engine::test::TempFolder folder;

private:
    std::string m_previousRoot;
};

TEST_F(SyncRecordTest, PathIsBesideTheResourceFolder) {
    EXPECT_EQ(SharedUtils::GetSavePath(), (folder.path() / "ProjectSettings" / "ProjectMeta.asset").string());
}

TEST_F(SyncRecordTest, NoRecordMeansNothingIsSynced) {
    EXPECT_FALSE(SharedUtils::GetMeta());
    // A missing record counts as not synced rather than as an error.
    EXPECT_FALSE(SharedUtils::IsSynced(SharedUtils::SyncTypes::Project, "Google", false));
}

TEST_F(SyncRecordTest, StepsAreFoundByExactTypeNameAndPlatformInTheRightList) {
    writeMeta(R"({"ProjectId": 3, "ProjectVersion": "1",
                  "CheckList": [{"Platform": "Google", "SyncType": "Placements", "IsSynced": false}],
                  "AdCompleted": [{"Platform": "Apple", "SyncType": "InterstitialVideo", "IsSynced": true}]})");
    ASSERT_TRUE(SharedUtils::GetMeta());
    EXPECT_EQ(SharedUtils::GetMeta()->ProjectId, 3);
    using S = SharedUtils::SyncTypes;
    // True although the entry says "IsSynced": false: finding the entry is what counts, not its
    // flag. The last argument picks the list, CheckList for false and AdCompleted for true, so the
    // same step asked for in the other list is not found.
    EXPECT_TRUE(SharedUtils::IsSynced(S::Placements, "Google", false));
    EXPECT_FALSE(SharedUtils::IsSynced(S::Placements, "google", false));
    EXPECT_FALSE(SharedUtils::IsSynced(S::Placements, "Google", true));
    EXPECT_FALSE(SharedUtils::IsSynced(S::Project, "Google", false));
    EXPECT_TRUE(SharedUtils::IsSynced(S::InterstitialVideo, "Apple", true));
    EXPECT_FALSE(SharedUtils::IsSynced(S::InterstitialVideo, "Apple", false));
}

TEST_F(SyncRecordTest, RecordWithoutAdListFindsNoAdStep) {
    writeMeta(R"({"ProjectId": 3, "ProjectVersion": "1", "CheckList": []})");
    // The record has no AdCompleted list at all, and the search must cope with that as with an
    // empty one.
    EXPECT_FALSE(SharedUtils::IsSynced(SharedUtils::SyncTypes::Video, "Google", true));
}

TEST_F(SyncRecordTest, DamagedRecordReadsAsNone) {
    writeMeta("{\"ProjectId\": ");
    // Created after the file is written, so the warning counted below comes from reading it.
    engine::LogCapture capture;
    EXPECT_FALSE(SharedUtils::GetMeta());
    EXPECT_GE(capture.count(LogSeverity::Warning), 1);
}

TEST(SecretText, ShowsOnlyAFewCharacters) {
    // The stars are a fixed run of eight, not one for each hidden character; the length is given
    // in words instead. A short text such as the five-character one below shows no character, just
    // one star for each.
    EXPECT_EQ(MaskSecret("stadev-4217-9c3e6a1d7b28e4f05f2c9e71b84d"), "stad******** (40 characters)");
    EXPECT_EQ(MaskSecret("short"), "***** (5 characters)");
    EXPECT_EQ(MaskSecret(""), " (0 characters)");
}

} // namespace
} // namespace shared
