// The data folder of `pexor session --data-dir`: one process at a time keeps
// it, and a process killed at any moment leaves the preferences whole.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/io/data_folder_lock.h"
#include "support/app/command_run.h"
#include "support/app/pexor_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Pexor::Tests::PexorProcess;
using Pexor::Tests::ScratchDir;

constexpr const char* Kremlin = "kazan-20-kremlin";
constexpr const char* Baumana = "kazan-40-kremlin-baumana";
constexpr auto RunLimit = 60s;  // far more than any run takes, even under the sanitizers

std::vector<std::string> SessionArgs(const char* route, const fs::path& dataDir) {
    return {"session", "--route", route, "--data-dir", dataDir.string(), "--osrm-url",
            Pexor::Tests::RefusedOsrmUrl};
}

std::vector<std::string> TemporariesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The points of a route that the stored progress lists; nullopt when the
// stored value is not a whole progress record.
std::optional<std::vector<std::string>> VisitedIn(const nlohmann::json& preferences, const std::string& route) {
    const auto& strings = preferences.at("string");
    const auto it = strings.find("pexor.nav.visited." + route);
    if (it == strings.end()) return std::vector<std::string>{};
    const auto state = nlohmann::json::parse(it->get<std::string>(), nullptr, false);
    if (!state.is_object() || state.value("routeId", "") != route || !state.contains("visitedPointIds") ||
        !state.at("visitedPointIds").is_array() || !state.contains("visitedPoints"))
        return std::nullopt;
    return state.at("visitedPointIds").get<std::vector<std::string>>();
}

TEST(SessionDataFolder, ASecondProcessOnTheFolderIsRefusedAndWritesNothing) {
    ScratchDir dir("pexor-data-folder-test");
    const fs::path data = dir / "data";

    PexorProcess first(SessionArgs(Kremlin, data));
    ASSERT_TRUE(first.Started());
    // Its first status line comes after it has taken the folder; stopped
    // there, it holds the folder for as long as the test needs.
    ASSERT_TRUE(first.WaitForOutput("t=", RunLimit)) << first.Output() << first.Errors();
    first.Signal(SIGSTOP);
    const bool hadFile = fs::exists(data / "preferences.json");
    const std::string before = dir.Read("data/preferences.json");

    PexorProcess second(SessionArgs(Baumana, data));
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Wait(RunLimit), 2);
    EXPECT_NE(second.Errors().find("pexor session: data folder is in use by another pexor process"),
              std::string::npos)
        << second.Errors();
    EXPECT_TRUE(second.Output().empty()) << second.Output();
    EXPECT_EQ(fs::exists(data / "preferences.json"), hadFile);
    EXPECT_EQ(dir.Read("data/preferences.json"), before) << "the refused process wrote nothing";

    first.Signal(SIGCONT);
    EXPECT_EQ(first.Wait(RunLimit), 0) << first.Output();

    // Once the folder is free the other route runs on it, and both keep their progress.
    PexorProcess later(SessionArgs(Baumana, data));
    EXPECT_EQ(later.Wait(RunLimit), 0) << later.Output() << later.Errors();
    const auto preferences = nlohmann::json::parse(dir.Read("data/preferences.json"));
    EXPECT_EQ(VisitedIn(preferences, Kremlin).value_or(std::vector<std::string>{}).size(), 4u);
    EXPECT_EQ(VisitedIn(preferences, Baumana).value_or(std::vector<std::string>{}).size(), 5u);
}

TEST(SessionDataFolder, TheWalkCommandIsRefusedTooWhileTheFolderIsHeld) {
    ScratchDir dir("pexor-data-folder-test");
    const Engine::DataFolderLock held(dir / "data");
    ASSERT_TRUE(held.held()) << held.error();
    const auto r = Pexor::Tests::RunPexor({"walk", "--route", Kremlin, "--data-dir", (dir / "data").string(),
                                           "--osrm-url", Pexor::Tests::RefusedOsrmUrl, "--out",
                                           (dir / "walk").string()});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("pexor walk: data folder is in use by another pexor process"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "walk"));
    EXPECT_FALSE(fs::exists(dir / "data" / "preferences.json"));
}

