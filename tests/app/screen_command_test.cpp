/*
 * Renders screens through the screen command and checks two outputs: the PNG, read back for its
 * size, and a JSON list of the texts shown, with their object paths, style and rectangles. Screen
 * adds the command name and a refused routing URL to the arguments, while the fixture supplies the
 * scratch directory and the JSON lookups. The tests cover the default page, options that change
 * it, the list of screen ids, and refused input.
 */
#include <gtest/gtest.h>

#include "support/app/command_run.h"

#include "support/scratch_dir.h"

#include <filesystem>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/app_scene.h"
#include "app/commands.h"
#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

using Run = Pexor::Tests::CommandRun;

// The name goes in front and the routing option at the end, so callers pass what a user would type
// after "screen", and a case can still leave out the screen id or --out.
Run Screen(std::vector<std::string> args) {
    args.insert(args.begin(), "screen");
    // Opening the map starts guidance: never the public routing services.
    args.insert(args.end(), {"--osrm-url", Pexor::Tests::RefusedOsrmUrl});
    return Pexor::Tests::RunPexor(args);
}

class ScreenCommand : public ::testing::Test {
protected:
    Pexor::Tests::ScratchDir scratch{"pexor-screen-test"};
    // Initialised from scratch, so it must stay declared after it: members are built in the order
    // of their declaration.
    fs::path dir = scratch.path();

    // A missing or malformed file makes parse throw, which GoogleTest reports as a failure of the
    // running test.
    static nlohmann::json ReadJson(const fs::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }
    // The first listed text whose object path ends with `suffix`; null when none.
    static const nlohmann::json* TextAt(const nlohmann::json& texts, const std::string& suffix) {
        // The result points into texts, so the caller must keep that value alive while using it;
        // with a temporary the pointer would dangle.
        for (const auto& t : texts["texts"]) {
            const std::string path = t["path"];
            // The size test comes first because the subtraction is unsigned and would wrap for a
            // path shorter than the suffix.
            if (path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return &t;
        }
        return nullptr;
    }
};

TEST_F(ScreenCommand, HomeIsRenderedAtThePhoneSizeAndListsItsTexts) {
    const auto png = dir / "home.png", json = dir / "home.json";
    auto r = Screen({"Home", "--out", png.string(), "--texts", json.string()});
    ASSERT_EQ(r.rc, 0) << r.err;

    auto image = Engine::Render::Image::ReadPng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 780);
    EXPECT_EQ(image->height(), 1688);

    const auto texts = ReadJson(json);
    EXPECT_EQ(texts["screen"], "Home");
    const auto* title = TextAt(texts, "/ScreensRoot/Home/Title");
    ASSERT_NE(title, nullptr) << texts.dump(1);
    EXPECT_EQ((*title)["text"], "Pexor");
    EXPECT_EQ((*title)["fontSize"], 58);
    EXPECT_EQ((*title)["bold"], true);
    EXPECT_EQ((*title)["color"], "#1F1A14FF");
    // Reference units from the top of the screen: the page starts below the
    // 24-unit status bar of the default safe area.
    EXPECT_DOUBLE_EQ((*title)["rect"]["x"], 20.0);
    // 150 is the 24 of the status bar plus 126 within the page.
    EXPECT_DOUBLE_EQ((*title)["rect"]["y"], 150.0);
    EXPECT_DOUBLE_EQ((*title)["rect"]["width"], 350.0);
    EXPECT_DOUBLE_EQ((*title)["rect"]["height"], 74.0);

    const auto* progress = TextAt(texts, "/CurrentWalk/Fill/ProgressText");
    ASSERT_NE(progress, nullptr);
    // Without --visited no point counts as reached, and the route shown by default has four
    // points.
    EXPECT_EQ((*progress)["text"], "0 / 4");
    ASSERT_NE(TextAt(texts, "/Home/City"), nullptr);
    EXPECT_NE(TextAt(texts, "/BottomNav/Controls/Nav_AR/Label"), nullptr)
        << "the bottom bar is part of what shows";
    for (const auto& t : texts["texts"]) EXPECT_EQ(t["missingGlyphs"], 0) << t["path"];
}

