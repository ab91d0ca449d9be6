/*
 * Checks how Files reads, sets aside, sweeps and writes when a path holds a link, a pipe, a folder
 * or too much data. The tests work on real entries in temporary folders, often one as the data
 * folder and a second for what lies outside it. They then compare both the returned result and
 * what is left on disk, since a call can report the right thing and still have touched the wrong
 * file. Where logging matters, a LogCapture is created after the setup, just before the calls it
 * is meant to observe.
 */
#include "HostileEntries.h"
#include "TempFolder.h"

#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(FilesReadRegular, RefusesEverythingButARegularFileInsideTheFolderWithoutBlocking) {
    for (const test::HostileEntry& entry : test::hostileEntries()) {
        SCOPED_TRACE(entry.name);
        TempFolder data, outside;
        entry.plant(data / "f", outside.path());
        // The limit is 1 MiB (1,048,576 bytes), far below the 300 MB of the "huge" entry, so that
        // one is refused for its size although it is a regular file inside the folder.
        const FileRead r = Files::readRegular(data / "f", 1u << 20, data.path());
        EXPECT_FALSE(r.ok());
        // A refusal must stay distinct from an absent file, or a caller could take a planted entry
        // for a first launch and carry on without a word.
        EXPECT_FALSE(r.missing());
        EXPECT_TRUE(r.text.empty());
        EXPECT_FALSE(r.reason.empty());
    }
}

TEST(FilesReadRegular, StatusAndLimits) {
    TempFolder data, outside;
    ASSERT_TRUE(Files::writeAllText(data / "small", "12345"));
    std::ofstream(outside / "elsewhere") << "x";
    fs::create_symlink(data / "small", data / "link-inside");
    fs::create_symlink(outside / "elsewhere", data / "link-outside");
    // "gone" is never created. The link itself exists, yet the read is expected to report its
    // absent target as Missing.
    fs::create_symlink(data / "gone", data / "dangling");
    struct Case {
        const char* name;
        fs::path path;
        std::uintmax_t limit;
        // An empty path switches the containment check off, which is why the same outside link is
        // OutsideFolder in one case and Ok in another.
        fs::path within;
        FileRead::Status status;
    };
    // The limit is inclusive: "small" holds 5 bytes, so a limit of 5 reads it and 4 gives
    // TooLarge. A path below a regular file fails in the system with a different error than an
    // absent name, but both must come out as Missing.
    const Case cases[] = {
        {"at the limit", data / "small", 5, data.path(), FileRead::Status::Ok},
        {"over the limit", data / "small", 4, data.path(), FileRead::Status::TooLarge},
        {"link inside the folder", data / "link-inside", 5, data.path(), FileRead::Status::Ok},
        {"link out of the folder", data / "link-outside", 5, data.path(), FileRead::Status::OutsideFolder},
        {"link out, no folder given", data / "link-outside", 5, {}, FileRead::Status::Ok},
        {"missing", data / "none", 5, data.path(), FileRead::Status::Missing},
        {"dangling link", data / "dangling", 5, data.path(), FileRead::Status::Missing},
        {"below a file", data / "small" / "x", 5, data.path(), FileRead::Status::Missing},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::readRegular(c.path, c.limit, c.within).status, c.status);
    }
    // The table compares statuses alone, so the content of a successful read at the exact limit is
    // checked here.
    EXPECT_EQ(Files::readRegular(data / "small", 5, data.path()).text, "12345");
    EXPECT_TRUE(log.entries().empty()) << "the caller decides what to log";
}

// Opening a FIFO for reading normally blocks until someone opens the other end, which nobody does
// here, so a plain open would hang the whole run. Unlike readRegular, readAllText logs the failure
// itself.
TEST(FilesReadAllText, AFifoIsAnErrorNotAHang) {
    TempFolder data;
    ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
    LogCapture log;
    EXPECT_FALSE(Files::readAllText(data / "fifo"));
    EXPECT_EQ(log.count(LogSeverity::Error), 1);
}