// Each run starts from a known file, is killed at a random moment of its
// writes, and must leave either that file or a whole new one; the
// temporaries that the killed runs leave are swept by the next run.
TEST(SessionDataFolder, AKilledRunLeavesTheOldPreferencesOrTheNewOnesWhole) {
    ScratchDir dir("pexor-data-folder-test");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const auto oldFile = [](int run) {
        return nlohmann::json{{"format", 1},
                              {"int", {{"test.run", run}}},
                              {"float", nlohmann::json::object()},
                              {"string", nlohmann::json::object()}}
                   .dump(2) +
               "\n";
    };

    // How long a whole run takes here: the kills fall within it.
    const auto started = PexorProcess::Clock::now();
    {
        PexorProcess whole(SessionArgs(Kremlin, data));
        ASSERT_EQ(whole.Wait(RunLimit), 0) << whole.Output() << whole.Errors();
    }
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(PexorProcess::Clock::now() - started);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, runLength.count() * 11 / 10);

    constexpr int Runs = 50;
    const auto budget = PexorProcess::Clock::now() + 30s;
    std::vector<std::string> killedRuns;  // the temporary names the killed runs may leave
    int killedMidWrite = 0;
    for (int run = 0; run < Runs && PexorProcess::Clock::now() < budget; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        const std::string old = oldFile(run);
        dir.Write("data/preferences.json", old);
        const std::vector<std::string> stale = TemporariesIn(data);

        PexorProcess session(SessionArgs(Kremlin, data));
        ASSERT_TRUE(session.Started());
        const std::string own = "preferences.json.tmp-" + std::to_string(session.pid());
        const auto killAt = PexorProcess::Clock::now() + std::chrono::microseconds(moment(random));
        std::optional<int> status;
        while (!status && PexorProcess::Clock::now() < killAt)
            status = session.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::max(killAt - PexorProcess::Clock::now(), PexorProcess::Clock::duration(0))));
        if (!status) {
            session.Signal(SIGKILL);
            status = session.Wait(RunLimit);
            killedRuns.push_back(own);
        }
        ASSERT_TRUE(status.has_value());

        // Old or new, and whole.
        const std::string now = dir.Read("data/preferences.json");
        if (now != old) {
            const auto parsed = nlohmann::json::parse(now, nullptr, false);
            ASSERT_TRUE(parsed.is_object()) << now;
            EXPECT_EQ(parsed.value("format", 0), 1) << now;
            for (const char* section : {"int", "float", "string"})
                ASSERT_TRUE(parsed.contains(section) && parsed.at(section).is_object()) << now;
            EXPECT_EQ(parsed.at("int").value("test.run", -1), run) << "the new file keeps what was there";
            EXPECT_TRUE(VisitedIn(parsed, Kremlin).has_value()) << now;
        }
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "the store never met a damaged file";

        // A run that got as far as its first line had opened the store, and
        // swept what the killed runs before it left.
        if (session.Output().find("t=") != std::string::npos) {
            for (const std::string& name : stale) EXPECT_FALSE(fs::exists(data / name)) << name << " not swept";
        }
        for (const std::string& name : TemporariesIn(data))
            EXPECT_NE(std::find(killedRuns.begin(), killedRuns.end(), name), killedRuns.end())
                << name << " is not a killed run's";
        if (fs::exists(data / own)) {
            ++killedMidWrite;
        } else if (*status == 128 + SIGKILL) {
            // A kill between the temporary's creation and its rename is rare
            // on a fast disk; leave what it leaves, so the sweep is always tried.
            dir.Write("data/" + own, old.substr(0, old.size() / 2));
        }
    }
    RecordProperty("killed_mid_write", killedMidWrite);

    // One last whole run sweeps whatever is left and completes the route.
    dir.Write("data/preferences.json", oldFile(Runs));
    PexorProcess last(SessionArgs(Kremlin, data));
    EXPECT_EQ(last.Wait(RunLimit), 0) << last.Output() << last.Errors();
    EXPECT_TRUE(TemporariesIn(data).empty());
    const auto parsed = nlohmann::json::parse(dir.Read("data/preferences.json"));
    EXPECT_EQ(parsed.at("int").value("test.run", -1), Runs);
    EXPECT_EQ(VisitedIn(parsed, Kremlin).value_or(std::vector<std::string>{}).size(), 4u);
}

}  // namespace
