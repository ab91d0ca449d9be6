// The data folder's rule on links: no operation of the file layer goes
// through a link that leads out of it.

#include "TempFolder.h"

#include "engine/net/DownloadFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::Files;
using engine::Folders;
using engine::LinkUse;
using engine::test::TempFolder;

namespace {

// Builds a data folder holding one link of each kind, beside a folder that must stay untouched.
// Both lie in the scratch folder, so a failing test can harm only throwaway files. The scratch
// member must stay first, since the two paths are initialised from it.
struct DataFolderFixture : ::testing::Test {
    TempFolder scratch;
    fs::path data = scratch / "data";
    fs::path outside = scratch / "outside";

    void SetUp() override {
        fs::create_directories(data / "real");
        fs::create_directories(outside / "photos");
        std::ofstream(outside / "notes.txt") << "keep\n";
        std::ofstream(outside / ".notes.txt.tmp-0-0-0") << "a writer's leftover, to a sweep\n";
        std::ofstream(data / "real" / "inside.txt") << "ours\n";
        fs::create_directory_symlink(outside, data / "out");           // a folder outside
        fs::create_symlink(outside / "notes.txt", data / "notes.txt"); // a file outside
        fs::create_symlink(outside / "new.txt", data / "dangling");    // nothing there yet
        // A relative target is resolved from the folder the link lies in, so this one leads to
        // data / real.
        fs::create_directory_symlink("real", data / "alias");          // stays inside
        // This link names itself, so following it never arrives anywhere.
        fs::create_symlink("loop", data / "loop");
        DataFolder::setPath(data);
    }
    // The path is static state, so it is reset lest the next test be judged by this one's folder.
    void TearDown() override { DataFolder::setPath({}); }

    // Every entry below `outside`, with the content of each file.
    std::map<fs::path, std::string> outsideTree() const {
        std::map<fs::path, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(outside)) {
            std::string text;
            // With a zero byte as delimiter, getline reads the whole file, newlines included.
            // Folders keep an empty text, so one that appears or vanishes still changes the map.
            if (e.is_regular_file()) std::getline(std::ifstream(e.path()), text, '\0');
            tree[e.path()] = text;
        }
        return tree;
    }
};

} // namespace

TEST_F(DataFolderFixture, TheRuleFollowsEveryLinkDanglingOnesToo) {
    // Through also follows a link at the end of the path; Entry means the name itself, so only
    // links in the folders before it count. That is why data / out passes as an entry, while data
    // / out / photos is refused either way. Paths that do not exist yet are judged by the part
    // that does.
    const struct {
        fs::path path;
        LinkUse use;
        bool inside;
    } cases[] = {
        {data, LinkUse::Through, true},
        {data / "real" / "inside.txt", LinkUse::Through, true},
        {data / "alias" / "inside.txt", LinkUse::Through, true},
        {data / "new" / "deeper" / "file", LinkUse::Through, true},
        {data / "out", LinkUse::Through, false},
        {data / "out", LinkUse::Entry, true}, // removing the link itself touches nothing outside
        {data / "out" / "photos", LinkUse::Entry, false},
        {data / "out" / "missing" / "file", LinkUse::Through, false},
        {data / "notes.txt", LinkUse::Through, false},
        {data / "notes.txt", LinkUse::Entry, true},
        {data / "dangling", LinkUse::Through, false},
        {data / "real" / ".." / "out" / "x", LinkUse::Entry, false},
        {data / "loop", LinkUse::Through, false},
        {scratch / "elsewhere.txt", LinkUse::Through, true}, // not the data folder's business
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + (c.use == LinkUse::Entry ? " (entry)" : " (through)"));
        std::string why;
        EXPECT_EQ(DataFolder::keepsInside(c.path, c.use, &why), c.inside) << why;
        // A refusal must come with its reason.
        if (!c.inside) EXPECT_FALSE(why.empty());
    }
}

TEST_F(DataFolderFixture, NoFileOperationReachesOutThroughALink) {
    const auto before = outsideTree();
    // Each run returns true if the operation got through, whatever its own result type: a
    // non-empty list, a swept count above zero, a value or a pointer. New rows must keep that
    // sense.
    const struct {
        const char* what;
        std::function<bool()> run;
    } refused[] = {
        {"list a linked folder", [&] { return !Folders::list(data / "out").empty(); }},
        {"create in a linked folder", [&] { return Folders::create(data / "out" / "new"); }},
        {"create through a dangling link", [&] { return Folders::create(data / "dangling"); }},
        {"delete in a linked folder", [&] { return Folders::deleteRecursive(data / "out" / "photos"); }},
        {"write in a linked folder", [&] { return Files::writeAllText(data / "out" / "notes.txt", "gone"); }},
        {"remove in a linked folder", [&] { return Files::remove(data / "out" / "notes.txt"); }},
        {"move out of a linked folder", [&] { return Files::move(data / "out" / "notes.txt", data / "taken.txt"); }},
        {"move into a linked folder", [&] { return Files::move(data / "real" / "inside.txt", data / "out" / "x"); }},
        {"keep aside in a linked folder", [&] { return Files::keepAside(data / "out" / "notes.txt", ".bad").has_value(); }},
        {"sweep a linked folder", [&] { return Files::sweepTemporaryFiles(data / "out" / "notes.txt") > 0; }},
        {"read through a link", [&] { return Files::readAllText(data / "notes.txt").has_value(); }},
        {"download into a linked folder",
         [&] {
             std::string error;
             return engine::DownloadFile::create(data / "out" / "video.mp4", error) != nullptr;
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        EXPECT_FALSE(c.run());
        // The result alone is not enough, as an operation could report failure after changing
        // something. Comparing after each row also names the one that did it.
        EXPECT_EQ(outsideTree(), before);
    }
    // Links themselves are ours: replacing or removing one leaves its target alone.
    EXPECT_TRUE(Files::writeAllText(data / "notes.txt", "ours now"));
    EXPECT_TRUE(Files::remove(data / "dangling"));
    // This takes away the link, although the folder it leads to is not empty. It must come after
    // the loop, whose rows need data / out.
    EXPECT_TRUE(Files::remove(data / "out"));
    EXPECT_EQ(outsideTree(), before);
    // And links that stay inside work as before.
    EXPECT_EQ(Files::readAllText(data / "alias" / "inside.txt"), "ours\n");
    EXPECT_TRUE(Files::writeAllText(data / "alias" / "second.txt", "x"));
    // Exactly inside.txt and second.txt: the refused move left the first in place, and the write
    // left no temporary file behind.
    EXPECT_EQ(Folders::list(data / "alias").size(), 2u);
}
