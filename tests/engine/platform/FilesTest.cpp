/*
 * Runs the file and folder helpers against the real file system, each test inside a TempFolder of
 * its own. Results are judged by the returned value, by the errors a LogCapture counted and often
 * by a listing of the folder, where a forgotten temporary file would show up. A write goes through
 * a temporary file, a flush and a rename, and the crash tests stop it after each of these steps.
 * The crash hook and the folder-sync hook are set through static calls and so are shared state;
 * guard objects install them and clear them again before the next test.
 */
#include "TempFolder.h"

#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Removes the crash hook even when an assertion ends the test early.
struct CrashHookGuard {
    // The hook's result steers the write: true breaks it off at that step as a crash would, false
    // lets it go on.
    explicit CrashHookGuard(Files::CrashHook hook) { Files::setCrashHook(std::move(hook)); }
    // An empty function means no hook. The hooks capture locals of the test by reference, so one
    // left installed would be called by a later write after those locals are gone.
    ~CrashHookGuard() { Files::setCrashHook({}); }
};

// Keeps the order of Folders::list, which the callers rely on when they compare against a fixed
// list.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::path& p : Folders::list(folder)) names.push_back(p.filename().string());
    return names;
}

TEST(FilesRead, MissingFilesAreQuietOtherFailuresAreErrors) {
    TempFolder dir;
    ASSERT_TRUE(Files::writeAllText(dir / "file", "x"));
    ASSERT_TRUE(Folders::create(dir / "folder"));
    struct Case {
        fs::path path;
        bool logsError;
    };
    // A path that leads through a regular file counts as missing, just like one through a missing
    // folder. A folder does exist but can't be read as a file, so that case must log.
    const Case cases[] = {
        {dir / "missing", false},
        {dir / "missing-folder" / "file", false},
        {dir / "file" / "below-a-file", false},
        {dir / "folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        LogCapture log;
        EXPECT_FALSE(Files::readAllText(c.path).has_value());
        EXPECT_FALSE(Files::exists(c.path));
        // The capture is made anew for each path, so the exact count also catches a failure that
        // is logged twice.
        EXPECT_EQ(log.count(LogSeverity::Error), c.logsError ? 1 : 0);
        if (c.logsError) {
            EXPECT_TRUE(log.contains(c.path.string()));
        }
    }
}

TEST(FilesWrite, ReplacesTheContentAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const fs::path file = dir / "save.json";
    const std::string big(200000, 'z');
    // The order matters: long after short, then empty after long, which would expose old bytes
    // left at the end. The empty text must also read back as an empty string and not as a missing
    // value.
    for (const std::string& text : {std::string("old"), big, std::string()}) {
        ASSERT_TRUE(Files::writeAllText(file, text));
        EXPECT_EQ(Files::readAllText(file), text);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"save.json"});
    }
}

TEST(FilesWrite, KeepsThePermissionsOfTheOldFile) {
    TempFolder dir;
    const fs::path file = dir / "private";
    ASSERT_TRUE(Files::writeAllText(file, "old"));
    // The new content arrives in another file that is renamed over this one, so without copying
    // the mode a private file would end up with the default permissions.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(Files::writeAllText(file, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds next to the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FilesWrite, FailureReturnsFalseLogsAnErrorAndLeavesNoTemporaryFile) {
    TempFolder dir;
    ASSERT_TRUE(Folders::create(dir / "target-is-a-folder"));
    ASSERT_TRUE(Files::writeAllText(dir / "target-is-a-folder" / "inside", "kept"));
    ASSERT_TRUE(Files::writeAllText(dir / "a-file", "kept"));
    // In turn: a target that can't be replaced, a parent that doesn't exist, a parent that is a
    // file, and a path ending in a separator, which has no file name.
    const fs::path cases[] = {
        dir / "target-is-a-folder",
        dir / "missing-folder" / "file",
        dir / "a-file" / "file",
        dir.path() / "",
    };
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        LogCapture log;
        EXPECT_FALSE(Files::writeAllText(path, "new"));
        EXPECT_EQ(log.count(LogSeverity::Error), 1);
        EXPECT_TRUE(log.contains(path.string()));
    }
    // Checked once after all the cases, so a temporary file left by one of them, beside the target
    // or inside it, is still found.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a-file", "target-is-a-folder"}));
    EXPECT_EQ(namesIn(dir / "target-is-a-folder"), std::vector<std::string>{"inside"});
    EXPECT_EQ(Files::readAllText(dir / "a-file"), "kept");
}