TEST(FilesKeepAside, NumbersCopiesAndNeverReplacesOne) {
    TempFolder dir;
    // keepAside moves "f" away, so each round can write it afresh. The first copy takes the bare
    // suffix and later ones count from 2; there is no ".bad.1".
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(Files::writeAllText(dir / "f", text));
        ASSERT_TRUE(Files::keepAside(dir / "f", ".bad"));
    }
    EXPECT_EQ(Files::readAllText(dir / "f.bad"), "first");
    EXPECT_EQ(Files::readAllText(dir / "f.bad.2"), "second");
    EXPECT_EQ(Files::readAllText(dir / "f.bad.3"), "third");

    // Every name taken: the original stays where it is.
    ASSERT_TRUE(Files::writeAllText(dir / "g", "kept"));
    ASSERT_TRUE(Files::writeAllText(dir / "g.bad", "old"));
    ASSERT_TRUE(Files::writeAllText(dir / "g.bad.2", "old"));
    LogCapture log;
    // The last argument caps the names tried. With 2 these are "g.bad" and "g.bad.2", both taken,
    // so the call must fail and leave all three files alone.
    EXPECT_FALSE(Files::keepAside(dir / "g", ".bad", 2));
    EXPECT_EQ(Files::readAllText(dir / "g"), "kept");
    EXPECT_EQ(Files::readAllText(dir / "g.bad.2"), "old");
    EXPECT_EQ(log.count(LogSeverity::Error), 1);
}

TEST(FilesKeepAside, MovesLinksThemselvesNotTheirTargets) {
    TempFolder dir, outside;
    std::ofstream(outside / "target") << "theirs";
    fs::create_symlink(outside / "target", dir / "link");
    const auto aside = Files::keepAside(dir / "link", ".bad");
    ASSERT_TRUE(aside);
    // is_symlink looks at the entry without following it, so this fails if the target's content
    // was copied or the target moved in place of the link.
    EXPECT_TRUE(fs::is_symlink(*aside));
    EXPECT_EQ(Files::readAllText(outside / "target"), "theirs");
}

// Leftover names are a dot, the target's file name, ".tmp-" and then the writer's pid, which
// decides whether the file may go. Removing a live writer's file would break a save in progress.
TEST(FilesSweep, RemovesOnlyTheLeftoversOfWritersThatAreGone) {
    TempFolder dir;
    const fs::path target = dir / "save.sav";
    ASSERT_TRUE(Files::writeAllText(target, "current"));
    const std::string prefix = ".save.sav.tmp-";
    // A pid no process can have (above the kernel's limit), this process, and the parent, which is alive.
    const std::string gone = prefix + "2147483646-0-0", mine = prefix + std::to_string(::getpid()) + "-7-0",
                      alive = prefix + std::to_string(::getppid()) + "-1-0";
    for (const std::string& name : {gone, mine, alive, std::string(".other.tmp-1-0-0")}) {
        ASSERT_TRUE(Files::writeAllText(dir / name, "copy"));
    }
    // The two are the dead writer's file and the one with this process's own pid, which is swept
    // although the process runs. The parent's file is spared, and ".other" belongs to a different
    // target.
    EXPECT_EQ(Files::sweepTemporaryFiles(target), 2);
    EXPECT_FALSE(fs::exists(dir / gone));
    EXPECT_FALSE(fs::exists(dir / mine));
    EXPECT_TRUE(fs::exists(dir / alive));
    EXPECT_TRUE(fs::exists(dir / ".other.tmp-1-0-0"));
    EXPECT_EQ(Files::readAllText(target), "current");

    // Old enough, whoever wrote it.
    fs::last_write_time(dir / alive, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // Backdated by two hours, the parent's file now goes even though its writer is alive.
    EXPECT_EQ(Files::sweepTemporaryFiles(target), 1);
    // A folder that doesn't exist means nothing to sweep, not a failure.
    EXPECT_EQ(Files::sweepTemporaryFiles(dir / "missing-folder" / "x"), 0);
}

// An ordinary output stream would follow the link and overwrite the file outside. The write has to
// put a new regular file in the link's place.
TEST(FilesWrite, ReplacesALinkInsteadOfWritingThroughIt) {
    TempFolder dir, outside;
    std::ofstream(outside / "target") << "theirs";
    fs::create_symlink(outside / "target", dir / "f");
    ASSERT_TRUE(Files::writeAllText(dir / "f", "ours"));
    EXPECT_FALSE(fs::is_symlink(dir / "f"));
    EXPECT_EQ(Files::readAllText(dir / "f"), "ours");
    EXPECT_EQ(Files::readAllText(outside / "target"), "theirs");
}

TEST(FilesWrite, ReportsWhyItFailed) {
    TempFolder dir;
    std::string why;
    EXPECT_FALSE(Files::writeAllText(dir / "no-folder" / "f", "x", &why));
    // This is the system's own text for the error, so it depends on the platform's wording. It
    // also shows that writeAllText doesn't create missing parent folders.
    EXPECT_EQ(why, "No such file or directory");
}

} // namespace
} // namespace engine
