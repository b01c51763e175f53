#include <gtest/gtest.h>

#include "support/app/command_run.h"

#include "support/scratch_dir.h"
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "engine/io/app_info.h"
#include "engine/io/app_paths.h"
#include "engine/render/image.h"
#include "engine/render/synthetic_camera_feed.h"
#include "engine/sim/gpx_reader.h"
#include "src/ar/ar_guidance_renderer.h"

namespace {

namespace fs = std::filesystem;

// OSRM is asked for the first point; this address refuses at once, so the
// walk never leaves the machine and goes on with the straight line.
constexpr const char* NoOsrm = Pexor::Tests::RefusedOsrmUrl;

using Run = Pexor::Tests::CommandRun;

Run Walk(std::vector<std::string> args) {
    args.insert(args.begin(), "walk");
    return Pexor::Tests::RunPexor(args);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nothing of the developer's own set-up: no Google Routes key and no local
// routing configuration (streaming assets in a folder that is not there), so
// no request leaves the machine.
void LeaveTheDevelopersSetUpOut(const fs::path& dir) {
    for (const char* name : {"PEXOR_ROUTES_API_KEY_ANDROID", "PEXOR_ROUTES_ANDROID_PACKAGE",
                             "PEXOR_ROUTES_ANDROID_CERT_SHA1", "PEXOR_EXTRA_CA_FILE"})
        Engine::AppInfo::SetEnvironmentOverride(name, std::nullopt);
    setenv("PEXOR_STREAMING_ASSETS_DIR", (dir / "no-streaming-assets").c_str(), 1);
    Engine::AppPaths::SetStreamingAssetsRoot(dir / "no-streaming-assets");
}

void StopLeavingItOut() {
    unsetenv("PEXOR_STREAMING_ASSETS_DIR");
    Engine::AppPaths::SetStreamingAssetsRoot({});
}

// The screenshots in a walk's folder, by name (so in the order they were taken).
std::vector<std::string> ScreenshotsIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "012-ArSession-to-kul_sharif.png" was taken at the moment "ArSession-to-kul_sharif".
std::string MomentOf(const std::string& screenshot) { return screenshot.substr(4, screenshot.size() - 8); }

class WalkCommand : public ::testing::Test {
protected:
    Pexor::Tests::ScratchDir scratch{"pexor-walk-test"};
    fs::path dir = scratch / "walk";  // made by the walk itself

    void SetUp() override { LeaveTheDevelopersSetUpOut(dir); }
    void TearDown() override { StopLeavingItOut(); }

    std::vector<std::string> Moments() const {
        std::vector<std::string> moments;
        for (const auto& name : ScreenshotsIn(dir)) moments.push_back(MomentOf(name));
        return moments;
    }
};

// The 20-minute walk through the Kremlin, walked once for the tests below:
// briskly, with short stops, and without the public routing services.
class KremlinWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = new Pexor::Tests::ScratchDir("pexor-kremlin-walk-test");
        dir = *scratch / "walk";
        LeaveTheDevelopersSetUpOut(dir);
        run = new Pexor::Tests::CommandRun(Walk({"--route", "kazan-20-kremlin", "--speed", "3", "--pause", "2",
                                                 "--osrm-url", NoOsrm, "--out", dir.string()}));
        StopLeavingItOut();
    }
    static void TearDownTestSuite() {
        delete run;
        delete scratch;
    }

    // The screenshot of a moment, empty when there is none.
    static fs::path Screenshot(const std::string& moment) {
        for (const auto& name : ScreenshotsIn(dir))
            if (MomentOf(name) == moment) return dir / name;
        return {};
    }

    static inline Pexor::Tests::ScratchDir* scratch = nullptr;
    static inline fs::path dir;
    static inline Pexor::Tests::CommandRun* run = nullptr;
};