// A device is not replaced: the rename into place turned the machine's
// /dev/full into a plain file when root wrote there. A null device of the
// test's own stands in (making one needs root, as the fault did).
TEST(FilesWrite, ADeviceIsRefusedAndKept) {
    TempFolder dir;
    const fs::path device = dir / "null";
    // Where the device can't be made the test is skipped, not failed.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device can be made here";
    LogCapture log;
    std::string why;
    EXPECT_FALSE(Files::writeAllText(device, "new", &why));
    EXPECT_EQ(why, "it is a device, not a regular file");
    EXPECT_EQ(log.count(LogSeverity::Error), 1);
    // symlink_status looks at the entry itself, so a link or a plain file put in its place would
    // not pass.
    EXPECT_EQ(fs::symlink_status(device).type(), fs::file_type::character);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"null"});
}

// A full disk, made with a file-size limit because root ignores permissions.
TEST(FilesWrite, FailedWriteMidwayKeepsTheOldFile) {
    TempFolder dir;
    const fs::path file = dir / "save.json";
    ASSERT_TRUE(Files::writeAllText(file, "old content"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write over the limit fail with an
    // error code that the writer can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards. With 64 bytes allowed, the 4096 bytes below fail partway.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    // The result is stored and checked later, because the limit holds for the whole process and
    // must be lifted before anything else writes a file.
    const bool written = Files::writeAllText(file, std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(log.count(LogSeverity::Error), 1);
    EXPECT_TRUE(log.contains(file.string()));
    // Part of the system's own text for the error, so the log gives the cause and not just the
    // path.
    EXPECT_TRUE(log.contains("too large"));
    EXPECT_EQ(Files::readAllText(file), "old content");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(FilesCrash, EveryStepLeavesTheOldOrTheNewContent) {
    struct Case {
        WriteStep step;
        bool newContentVisible;
    };
    // The rename is the turning point: before it a reader sees the old state, after it the new
    // content, even though the broken-off write returns false.
    const Case cases[] = {
        {WriteStep::AfterTempWrite, false},
        {WriteStep::AfterFsync, false},
        {WriteStep::AfterRename, true},
    };
    for (const Case& c : cases) {
        // Without an old file, a crash before the rename must leave no file at all, rather than an
        // empty or partial one.
        for (bool hadOldFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << "step " << int(c.step) << ", old file " << hadOldFile);
            TempFolder dir;
            const fs::path file = dir / "save.json";
            if (hadOldFile) {
                ASSERT_TRUE(Files::writeAllText(file, "old content"));
            }
            {
                // The inner scope removes the hook before the write that plays the next launch,
                // which would otherwise be broken off too.
                CrashHookGuard hook([&](WriteStep s) { return s == c.step; });
                EXPECT_FALSE(Files::writeAllText(file, "new content"));
            }
            std::optional<std::string> text = Files::readAllText(file);
            if (c.newContentVisible) {
                EXPECT_EQ(text, "new content");
            } else if (hadOldFile) {
                EXPECT_EQ(text, "old content");
            } else {
                EXPECT_FALSE(text.has_value());
            }

            // The next launch writes normally over whatever the crash left.
            ASSERT_TRUE(Files::writeAllText(file, "after restart"));
            EXPECT_EQ(Files::readAllText(file), "after restart");
        }
    }
}

TEST(FilesCrash, HookSeesEveryStepInOrder) {
    TempFolder dir;
    std::vector<WriteStep> seen;
    // Declared after the vector it fills, so it is destroyed first and the hook can't outlive its
    // target.
    CrashHookGuard hook([&](WriteStep s) {
        seen.push_back(s);
        return false;
    });
    ASSERT_TRUE(Files::writeAllText(dir / "f", "x"));
    EXPECT_EQ(seen, (std::vector<WriteStep>{WriteStep::AfterTempWrite, WriteStep::AfterFsync, WriteStep::AfterRename}));
}

TEST(FilesWrite, ConcurrentWritersNeverMixTheirContent) {
    TempFolder dir;
    const fs::path file = dir / "shared";
    constexpr int kThreads = 4, kWrites = 25;
    // The text names its writer: thread 1 at write 24 gives 8192 times 'b' followed by "24". A mix
    // of two writers equals none of these.
    auto contentOf = [](int thread, int write) { return std::string(8192, char('a' + thread)) + std::to_string(write); };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            for (int w = 0; w < kWrites; ++w) Files::writeAllText(file, contentOf(t, w));
        });
    }
    for (std::thread& t : threads) t.join();

    std::optional<std::string> text = Files::readAllText(file);
    ASSERT_TRUE(text.has_value());
    bool matchesOne = false;
    // Each thread writes in order, so whichever write lands last is the final one of its thread.
    // Which thread wins is open, so any of them is accepted.
    for (int t = 0; t < kThreads; ++t) matchesOne = matchesOne || *text == contentOf(t, kWrites - 1);
    EXPECT_TRUE(matchesOne);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"shared"});
}

