#include "engine/io/stale_temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/dead_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Engine::SweepStaleTempFiles;

TEST(StaleTempFiles, OnlyTemporariesOfEndedProcessesGo) {
    const pid_t deadPid = Pexor::Tests::DeadProcessId();
    ASSERT_GT(deadPid, 0);
    const std::string dead = std::to_string(deadPid);
    const std::string live = std::to_string(::getpid());
    struct Case {
        std::string name;
        const char* stem;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"preferences.json.tmp-" + dead, "preferences.json", true},
        {"preferences.json.tmp-" + live, "preferences.json", false},  // a save in progress
        {"preferences.json.tmp-1", "preferences.json", false},        // the init process never ends
        {"preferences.json", "preferences.json", false},
        {"routes.json.tmp-" + dead, "preferences.json", false},  // another file's
        {"preferences.json.tmp-" + dead + "x", "preferences.json", false},
        {"preferences.json.tmp-", "preferences.json", false},
        {"preferences.json.tmp-0", "preferences.json", false},
        {"preferences.json.tmp-0" + dead, "preferences.json", false},
        {"preferences.json.tmp-99999999999999999999", "preferences.json", false},
        {"012-Home.png.tmp-" + dead, ".png", true},
        {"7.png.tmp-" + dead, ".png", true},
        {"7.png.tmp-" + live, ".png", false},
        {"log.txt.tmp-" + dead, ".png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.stem);
        Pexor::Tests::ScratchDir dir("pexor-sweep-test");
        dir.Write(c.name, "half a file");
        EXPECT_EQ(SweepStaleTempFiles(dir.path(), c.stem), c.removed ? 1u : 0u);
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed);
    }
}

TEST(StaleTempFiles, LeavesFoldersLinksAndSubfoldersAlone) {
    const std::string dead = std::to_string(Pexor::Tests::DeadProcessId());
    Pexor::Tests::ScratchDir dir("pexor-sweep-test");
    const std::string name = "preferences.json.tmp-" + dead;
    dir.Write("outside/precious", "keep");
    fs::create_directory(dir / "folder");
    fs::create_directory(dir / "folder" / name);
    fs::create_symlink(dir / "outside" / "precious", dir / name);
    dir.Write("sub/" + name, "deeper");
    dir.Write("outside/" + name, "swept");

    EXPECT_EQ(SweepStaleTempFiles(dir / "folder", "preferences.json"), 0u);
    EXPECT_EQ(SweepStaleTempFiles(dir.path(), "preferences.json"), 0u);
    EXPECT_TRUE(fs::is_directory(dir / "folder" / name));
    EXPECT_TRUE(fs::is_symlink(dir / name));
    EXPECT_EQ(dir.Read("outside/precious"), "keep");
    EXPECT_TRUE(fs::exists(dir / "sub" / name)) << "subfolders are not searched";

    EXPECT_EQ(SweepStaleTempFiles(dir / "outside", "preferences.json"), 1u);
    EXPECT_EQ(SweepStaleTempFiles(dir / "missing", "preferences.json"), 0u);
}

}  // namespace