TEST_F(KremlinWalk, AVisitorCompletesTheRouteThroughEveryScreen) {
    const Pexor::Tests::CommandRun& r = *run;
    ASSERT_EQ(r.rc, 0) << r.out << r.err;

    const std::string summary = ReadFile(dir / "summary.txt");
    EXPECT_EQ(r.out, summary);
    EXPECT_NE(summary.find("result: completed\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("points visited: 4 of 4\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("screens shown: Home, Routes, RouteDetails, PointHistory, ArDisclosure, ArSession, "
                           "NavigationMap, PointReached, Achievements, Settings\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("fallbacks: none\n"), std::string::npos) << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(simulated time: [0-9]+\.[0-9] s\n)"))) << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(frames: [1-9][0-9]*\n)"))) << summary;

    // Numbered from 001 without gaps, as many as the summary counts.
    const auto names = ScreenshotsIn(dir);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string number = std::to_string(i + 1);
        number = std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number + "-";
        EXPECT_EQ(names[i].rfind(number, 0), 0u) << names[i];
    }
    EXPECT_NE(summary.find("screenshots: " + std::to_string(names.size()) + "\n"), std::string::npos)
        << summary;

    // The visitor's road: the screens before the walk with the first point's
    // history, the map on the way to that point, every point's page in the
    // route's order, and the last two screens.
    std::vector<std::string> moments;
    for (const auto& name : names) moments.push_back(MomentOf(name));
    ASSERT_GE(moments.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(moments.begin(), moments.begin() + 8),
              (std::vector<std::string>{"Home", "Routes", "RouteDetails", "PointHistory-spasskaya_tower",
                                        "ArDisclosure", "ArSession-start-check", "ArSession-to-spasskaya_tower",
                                        "NavigationMap-to-spasskaya_tower"}));
    std::vector<std::string> reached;
    for (const auto& m : moments)
        if (m.rfind("PointReached-", 0) == 0) reached.push_back(m.substr(13));
    EXPECT_EQ(reached, (std::vector<std::string>{"spasskaya_tower", "blagoveshensky_cathedral",
                                                 "syuyumbike_tower", "kul_sharif"}));
    EXPECT_EQ(std::vector<std::string>(moments.end() - 3, moments.end()),
              (std::vector<std::string>{"ArSession-completed", "Achievements", "Settings"}));
    // The AR screen during the walk: a few frames per point, not one per frame.
    const auto arFrames = std::count_if(moments.begin(), moments.end(),
                                        [](const std::string& m) { return m.rfind("ArSession-", 0) == 0; });
    EXPECT_GE(arFrames, 8);
    EXPECT_LT(arFrames, 40);

    auto image = Engine::Render::Image::ReadPng(dir / names.front());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 780);
    EXPECT_EQ(image->height(), 1688);

    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("[Pexor] Navigation status: Completed"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find(std::string("GET ") + NoOsrm), std::string::npos) << "the OSRM service asked";
    EXPECT_NE(r.err.find("pexor walk: "), std::string::npos) << "a progress line";
}

// Pixels that differ from the camera backdrop by more than its rounding, in
// the middle fifth of the screen's width and above its middle row, leaving
// out the target beacon's colour: what the 3D scene drew where the phone
// looks, other than the beacon. The ground line, nearly level with the
// phone, lies below the middle row, and so do the AR screen's footer and
// bottom bar.
long ContentPixelsAhead(const Engine::Render::Image& picture, const Engine::Render::Image& backdrop) {
    constexpr int Tolerance = 6;
    const Engine::UI::Color32 beacon = Pexor::Features::AR::ArGuidanceRenderer::TargetColor.ToColor32();
    const auto near = [](const Engine::UI::Color32& a, const Engine::UI::Color32& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    };
    long count = 0;
    for (int y = 0; y < picture.height() / 2; ++y) {
        for (int x = picture.width() * 2 / 5; x < picture.width() * 3 / 5; ++x) {
            const auto pixel = picture.GetPixel(x, y);
            if (!near(pixel, backdrop.GetPixel(x, y), Tolerance) && !near(pixel, beacon, 2)) ++count;
        }
    }
    return count;
}

