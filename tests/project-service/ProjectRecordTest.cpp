/*
 * Checks what /pfm/project answers and which data files the service accepts at start. The fixture
 * tests fetch a record with getRecord, parse it with readRecord and pick out single campaigns with
 * campaign(); the refusals look at the status and, for signatures, at the error body. One of them
 * restarts the fixture's service on a data file of its own. The ServiceDataTest cases need no
 * running service: they call ProjectService::start themselves and read the outcome from a
 * LogCapture, which has to exist before the start.
 */
#include "ServiceFixture.h"

#include "engine/platform/Log.h"
#include "shared/NetworkPriority.h"
#include "shared/ProjectRecord.h"

#include <set>

#include <sys/stat.h>

using namespace pstest;

namespace {

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
// returns one. After a failure the caller gets a project that was not filled in, which is why the
// tests assert its optional parts before using them.
shared::Project readRecord(const httplib::Result& res) {
    shared::Project project;
    EXPECT_TRUE(res);
    if (res) {
        EXPECT_TRUE(shared::ReadProject(res->body, project)) << res->body;
    }
    return project;
}

// The pointer leads into `p`'s own list, so it is good only while that project lives and stays
// unchanged. Null stands for a missing list as well as for an id that is not in it.
const shared::CampaignData* campaign(const shared::Project& p, int id) {
    if (!p.CampaignsData) return nullptr;
    for (const auto& c : *p.CampaignsData) {
        if (c.ProjectId == id) return &c;
    }
    return nullptr;
}

} // namespace

TEST_F(ServiceTest, ServesTheGamesRecordWithEveryPartForEachPlatform) {
    for (const char* platform : {"Google", "Apple", "Amazon", "UDP"}) {
        SCOPED_TRACE(platform);
        auto res = getRecord(query(kProjectId, platform));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
        const shared::Project p = readRecord(res);
        ASSERT_TRUE(p.ProjectConfig);
        EXPECT_TRUE(p.ProjectConfig->IsShowAdsEnabled);
        ASSERT_TRUE(p.AdPlacements);
        std::set<std::string> names;
        for (const auto& placement : *p.AdPlacements) {
            // Every placement in the record must have a name the shared parser knows, not only the
            // ones listed below.
            EXPECT_TRUE(shared::ParsePlacementName(placement.PlacementName)) << placement.PlacementName;
            names.insert(placement.PlacementName);
        }
        for (const char* used : {"AppOpen", "Banner", "MainMenu", "PlayerSelection", "PauseScreen", "LevelComplete",
                                 "LevelFailed", "RevivePlayer", "FreeCoins", "MediumRectangle"}) {
            // The listed names have to be there; further ones are allowed.
            EXPECT_TRUE(names.count(used)) << used;
        }
        ASSERT_TRUE(p.AdConfigs);
        std::set<std::string> stores;
        for (const auto& config : *p.AdConfigs) {
            stores.insert(config.Platform);
            // Both parts are optional and are read through just below, so a config without them
            // must end the test here.
            ASSERT_TRUE(config.ConfigData && config.AdIds);
            const auto priority = shared::ParseNetworkPriority(config.ConfigData->NetworkPriority);
            // A priority that parses but names no network fails just like one that does not parse.
            EXPECT_TRUE(priority && !priority->empty()) << config.ConfigData->NetworkPriority;
            // value_or makes a missing key and an empty one fail alike.
            EXPECT_FALSE(config.AdIds->GAGameKey.value_or("").empty());
        }
        // The ad configs are not narrowed to the platform asked for: each answer carries all three
        // stores. UDP is a valid platform for a request but has no config of its own.
        EXPECT_EQ(stores, (std::set<std::string>{"Google", "Apple", "Amazon"}));
        ASSERT_TRUE(p.CampaignsData);
        EXPECT_EQ(p.CampaignsData->size(), 3u);
    }
}

