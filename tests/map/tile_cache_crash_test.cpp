// A process that writes tiles into the cache is killed (SIGKILL) at random
// moments, many times over: the cache may lack the tile being written, but it
// never holds a cut one, and the temporary files the killed writers left are
// removed by the next process that opens the cache.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/io/stale_temp_files.h"
#include "src/map/offline_map_tile_store.h"
#include "support/ended_process.h"
#include "tests/map/map_test_support.h"

namespace Pexor::Features::UI::Testing {
namespace {

namespace fs = std::filesystem;
using Store = OfflineMapTileStore;

// The writer, in a child process: opens the cache (the first lookup does),
// says so through `ready`, then downloads new tiles one after another, each
// written to the cache, until it is killed (or, bounded, gives up by itself).
[[noreturn]] void WriteTilesUntilKilled(const std::vector<std::uint8_t>& tile, int run, int ready) {
    Engine::Runtime::Reset();  // a fresh start of the app
    WebRequest::SetTransport([&tile](const WebRequest::TransportRequest&) {
        WebRequest::TransportResponse response;
        response.body.assign(tile.begin(), tile.end());
        return std::optional<WebRequest::TransportResponse>(std::move(response));
    });
    Store::TexturePtr texture;
    Store::TryGetTexture("16/0/0", texture);
    const char signal = 'r';
    if (::write(ready, &signal, 1) != 1) ::_exit(2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int row = 0; row < 4000 && std::chrono::steady_clock::now() < until; ++row) {
        StoreLoad load("16/" + std::to_string(run) + "/" + std::to_string(row));
        if (!load.Finish() || !load.result->success) ::_exit(3);
    }
    ::_exit(0);
}

// Waits, bounded, for the child's one byte.
bool WaitForReady(int fd) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, 5000) == 1 && ::read(fd, &byte, 1) == 1 && byte == 'r';
}

TEST(TileCacheCrash, AKilledWriterLeavesWholeTilesOnlyAndTheNextRunSweepsItsTemporaryFiles) {
    MapTestDirs dirs;
    // Large enough that a kill often lands in the middle of a write, within the download limit.
    const auto tile = PaddedPng(TilePng(Blue), 512 * 1024);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 40000);

    // A temporary file of this running process is never touched; one of an ended process is swept.
    const fs::path ours = dirs.tileFolder() / "16" / "0" / ("1.png.tmp-" + std::to_string(::getpid()));
    MapTestDirs::WriteFile(ours, {'x'});
    std::vector<fs::path> stale = {dirs.tileFolder() / "16" / "0" /
                                   ("2.png.tmp-" + std::to_string(Pexor::Tests::EndedProcessId()))};
    MapTestDirs::WriteFile(stale[0], {'x'});

    int wholeTiles = 0, runsLeavingTemporaryFiles = 0;
    for (int run = 1; run <= 50; ++run) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(pipeFds[0]);
            WriteTilesUntilKilled(tile, run, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        const bool ready = WaitForReady(pipeFds[0]);
        ::close(pipeFds[0]);
        if (ready) {
            // The writer has opened the cache: what earlier writers left is gone.
            for (const auto& file : stale) EXPECT_FALSE(fs::exists(file)) << "run " << run << ": " << file;
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(ready) << "run " << run;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in run " << run;

        stale.clear();
        for (const auto& entry : fs::recursive_directory_iterator(dirs.tileFolder())) {
            if (!entry.is_regular_file() || entry.path() == ours) continue;
            const auto owner = Engine::TempFileOwnerPid(entry.path().filename().string());
            if (owner) {
                EXPECT_EQ(*owner, writer) << entry.path();
                stale.push_back(entry.path());
                continue;
            }
            // A tile file is the whole download or not there at all.
            EXPECT_TRUE(MapTestDirs::ReadFile(entry.path()) == tile) << "run " << run << ": " << entry.path();
            fs::remove(entry.path());  // checked; the disk stays small
            ++wholeTiles;
        }
        if (!stale.empty()) ++runsLeavingTemporaryFiles;
    }
    EXPECT_GT(wholeTiles, 0);
    RecordProperty("runsLeavingTemporaryFiles", runsLeavingTemporaryFiles);

    // This process opening the cache sweeps the last writer's files and keeps its own.
    Engine::Runtime::Reset();
    Store::TexturePtr texture;
    Store::TryGetTexture("16/0/0", texture);
    for (const auto& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(ours));
}

}  // namespace
}  // namespace Pexor::Features::UI::Testing
