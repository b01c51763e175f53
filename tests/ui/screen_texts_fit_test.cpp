// Every text of the ten screens, in both languages and in the states a walk
// passes through, is shown whole: none loses lines to its box. A text may end
// shortened with "…" only where the screen shows its full content elsewhere.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

enum class WalkState { Default, SomeVisited, FortyMinutes, SixtyMinutes, ActiveWalk, ReachedPoint, CompletedWalk };

const char* Name(WalkState state) {
    switch (state) {
        case WalkState::Default: return "Default";
        case WalkState::SomeVisited: return "SomeVisited";
        case WalkState::FortyMinutes: return "FortyMinutes";
        case WalkState::SixtyMinutes: return "SixtyMinutes";
        case WalkState::ActiveWalk: return "ActiveWalk";
        case WalkState::ReachedPoint: return "ReachedPoint";
        case WalkState::CompletedWalk: return "CompletedWalk";
    }
    return "?";
}

const char* const ScreenIds[] = {"Home",         "Routes",        "RouteDetails", "PointHistory", "ArSession",
                                 "ArDisclosure", "NavigationMap", "PointReached", "Achievements", "Settings"};

// Texts that may end with "…": a route's description lists its stops, which
// the route details' timeline shows one by one; a point's name in that
// timeline, which its own history page shows whole; and the session's status
// line, whose target, distance and time stand in larger type above it.
bool MayBeShortened(const std::string& path) {
    for (const char* suffix : {"/Home/CurrentWalk/Fill/RouteSubtitle", "/RouteDetails/Scroll/Content/Subtitle",
                               "/Fill/Description", "/NavigationStatus"})
        if (path.ends_with(suffix)) return true;
    return path.find("/RouteDetails/Scroll/Content/PointRow_") != std::string::npos &&
           path.find("/PointName_") != std::string::npos;
}

struct Case {
    bool tatar;
    WalkState state;
};

class ScreenTextsFitTest : public WalkScreensTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        WalkScreensTest::SetUp();
        // The packaged catalogue, texts and fonts: the texts a visitor reads.
        Engine::Resources::SetRoot(PEXOR_SOURCE_DIR "/assets/Resources");
        // The app's phone: 390 x 844 units, 24 at the top and 16 at the bottom not safe.
        Engine::UI::Screen::SetResolution(780, 1688);
        Engine::UI::Screen::SetSafeArea({0, 32, 780, 1688 - 48 - 32});
        UseFakeRouteProvider();
    }
    void TearDown() override {
        SetRussian();
        WalkScreensTest::TearDown();
    }

    void BringShellInto(WalkState state) {
        if (state == WalkState::SomeVisited) {
            MarkVisited(Kremlin, "spasskaya_tower");
            MarkVisited(Kremlin, "blagoveshensky_cathedral");
        }
        StartShell([state](Shell& s) {
            if (state == WalkState::FortyMinutes) s.defaultRouteId = Baumana;
            if (state == WalkState::SixtyMinutes) s.defaultRouteId = Tatar;
        });
        if (state < WalkState::ActiveWalk) return;
        Provider()->settings.providerName = "OpenStreetMap OSRM";  // the footer shows its attribution too
        ASSERT_TRUE(WalkInAr());
        const Data::RouteRef route = PublicRoute(Kremlin);
        if (state == WalkState::ReachedPoint) {
            // As the session reports it on arrival (which needs AR tracking).
            Session()->PointReached.Raise(route, PointOf(route, 0));
            ASSERT_EQ(Shown(), "PointReached");
        }
        if (state == WalkState::CompletedWalk) {
            for (const auto& point : route->points) MarkVisited(Kremlin, point.id);
            ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Completed; }));
        }
    }

    void Show(std::string_view id) {
        if (id == "PointHistory") {
            const Data::RouteRef route = Probe().GetSelectedRoute();
            const Data::RoutePointDefinition* point = ShellProbe::GetCurrentPoint(route.get());
            if (!point) point = &route->points.front();
            Probe().OpenPointHistory(route->id, point->id);
        } else {
            Probe().ShowScreen(id);
        }
        Frame();
        ASSERT_EQ(Shown(), id);
    }

    // Texts the shown screen and the bottom bar show, also those scrolled out
    // of sight, that lose lines or words.
    void CollectFaults(std::string_view screenId, std::set<std::pair<std::string, std::string>>& faults) {
        std::vector<const Engine::GameObject*> stack{ScreenRoot(screenId)};
        if (BottomBarShown()) stack.push_back(Find("App/PexorCanvas/SafeArea/BottomNav"));
        while (!stack.empty()) {
            const Engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o || !IsLive(o) || !o->activeInHierarchy()) continue;
            for (const auto* text : o->GetComponents<Engine::UI::Text>()) {
                if (!IsShown(*text) || text->text.empty()) continue;
                const auto layout = text->GetLayout();
                const bool cut = static_cast<int>(layout->lines().size()) < layout->totalLineCount();
                const bool shortened = layout->ellipsized() && !MayBeShortened(o->Path());
                if (cut || shortened)
                    faults.insert({o->Path(), (cut ? "cut: \"" : "shortened: \"") + layout->displayText() + "\""});
            }
            for (const auto& child : o->children()) stack.push_back(child.get());
        }
    }
};

TEST_P(ScreenTextsFitTest, NoTextOfAnyScreenIsCut) {
    if (GetParam().tatar) SetTatar();
    BringShellInto(GetParam().state);
    if (HasFatalFailure()) return;
    std::set<std::pair<std::string, std::string>> faults;
    for (const char* id : ScreenIds) {
        Show(id);
        if (HasFatalFailure()) return;
        CollectFaults(id, faults);
    }
    for (const auto& [path, what] : faults) ADD_FAILURE() << path << " is " << what;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (bool tatar : {false, true})
        for (WalkState state : {WalkState::Default, WalkState::SomeVisited, WalkState::FortyMinutes,
                                WalkState::SixtyMinutes, WalkState::ActiveWalk, WalkState::ReachedPoint,
                                WalkState::CompletedWalk})
            cases.push_back({tatar, state});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenTextsFitTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.tatar ? "Tatar" : "Russian") + Name(info.param.state);
                         });

}  // namespace
}  // namespace Pexor::Tests::Ui