TEST_F(ServiceTest, CampaignsLinkToTheRequestedStoreAndToVideosThisServiceServes) {
    // Both records are kept in named variables because campaign() returns pointers into them; a
    // temporary would be gone by the next line.
    const shared::Project google = readRecord(getRecord(query(kProjectId, "Google")));
    const shared::Project apple = readRecord(getRecord(query(kProjectId, "Apple")));
    const shared::CampaignData* g = campaign(google, 4301);
    const shared::CampaignData* a = campaign(apple, 4301);
    ASSERT_TRUE(g && a);
    EXPECT_EQ(g->DownloadURL.rfind("https://play.google.com/", 0), 0u) << g->DownloadURL;
    EXPECT_EQ(a->DownloadURL.rfind("https://apps.apple.com/", 0), 0u) << a->DownloadURL;
    // The store link depends on the platform, the video does not.
    EXPECT_EQ(g->VideoURL, a->VideoURL);

    for (const auto& c : *google.CampaignsData) {
        // This has to be an ASSERT, since the next line cuts off as many characters as the base
        // URL has and substr throws when the URL is shorter than that.
        ASSERT_EQ(c.VideoURL.rfind(service->baseUrl() + "/videos/", 0), 0u) << c.VideoURL;
        // The client is already bound to the service, so only the part from "/videos/" on is
        // requested.
        auto video = client()->Get(c.VideoURL.substr(service->baseUrl().size()).c_str());
        ASSERT_TRUE(video);
        EXPECT_EQ(video->status, 200) << c.VideoURL;
        EXPECT_GT(video->body.size(), 1000u);
    }
}

TEST_F(ServiceTest, AWrongOrMissingSignatureIsRefused) {
    const std::string good = kSignature;
    // Besides an empty value these are near misses: one character short, one too many, and the
    // right length with the right ending but another 12 characters at the front. A check by
    // prefix, by ending or by length would let one of them through.
    for (const std::string& signature :
         {std::string(), good.substr(0, good.size() - 1), good + "x", std::string("stadev-0000-") + good.substr(12),
          std::string(1000, 'a')}) {
        SCOPED_TRACE(signature);
        auto res = getRecord(query(), signature);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
        shared::ErrorResponse error;
        EXPECT_TRUE(shared::ReadErrorResponse(res->body, error));
        EXPECT_FALSE(error.detail.empty());
        // The refusal must not carry any of the record along with it.
        EXPECT_EQ(res->body.find("ProjectConfig"), std::string::npos);
    }
    // Two signature headers, one of them right, are not one right signature.
    httplib::Headers twice{{"signature", "wrong"}, {"signature", kSignature}};
    // httplib::Headers is a multimap, so both values really go out as two header lines.
    auto res = client()->Get(("/pfm/project" + query()).c_str(), twice);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
}

