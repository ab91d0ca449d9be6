/*
 * Checks how the project service hands out files under /videos/: complete, in byte ranges, and not
 * at all when a name or path is not allowed. The first two tests use a service and client they do
 * not set up themselves, against the shipped marble-rush.mp4. The last one builds its own data
 * folder in scratch space, starts a service on it, and then asks for good and bad names.
 */
#include "ServiceFixture.h"

#include "engine/resources/Resources.h"

#include <sstream>

using namespace pstest;

namespace {

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST_F(ServiceTest, VideosAreServedWholeOrByByteRange) {
    const std::string expected =
        fileBytes(std::filesystem::path(engine::Resources::root()) / "ProjectService/videos/marble-rush.mp4");
    // The size limits keep the cases below meaningful: above 10,000 bytes the head and tail ranges
    // cannot overlap, and below 100,000 the start 999999 is past the end.
    ASSERT_GT(expected.size(), 10'000u);
    ASSERT_LT(expected.size(), 100'000u);

    auto whole = client()->Get("/videos/marble-rush.mp4");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(whole->body, expected);

    struct Case {
        std::string range;
        std::size_t from, length;
    };
    // For a file of 50,000 bytes the third range is "bytes=49990-", which gives 10 bytes and the
    // Content-Range "bytes 49990-49999/50000". The fourth names no start, only a length counted
    // back from the end.
    const Case cases[] = {
        {"bytes=0-99", 0, 100},
        {"bytes=100-199", 100, 100},
        {"bytes=" + std::to_string(expected.size() - 10) + "-", expected.size() - 10, 10},
        {"bytes=-16", expected.size() - 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        auto part = client()->Get("/videos/marble-rush.mp4", {{"Range", c.range}});
        ASSERT_TRUE(part);
        EXPECT_EQ(part->status, 206);
        EXPECT_EQ(part->body, expected.substr(c.from, c.length));
        EXPECT_EQ(part->get_header_value("Content-Range"), "bytes " + std::to_string(c.from) + "-" +
                                                                std::to_string(c.from + c.length - 1) + "/" +
                                                                std::to_string(expected.size()));
    }
    auto beyond = client()->Get("/videos/marble-rush.mp4", {{"Range", "bytes=999999-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
}

TEST_F(ServiceTest, NothingOutsideTheVideoFolderIsServed) {
    for (const char* path : {"/videos/ServiceData.json", "/videos/..%2FServiceData.json", "/videos/../ServiceData.json",
                             "/videos/%2E%2E%2FServiceData.json", "/videos/.hidden", "/videos/nope.mp4",
                             "/videos//etc/passwd", "/videos/"}) {
        SCOPED_TRACE(path);
        auto res = client()->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        // The error body is searched too, so a 404 that still carried text from the data file
        // would fail.
        EXPECT_EQ(res->body.find("Signature"), std::string::npos);
    }
}

TEST_F(ServiceTest, OnlyPlainFilesWithSafeNamesInTheFolderBecomeVideos) {
    scratch.write("data/clips/good-clip_1.mp4", "GOOD");
    scratch.write("data/clips/bad name.mp4", "BAD");
    scratch.write("data/clips/.hidden.mp4", "BAD");
    scratch.write("data/secret.txt", "SECRET");
    // The link's target exists, so its 404 below cannot come from a dangling link.
    std::filesystem::create_symlink(scratch.path() / "data/secret.txt", scratch.path() / "data/clips/link.mp4");
    const auto dataFile = scratch.write("data/ServiceData.json", R"({"Signature": "s", "VideoFolder": "clips",
        "Projects": [{"ProjectId": 1, "Record": {"ProjectConfig": {}}}]})");
    project_service::ServiceOptions options;
    options.dataFile = dataFile;
    startService(options);

    // Serving the good clip first shows that the folder is in use, so the 404s that follow are
    // about the names and the link.
    EXPECT_EQ(client()->Get("/videos/good-clip_1.mp4")->body, "GOOD");
    for (const char* path : {"/videos/bad%20name.mp4", "/videos/.hidden.mp4", "/videos/link.mp4"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(client()->Get(path)->status, 404);
    }
}