TEST_F(KremlinWalk, EveryPointsPictureShowsItsMonumentAhead) {
    ASSERT_EQ(run->rc, 0) << run->out << run->err;
    const Engine::Render::Image backdrop = Engine::Render::SyntheticCameraFeed::Draw(780, 1688);
    // The smallest monument of the route, the crescent of Kul Sharif, covers
    // some 270 pixels there; a view without a monument none.
    constexpr long MonumentPixels = 150;
    for (const char* point : {"spasskaya_tower", "blagoveshensky_cathedral", "syuyumbike_tower", "kul_sharif"}) {
        SCOPED_TRACE(point);
        const fs::path path = Screenshot(std::string("ArSession-ar-") + point);
        ASSERT_FALSE(path.empty()) << "no AR picture";
        const auto picture = Engine::Render::Image::ReadPng(path);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width(), backdrop.width());
        ASSERT_EQ(picture->height(), backdrop.height());
        EXPECT_GE(ContentPixelsAhead(*picture, backdrop), MonumentPixels) << path.filename();
    }
    // At the start, 80 m before the first point: no monument yet.
    const auto start = Engine::Render::Image::ReadPng(Screenshot("ArSession-to-spasskaya_tower"));
    ASSERT_TRUE(start);
    EXPECT_LT(ContentPixelsAhead(*start, backdrop), MonumentPixels);
}

TEST_F(WalkCommand, ARouteTheListDoesNotOfferIsSelectedAnotherWayAndNoted) {
    auto r = Walk({"--route", "kazan-ar-test", "--speed", "3", "--pause", "2", "--osrm-url", NoOsrm, "--out",
                   dir.string()});
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("points visited: 2 of 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("fallbacks: 1\n  - the Routes screen shows no card for kazan-ar-test: "),
              std::string::npos)
        << r.out;
    const auto moments = Moments();
    ASSERT_GE(moments.size(), 3u);
    EXPECT_EQ(moments[2], "RouteDetails");
}

TEST_F(WalkCommand, AStartTooFarAwayEndsTheWalkUnfinished) {
    auto r = Walk({"--route", "kazan-20-kremlin", "--start-offset", "150000", "--osrm-url", NoOsrm, "--out",
                   dir.string()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("points visited: 0 of 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: not completed: the session ended with an error: "), std::string::npos)
        << r.out;
    const auto moments = Moments();
    EXPECT_NE(std::find(moments.begin(), moments.end(), "ArSession-error"), moments.end());
    ASSERT_GE(moments.size(), 2u);
    EXPECT_EQ(moments.back(), "Settings");
}

TEST_F(WalkCommand, ScreenshotsOfAnEarlierWalkInTheFolderAreReplaced) {
    fs::create_directories(dir);
    std::ofstream(dir / "099-Old.png") << "old";
    std::ofstream(dir / "notes.png") << "kept";
    auto r = Walk({"--route", "kazan-20-kremlin", "--start-offset", "150000", "--osrm-url", NoOsrm, "--out",
                   dir.string()});
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(fs::exists(dir / "099-Old.png"));
    EXPECT_TRUE(fs::exists(dir / "notes.png"));
}

TEST_F(WalkCommand, BadOptionsAreRefusedWithStatusTwo) {
    const std::string out = dir.string();
    // A track larger than any walk, as a sparse file beside the output folder.
    const fs::path huge = scratch / "huge.gpx";
    scratch.Write("huge.gpx", "");
    fs::resize_file(huge, Engine::Sim::GpxReader::MaxFileBytes + 1);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--route", "kazan-20-kremlin"}, "--out"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--speed", "fast"}, "--speed"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--lang", "de"}, "--lang"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--tracking", "outage:5"}, "--tracking"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--gpx", "/nonexistent/walk.gpx"}, ""},
        {{"--route", "kazan-20-kremlin", "--out", out, "--gpx", huge.string()}, "over 64 MiB"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--pause", "3601"}, "--pause must be a number of seconds, 0 to 3600"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--pause", "-1"}, "--pause"},
        {{"--route", "kazan-20-kremlin", "--out", out, "extra"}, "unexpected argument"},
        {{"--route", "kazan-20-kremlin", "--out", out, "--fast"}, "unknown option"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto r = Walk(c.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(fs::exists(dir)) << "nothing written for a refused walk";
}

}  // namespace