TEST_F(ServiceTest, BadQueriesAre400AndUnknownProjects404) {
    struct Case {
        std::string query;
        int status;
    };
    // A pid that is no whole number, or one as large as 99999999999, is a bad query, while -1
    // reads as a number and is merely unknown, hence 404. Platform names are case-sensitive, and a
    // repeated key is refused even with equal values. A version may have 1 to 64 characters: 64
    // pass, 65 do not. An encoded line break is refused, but an encoded space or "&" is fine.
    const Case cases[] = {
        {"?platform=Google&version=1", 400},
        {"?pid=4217&version=1", 400},
        {"?pid=4217&platform=Google", 400},
        {"?pid=abc&platform=Google&version=1", 400},
        {"?pid=4217x&platform=Google&version=1", 400},
        {"?pid=99999999999&platform=Google&version=1", 400},
        {"?pid=4217&platform=google&version=1", 400},
        {"?pid=4217&platform=Windows&version=1", 400},
        {"?pid=4217&pid=4217&platform=Google&version=1", 400},
        {"?pid=4217&platform=Google&version=", 400},
        {"?pid=4217&platform=Google&version=" + std::string(65, '1'), 400},
        {"?pid=4217&platform=Google&version=1%0A2", 400},
        {"?pid=4217&platform=Google&version=" + std::string(64, '1'), 200},
        {"?pid=4217&platform=Google&version=1.0%20beta%26x", 200},
        {"?pid=-1&platform=Google&version=1", 404},
        {"?pid=4218&platform=Google&version=1", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto res = getRecord(c.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
}

TEST_F(ServiceTest, AProjectAnswersOnlyForItsPlatformsAndCampaignsOnlyWhereTheyHaveAStore) {
    // The only project here is 7, offered for Apple alone. Campaign 8 has just a Google link and
    // campaign 9 just an Apple one, so an Apple request can tell them apart.
    const std::string dataFile = scratch.write("data/ServiceData.json", R"({
        "Signature": "sig-of-the-other-publisher-0123456789abcdef",
        "Projects": [{ "ProjectId": 7, "Platforms": ["Apple"],
                       "Record": { "ProjectConfig": { "IsShowAdsEnabled": true } },
                       "Campaigns": [ { "ProjectId": 8, "ProjectName": "Eight", "Video": "eight.mp4",
                                        "DownloadURL": { "Google": "https://g/8" } },
                                      { "ProjectId": 9, "ProjectName": "Nine", "Video": "nine.mp4",
                                        "DownloadURL": { "Apple": "https://a/9" } } ] }] })")
                                     .string();
    project_service::ServiceOptions options;
    options.dataFile = dataFile;
    startService(options);
    const std::string signature = "sig-of-the-other-publisher-0123456789abcdef";
    // The usual project is unknown under this file, which shows that the file replaces the shipped
    // data and does not add to it.
    EXPECT_EQ(getRecord(query(kProjectId), signature)->status, 404);
    // A known project on a platform it does not list gets the same 404 as an unknown one.
    EXPECT_EQ(getRecord(query(7, "Google"), signature)->status, 404);
    // The signature belongs to the data file too, so the usual one is no longer accepted.
    EXPECT_EQ(getRecord(query(7, "Apple"), kSignature)->status, 401);
    auto res = getRecord(query(7, "Apple"), signature);
    ASSERT_EQ(res->status, 200);
    const shared::Project p = readRecord(res);
    ASSERT_TRUE(p.CampaignsData);
    // Campaign 8 is left out altogether; it is not sent with an empty link.
    ASSERT_EQ(p.CampaignsData->size(), 1u);
    EXPECT_EQ((*p.CampaignsData)[0].ProjectId, 9);
    EXPECT_EQ((*p.CampaignsData)[0].DownloadURL, "https://a/9");
}

TEST(ServiceDataTest, UnusableDataFilesStopTheServiceFromStartingWithAReason) {
    ScratchFolder scratch;
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text has one fault, and the reason is the part of the log message that names it. In the
    // last one the video name climbs out of its folder, which is caught at loading and not when a
    // client asks for the video.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"Projects": []})", "no \"Signature\""},
        {R"({"Signature": "s"})", "no \"Projects\" list"},
        {R"({"Signature": "s", "Projects": [{"ProjectId": 1, "Record": {"ProjectConfig": {}}},
                                             {"ProjectId": 1, "Record": {"ProjectConfig": {}}}]})", "repeated"},
        {R"({"Signature": "s", "Projects": [{"ProjectId": 1, "Record": {}}]})", "without \"ProjectConfig\""},
        {R"({"Signature": "s", "Projects": [{"ProjectId": 1, "Platforms": ["PS5"], "Record": {"ProjectConfig": {}}}]})",
         "unknown platform"},
        {R"({"Signature": "s", "Projects": [{"ProjectId": 1, "Record": {"ProjectConfig": {}},
             "Campaigns": [{"ProjectId": 2, "Video": "../../etc/passwd"}]}]})", "plain \"Video\" file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case keeps a reason logged by an earlier one from passing for
        // this one.
        engine::LogCapture log;
        project_service::ServiceOptions options;
        options.dataDir = scratch.path() / "store";
        options.dataFile = scratch.write("ServiceData.json", c.text);
        EXPECT_FALSE(project_service::ProjectService::start(options));
        EXPECT_TRUE(log.contains(c.reason));
    }
    // Each of these once hung the start or read without end.
    const std::filesystem::path fifo = scratch.path() / "fifo.json";
    // Nobody ever opens this fifo for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(scratch.path() / "folder.json");
    const struct {
        std::filesystem::path file;
        const char* reason;
    } unreadable[] = {
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {scratch.path() / "folder.json", "it is a folder"},
        {scratch.write("huge.json", std::string(17u << 20, ' ')), "more than the"},
        {scratch.path() / "absent.json", "does not exist"},
    };
    // As above, a start that fails must return null and log why; here the kind or size of the file
    // decides, not its text.
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.file);
        engine::LogCapture log;
        project_service::ServiceOptions options;
        options.dataDir = scratch.path() / "store";
        options.dataFile = c.file;
        EXPECT_FALSE(project_service::ProjectService::start(options));
        EXPECT_TRUE(log.contains(c.reason));
    }
}

TEST(ServiceDataTest, TheShippedDataFileNeverLogsTheSignature) {
    ScratchFolder scratch;
    engine::LogCapture log;
    // dataFile stays unset, so the service starts from its default data.
    project_service::ServiceOptions options;
    options.dataDir = scratch.path();
    auto service = project_service::ProjectService::start(options);
    ASSERT_TRUE(service);
    // Finding an expected line first shows that the capture works; without it the two checks for
    // absence would also pass on an empty log.
    EXPECT_TRUE(log.contains("listening on " + service->baseUrl()));
    EXPECT_FALSE(log.contains(kSignature));
    EXPECT_FALSE(log.contains("9c3e6a1d"));
}