TEST(FilesRemoveMove, RemoveAndMoveReportFailures) {
    TempFolder dir;
    ASSERT_TRUE(Files::writeAllText(dir / "a", "A"));
    ASSERT_TRUE(Files::writeAllText(dir / "b", "B"));
    ASSERT_TRUE(Folders::create(dir / "folder"));
    LogCapture log;

    // The target exists already: a move replaces it without complaint.
    EXPECT_TRUE(Files::move(dir / "a", dir / "b"));
    EXPECT_FALSE(Files::exists(dir / "a"));
    EXPECT_EQ(Files::readAllText(dir / "b"), "A");
    EXPECT_TRUE(Files::remove(dir / "b"));
    EXPECT_FALSE(Files::exists(dir / "b"));
    // Removing what isn't there counts as success, since the wanted state holds already.
    EXPECT_TRUE(Files::remove(dir / "never-there"));
    EXPECT_EQ(log.count(LogSeverity::Error), 0);

    EXPECT_FALSE(Files::move(dir / "never-there", dir / "c"));
    EXPECT_FALSE(Files::remove(dir / "folder"));
    EXPECT_TRUE(Folders::exists(dir / "folder"));
    // The count runs on from the zero above, so two means one error for each refused call.
    EXPECT_EQ(log.count(LogSeverity::Error), 2);
}

// Records the folders flushed while it lives.
struct FolderSyncs {
    std::vector<fs::path> folders;
    // The hook holds this object's address, so the object must stay where it was built until its
    // destructor clears the hook.
    FolderSyncs() { Files::setFolderSyncHook([this](const fs::path& f) { folders.push_back(f); }); }
    ~FolderSyncs() { Files::setFolderSyncHook({}); }
};

