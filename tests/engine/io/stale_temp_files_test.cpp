/*
 * Checks the removal of temporary files whose writing process has ended. A temporary file's name
 * ends in its writer's process id, so reading that id and asking whether the process runs are
 * tested on their own first. The sweep tests then fill scratch folders with names that carry the
 * id of an ended process or of the test itself, and compare the count returned with what is left
 * on disk.
 */
#include "engine/io/stale_temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/ended_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Pexor::Tests::EndedProcessId;

TEST(StaleTempFiles, TheWriterIsReadFromTheEndOfTheName) {
    struct Case {
        const char* name;
        std::optional<int> pid;
    };
    // An id must be plain digits, above zero and within an int: 99999999999 exceeds 2147483647, so
    // it gives no owner instead of a wrapped number.
    const Case cases[] = {
        {"40945.png.tmp-1234", 1234},
        {"preferences.json.tmp-7", 7},
        {"a.tmp-1.tmp-99", 99},
        {"40945.png", std::nullopt},
        {"40945.png.tmp-", std::nullopt},
        {"40945.png.tmp-12x", std::nullopt},
        {"40945.png.tmp--5", std::nullopt},
        {"40945.png.tmp-+5", std::nullopt},
        {"40945.png.tmp-0", std::nullopt},
        {"40945.png.tmp-99999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::TempFileOwnerPid(c.name), c.pid) << c.name;
}

TEST(StaleTempFiles, ProcessesAreRunningUntilTheyEnd) {
    EXPECT_TRUE(Engine::IsProcessRunning(::getpid()));
    EXPECT_TRUE(Engine::IsProcessRunning(1));  // the first process of the system
    EXPECT_FALSE(Engine::IsProcessRunning(EndedProcessId()));
    // To the POSIX kill call, 0 and -1 stand for groups of processes, so probing them like
    // ordinary ids could report success.
    EXPECT_FALSE(Engine::IsProcessRunning(0));
    EXPECT_FALSE(Engine::IsProcessRunning(-1));
}

TEST(StaleTempFiles, OnlyFilesOfEndedWritersAreSwept) {
    Pexor::Tests::ScratchDir dir("pexor-stale-temp");
    const std::string dead = std::to_string(EndedProcessId());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> files = {
        "prefs.json.tmp-" + dead,   // swept
        "prefs.json.tmp-" + alive,  // a write in progress
        "prefs.json",               // the file itself
        "other.json.tmp-" + dead,   // another prefix
        "16/1/2.png.tmp-" + dead,   // in a sub-folder
    };
    for (const auto& file : files) dir.Write(file, "x");
    fs::create_directories(dir / ("folder.tmp-" + dead));  // not a file

    // Without the third argument the sweep stays in the folder itself, so just files[0] matches by
    // prefix, place and ended writer.
    EXPECT_EQ(Engine::SweepStaleTempFiles(dir.path(), "prefs.json"), 1u);
    EXPECT_FALSE(fs::exists(dir / files[0]));
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_TRUE(fs::exists(dir / files[i])) << files[i];

    // The empty prefix fits any name and true descends into sub-folders, which adds files[3] and
    // files[4]; files[1] stays because its writer is this process.
    EXPECT_EQ(Engine::SweepStaleTempFiles(dir.path(), "", true), 2u);
    EXPECT_FALSE(fs::exists(dir / files[3]));
    EXPECT_FALSE(fs::exists(dir / files[4]));
    EXPECT_TRUE(fs::exists(dir / files[1]));
    EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp-" + dead)));

    EXPECT_EQ(Engine::SweepStaleTempFiles(dir / "missing", "", true), 0u);
}

}  // namespace

namespace {

TEST(StaleTempFiles, LinksAndFoldersOfThatNameStay) {
    const std::string dead = std::to_string(EndedProcessId());
    Pexor::Tests::ScratchDir dir("pexor-stale-temp");
    const std::string name = "preferences.json.tmp-" + dead;
    dir.Write("outside/precious", "keep");
    fs::create_directory(dir / "folder");
    fs::create_directory(dir / "folder" / name);
    // The link carries a stale name and points to a regular file, so a check that followed links
    // would take it for one.
    fs::create_symlink(dir / "outside" / "precious", dir / name);
    dir.Write("outside/" + name, "swept");

    EXPECT_EQ(Engine::SweepStaleTempFiles(dir / "folder", "preferences.json"), 0u);
    // The sweep does not descend here, so the regular file in "outside" survives until the last
    // line, where it proves that the name itself does qualify.
    EXPECT_EQ(Engine::SweepStaleTempFiles(dir.path(), "preferences.json"), 0u);
    EXPECT_TRUE(fs::is_directory(dir / "folder" / name));
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_EQ(dir.Read("outside/precious"), "keep");
    EXPECT_EQ(Engine::SweepStaleTempFiles(dir / "outside", "preferences.json"), 1u);
}

}  // namespace