TEST_F(ScreenCommand, ProgressSelectionLanguageAndSizeAreApplied) {
    const auto png = dir / "home.png", json = dir / "home.json";
    // The two visited points belong to different routes. Only spasskaya_tower is given for the
    // selected one, which has five points; counting both would show 2 / 5.
    auto r = Screen({"Home", "--lang", "tt", "--size", "1080x2400", "--select", "kazan-40-kremlin-baumana",
                     "--visited", "kazan-40-kremlin-baumana:spasskaya_tower,kazan-20-kremlin:kul_sharif",
                     "--out", png.string(), "--texts", json.string()});
    ASSERT_EQ(r.rc, 0) << r.err;
    auto image = Engine::Render::Image::ReadPng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1080);
    EXPECT_EQ(image->height(), 2400);

    const auto texts = ReadJson(json);
    const auto* progress = TextAt(texts, "/CurrentWalk/Fill/ProgressText");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ((*progress)["text"], "1 / 5");  // the selected route's own progress only
    // A tab's object name holds its label, so this lookup also fails if the bar is built before
    // the language is applied.
    const auto* home = TextAt(texts, "/Nav_Баш бит/Label");
    ASSERT_NE(home, nullptr) << "the tabs are named in the language of start-up";
    EXPECT_EQ((*home)["text"], "Баш бит");
}

TEST_F(ScreenCommand, EveryScreenIsShownByItsId) {
    // For each screen, a text only it shows: the last object name of its
    // path and the text.
    const std::map<std::string, std::pair<std::string, std::string>> telling = {
        {"Home", {"Title", "Pexor"}},
        {"Routes", {"Title", "Маршруты"}},
        {"RouteDetails", {"Subtitle", "Территория Казанского кремля"}},
        // Opened from the route's timeline: the current point's story.
        {"PointHistory", {"PointTitle", "Спасская башня"}},
        // Before a walk: the preflight page.
        {"ArSession", {"Title", "AR-прогулка"}},
        {"ArDisclosure", {"Title", "Данные для AR"}},
        // Opened from the route details: the way to the first point.
        {"NavigationMap", {"Target", "Спасская башня"}},
        {"PointReached", {"Title", "Спасская башня"}},
        {"Achievements", {"Title", "Достижения"}},
        {"Settings", {"Title", "Настройки"}},
    };
    // The loop goes through the app's own list of ids, so a screen added there stops this test
    // until telling has an entry for it.
    for (std::string_view screen : Pexor::App::AppScene::ScreenIds) {
        const std::string id(screen);
        SCOPED_TRACE(id);
        const auto expected = telling.find(id);
        ASSERT_NE(expected, telling.end()) << "a screen this test does not know";
        const auto json = dir / (id + ".json");
        auto r = Screen({id, "--out", (dir / (id + ".png")).string(), "--texts", json.string()});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(Engine::Render::Image::ReadPng(dir / (id + ".png")));

        const auto texts = ReadJson(json);
        EXPECT_EQ(texts["screen"], id);
        // Of the screens only this one shows; the bottom bar lies outside them all.
        const std::string root = "/ScreensRoot/" + id + "/";
        const nlohmann::json* found = nullptr;
        // One pass does two checks: a text under ScreensRoot must lie below this screen's root,
        // and the first whose last path segment matches becomes found. The slash that ends root
        // makes the id match a whole object name, not the start of a longer one.
        for (const auto& t : texts["texts"]) {
            const std::string path = t["path"];
            if (path.find("/ScreensRoot/") == std::string::npos) continue;
            EXPECT_NE(path.find(root), std::string::npos) << path;
            if (!found && path.find(root) != std::string::npos &&
                path.substr(path.rfind('/') + 1) == expected->second.first)
                found = &t;
        }
        ASSERT_NE(found, nullptr) << texts.dump(1);
        EXPECT_EQ((*found)["text"], expected->second.second);
    }
}

// Unlike the route command, which returns 1 for an id the catalogue lacks, this command returns 2
// for it, the same as for a malformed option.
TEST_F(ScreenCommand, BadInputsAreRefusedWithStatusTwo) {
    const std::string out = (dir / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case has one thing wrong. For example, "780" has no height, the 900 in the safe area is
    // more than the default image's width of 780, and the first --visited value names a route
    // without a point.
    const std::vector<Case> cases = {
        {{"Nowhere", "--out", out}, "unknown screen 'Nowhere'"},
        {{"Home"}, "--out"},
        {{"--out", out}, "which screen"},
        {{"Home", "Routes", "--out", out}, "one screen"},
        {{"Home", "--lang", "en", "--out", out}, "--lang"},
        {{"Home", "--size", "780", "--out", out}, "--size"},
        {{"Home", "--size", "10x10", "--out", out}, "--size"},
        {{"Home", "--safe-area", "0,0,900,1688", "--out", out}, "--safe-area"},
        {{"Home", "--visited", "kazan-20-kremlin", "--out", out}, "--visited"},
        {{"Home", "--visited", "kazan-20-kremlin:no_such_point", "--out", out}, "no point"},
        {{"Home", "--select", "no-such-route", "--out", out}, "no route"},
        {{"Home", "--colour", "red", "--out", out}, "unknown option"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto r = Screen(c.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The cases that name a file share this path, so one check after the loop shows that none of
    // them left an image.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