// A power cut must not bring back a file that was removed, moved aside or
// migrated, nor lose a new file or folder: each change to a folder's entries
// is flushed into that folder (both folders for a move between two).
TEST(FilesDurability, EveryChangeToAFolderIsFlushedIntoIt) {
    TempFolder dir;
    ASSERT_TRUE(Folders::create(dir / "other"));
    struct Case {
        const char* what;
        std::function<bool()> change;
        std::vector<fs::path> flushed;
    };
    // The cases run in order and build on each other: the file made first is replaced, renamed,
    // moved to the other folder and removed there.
    const Case cases[] = {
        {"a new file", [&] { return Files::writeAllText(dir / "new", "x"); }, {dir.path()}},
        {"a replaced file", [&] { return Files::writeAllText(dir / "new", "y"); }, {dir.path()}},
        {"a move within the folder", [&] { return Files::move(dir / "new", dir / "moved"); }, {dir.path()}},
        {"a move to another folder", [&] { return Files::move(dir / "moved", dir / "other" / "moved"); },
         {dir.path(), dir / "other"}},
        {"a removal", [&] { return Files::remove(dir / "other" / "moved"); }, {dir / "other"}},
        {"a damaged file kept aside",
         [&] {
             // Written with a plain stream, so the recorded flush can only come from keepAside.
             // The temporary stream closes at the end of the statement, before the file is moved.
             std::ofstream(dir / "damaged") << "d";
             return Files::keepAside(dir / "damaged", ".corrupt").has_value();
         },
         {dir.path()}},
        {"new folders", [&] { return Folders::create(dir / "a" / "b"); }, {dir.path(), dir / "a"}},
        {"swept leftovers",
         [&] {
             std::ofstream(dir / ".target.tmp-2147483646-0-0") << "x";
             return Files::sweepTemporaryFiles(dir / "target") == 1;
         },
         {dir.path()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderSyncs syncs;
        ASSERT_TRUE(c.change());
        for (const fs::path& folder : c.flushed) {
            // Extra flushes and their order don't matter; a listed folder that was not flushed
            // does.
            EXPECT_NE(std::find(syncs.folders.begin(), syncs.folders.end(), folder), syncs.folders.end())
                << folder << " not flushed";
        }
    }
}

TEST(FoldersOps, CreateListAndDeleteRecursive) {
    TempFolder dir;
    LogCapture log;
    const fs::path nested = dir / "a" / "b" / "c";
    ASSERT_TRUE(Folders::create(nested));
    EXPECT_TRUE(Folders::exists(nested));
    // Creating a folder that exists succeeds, so callers need not check first.
    EXPECT_TRUE(Folders::create(nested));
    ASSERT_TRUE(Files::writeAllText(nested / "f2", "x"));
    ASSERT_TRUE(Files::writeAllText(nested / "f1", "x"));
    ASSERT_TRUE(Folders::create(nested / "sub"));
    // f2 was written before f1 yet comes second: the list is sorted, holds full paths and includes
    // folders.
    EXPECT_EQ(Folders::list(nested), (std::vector<fs::path>{nested / "f1", nested / "f2", nested / "sub"}));
    EXPECT_TRUE(Folders::list(dir / "missing").empty());
    EXPECT_EQ(log.count(LogSeverity::Error), 0);

    ASSERT_TRUE(Folders::deleteRecursive(dir / "a"));
    EXPECT_FALSE(Folders::exists(dir / "a"));
    EXPECT_TRUE(Folders::deleteRecursive(dir / "a"));
    EXPECT_EQ(log.count(LogSeverity::Error), 0);
}

TEST(FoldersOps, RefusalsAndFailuresAreErrors) {
    TempFolder dir;
    ASSERT_TRUE(Files::writeAllText(dir / "file", "x"));
    LogCapture log;
    // A file stands where the folder should be, so this is not taken for a folder that exists
    // already.
    EXPECT_FALSE(Folders::create(dir / "file"));
    EXPECT_FALSE(Folders::create(dir / "file" / "below"));
    EXPECT_FALSE(Folders::create(""));
    EXPECT_FALSE(Folders::deleteRecursive(""));
    EXPECT_FALSE(Folders::deleteRecursive(dir / "file"));
    EXPECT_TRUE(Files::exists(dir / "file"));
    // One error for each of the five refused calls above.
    EXPECT_EQ(log.count(LogSeverity::Error), 5);
}

} // namespace
} // namespace engine
