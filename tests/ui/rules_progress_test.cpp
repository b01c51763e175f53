/*
 * Checks how visited marks become counts, a progress fraction, minutes left, the current point and
 * route completion. MarkVisited stores a point id under a route id, and the rules read that state
 * back, so the same point on two routes needs two marks to count on both. The first tests use
 * routes built by hand; those that call StartShell work on the routes of a catalogue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/navigation/navigation_target_selector.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Features::Navigation::NavigationTargetSelector;
using Features::Navigation::NavigationVisitedStateStore;

Data::RouteDefinition Route(std::string id, int minutes, std::vector<std::string> pointIds) {
    Data::RouteDefinition r;
    r.id = std::move(id);
    r.estimatedDurationMinutes = minutes;
    for (auto& p : pointIds) r.points.push_back(Data::RoutePointDefinition{.id = std::move(p)});
    return r;
}

class RulesProgressTest : public ShellTest {};

TEST_F(RulesProgressTest, CountsVisitedPointsOfTheRouteInItsOwnState) {
    // "a" stands in the list twice, so the route has four entries but three distinct ids.
    const Data::RouteDefinition walk = Route("walk", 20, {"a", "b", "a", "c"});
    EXPECT_EQ(ShellProbe::GetVisitedCount(&walk), 0);
    MarkVisited("walk", "a");
    // Neither this mark nor the next may count: "elsewhere" is not a point of the route, and "b"
    // is stored under another route. That leaves the two entries of "a", 2 of 4, or 0.5.
    MarkVisited("walk", "elsewhere");
    MarkVisited("other", "b");
    EXPECT_EQ(ShellProbe::GetVisitedCount(&walk), 2) << "a point listed twice counts twice";
    EXPECT_FLOAT_EQ(ShellProbe::GetProgress01(&walk), 0.5f);
    MarkVisited("walk", "b");
    MarkVisited("walk", "c");
    EXPECT_FLOAT_EQ(ShellProbe::GetProgress01(&walk), 1.0f);

    // Shares its id with the route above and so has marks in store, yet with no points the
    // progress is 0 and nothing is divided by zero.
    const Data::RouteDefinition empty = Route("walk", 20, {});
    EXPECT_FLOAT_EQ(ShellProbe::GetProgress01(&empty), 0.0f);
    EXPECT_EQ(ShellProbe::GetVisitedCount(nullptr), 0);
    EXPECT_FLOAT_EQ(ShellProbe::GetProgress01(nullptr), 0.0f);
}

TEST_F(RulesProgressTest, RemainingMinutesNeverFallBelowOne) {
    struct Case {
        int minutes;
        int points;
        int visited;
        int remaining;
    };
    // The duration is scaled by the share of unvisited points and rounded up: 20 minutes with 1 of
    // 3 visited is 40/3, shown as 14. The visited count is held between 0 and the number of
    // points, so 5 of 3 gives the floor of 1 and -2 gives the full 20. A route with no points has
    // 0 minutes left, below that floor.
    const Case cases[] = {
        {20, 4, 0, 20}, {20, 4, 1, 15}, {20, 3, 1, 14}, {60, 9, 8, 7},
        {20, 3, 3, 1},  {20, 3, 5, 1},  {20, 3, -2, 20}, {0, 3, 0, 18},  // duration from the points
        {20, 0, 0, 0},
        // Whole-number arithmetic: no minute too many where a floating-point
        // product would land just above a whole minute.
        {10, 10, 9, 1}, {30, 10, 9, 3}, {25, 5, 2, 15}, {20, 4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " min, " << c.visited << " of " << c.points);
        std::vector<std::string> ids;
        for (int i = 0; i < c.points; ++i) ids.push_back("p" + std::to_string(i));
        const Data::RouteDefinition r = Route("walk", c.minutes, ids);
        EXPECT_EQ(ShellProbe::GetRemainingMinutes(&r, c.visited), c.remaining);
    }
    // A missing route yields 0 as well, not the floor of 1.
    EXPECT_EQ(ShellProbe::GetRemainingMinutes(nullptr, 0), 0);
}

// The current point follows the catalogue's list; the session's target
// follows the points' order. The Baumana route lists its second and third
// points the other way round.
TEST_F(RulesProgressTest, TheCurrentPointIsTheFirstUnvisitedInListOrder) {
    StartShell();
    const Data::RouteRef route = PublicRoute(Baumana);
    MarkVisited(Baumana, "spasskaya_tower");
    const auto* current = ShellProbe::GetCurrentPoint(route.get());
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id, "petropavlovsky_cathedral");
    // Loaded after the first mark, so the selector sees the same visited set as GetCurrentPoint
    // and only the order differs.
    const auto state = NavigationVisitedStateStore::Load(Baumana);
    EXPECT_EQ(NavigationTargetSelector::GetNextUnvisitedPoint(route, &state)->id, "alexandrovsky_passage");

    MarkVisited(Baumana, "petropavlovsky_cathedral");
    EXPECT_EQ(ShellProbe::GetCurrentPoint(route.get())->id, "alexandrovsky_passage");
    MarkVisited(Baumana, "alexandrovsky_passage");
    MarkVisited(Baumana, "epiphany_belltower");
    // Null means that no point is left, and also that there was no route to begin with.
    EXPECT_EQ(ShellProbe::GetCurrentPoint(route.get()), nullptr);
    EXPECT_EQ(ShellProbe::GetCurrentPoint(nullptr), nullptr);
}

TEST_F(RulesProgressTest, UniquePointsCountSharedPointsOnce) {
    // The three lists hold 12 entries; two repeats of "spasskaya_tower", one of
    // "epiphany_belltower" and the blank id come off, which leaves 8.
    StartShell();
    // Public routes: 3 + 4 + 5 points, "spasskaya_tower" on all three and
    // "epiphany_belltower" on two; one point has a blank id.
    EXPECT_EQ(Probe().GetTotalUniquePoints(), 8);
    EXPECT_EQ(Probe().GetTotalVisitedUniquePoints(), 0);
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Baumana, "spasskaya_tower");
    MarkVisited(Tatar, "epiphany_belltower");
    MarkVisited(NightWalk, "night_embankment");  // not a public route
    MarkVisited(Kremlin, "epiphany_belltower");  // not a point of that route
    // The tower marked on two routes counts once and the belltower marked on the Tatar route once;
    // the last two marks add nothing.
    EXPECT_EQ(Probe().GetTotalVisitedUniquePoints(), 2);
}

TEST_F(RulesProgressTest, RouteCompletion) {
    StartShell();
    EXPECT_FALSE(Probe().IsRouteComplete(Kremlin));
    for (const char* p : {"spasskaya_tower", "syuyumbike_tower"}) MarkVisited(Kremlin, p);
    EXPECT_FALSE(Probe().IsRouteComplete(Kremlin));
    MarkVisited(Kremlin, "kul_sharif");
    EXPECT_TRUE(Probe().IsRouteComplete(Kremlin));
    EXPECT_FALSE(Probe().AreAllRoutesComplete());

    MarkVisited(NightWalk, "night_embankment");
    EXPECT_FALSE(Probe().IsRouteComplete(NightWalk)) << "only public routes complete";
    EXPECT_FALSE(Probe().IsRouteComplete("no-such-route"));

    // With the Kremlin route done above, these two loops mark every remaining public point that
    // has an id, so only the blank one can hold the result back.
    for (const char* p : {"spasskaya_tower", "petropavlovsky_cathedral", "alexandrovsky_passage", "epiphany_belltower"})
        MarkVisited(Baumana, p);
    for (const char* p : {"spasskaya_tower", "epiphany_belltower", "al_marjani_mosque", "shamil_house"})
        MarkVisited(Tatar, p);
    EXPECT_FALSE(Probe().AreAllRoutesComplete()) << "the point with a blank id can never be visited";
}

TEST_F(RulesProgressTest, AllRoutesCompleteNeedsEveryPublicRouteWithPoints) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/pointless"; });
    // One mark is enough to complete the Kremlin route in this catalogue.
    MarkVisited(Kremlin, "spasskaya_tower");
    EXPECT_TRUE(Probe().IsRouteComplete(Kremlin));
    EXPECT_FALSE(Probe().IsRouteComplete(Baumana)) << "a route without points never completes";
    EXPECT_FALSE(Probe().AreAllRoutesComplete());
    // Ends this run before the next shell starts on another catalogue.
    Engine::Runtime::Reset();

    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/twice"; });  // the Kremlin route twice
    // Marks are kept by route id, so one set of three completes both copies.
    for (const char* p : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}) MarkVisited(Kremlin, p);
    EXPECT_TRUE(Probe().AreAllRoutesComplete());
    Engine::Runtime::Reset();

    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    // With no public route at all the answer is false, not true for want of a counterexample.
    EXPECT_FALSE(Probe().AreAllRoutesComplete());
}

}  // namespace
}  // namespace Pexor::Tests::Ui
