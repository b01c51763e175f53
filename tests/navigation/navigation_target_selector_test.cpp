/*
 * Tests how NavigationTargetSelector picks the next unvisited point, lists the remaining ones,
 * finds a point by id and decides whether a user has arrived. The selection tests combine a shared
 * route with a visited state, where a null state means that nothing was visited. The arrival tests
 * work on a single point and vary its radius, accuracy limit, footprint and anchor flags against a
 * user position and GPS accuracy.
 */
#include "src/navigation/navigation_target_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "src/catalog/navigation_route_projector.h"

namespace Pexor::Features::Navigation {
namespace {

using Data::GeoPoint;
using Data::RouteDefinition;
using Data::RoutePointDefinition;

// Points share one position, so the selection tests can depend only on id, order and place in the
// list.
RoutePointDefinition Point(std::string id, int order) {
    RoutePointDefinition point;
    point.id = std::move(id);
    point.order = order;
    point.name = "Point " + point.id;
    point.geo = {55.7990, 49.1060, 60.0};
    return point;
}

Data::RouteRef Route(std::vector<RoutePointDefinition> points) {
    auto route = std::make_shared<RouteDefinition>();
    route->id = "route";
    route->points = std::move(points);
    return route;
}

// The id list and the entry list are filled separately, so a test can make them disagree. Entries
// get the fixed time 100.
VisitedPointState Visited(std::vector<std::string> ids, std::vector<std::string> entryIds = {}) {
    VisitedPointState state;
    state.routeId = "route";
    state.visitedPointIds = std::move(ids);
    for (auto& id : entryIds) state.visitedPoints.push_back({id, 100});
    return state;
}

// Turns a null point into readable text, so a table row can expect that nothing is left.
std::string IdOf(const Data::PointRef& point) { return point ? point->id : "<none>"; }

TEST(NavigationTargetSelectorTest, NextPointIsTheSmallestOrderWithTheEarlierEntryOnTies) {
    // The point with the largest order stands first, so taking the first unvisited list item would
    // give c. Points a and b tie at order 1, and a wins by standing earlier.
    const auto route = Route({Point("c", 3), Point("a", 1), Point("b", 1)});
    struct Case {
        std::vector<std::string> visitedIds;
        std::vector<std::string> visitedEntries;
        std::string expected;
    };
    // The two visited lists are read as a union: in the last row a comes from the ids, b and c
    // from the entries, and no point is left.
    const std::vector<Case> cases = {
        {{}, {}, "a"},         {{"a"}, {}, "b"},
        {{}, {"a"}, "b"},  // an entry alone counts as a visit
        {{"a", "b"}, {}, "c"}, {{"a"}, {"b", "c"}, "<none>"},
    };
    for (const auto& c : cases) {
        const auto state = Visited(c.visitedIds, c.visitedEntries);
        EXPECT_EQ(IdOf(NavigationTargetSelector::GetNextUnvisitedPoint(route, &state)), c.expected)
            << testing::PrintToString(c.visitedIds) << testing::PrintToString(c.visitedEntries);
    }
    EXPECT_EQ(NavigationTargetSelector::GetNextUnvisitedPoint(nullptr, nullptr), nullptr);
    EXPECT_EQ(NavigationTargetSelector::GetNextUnvisitedPoint(Route({}), nullptr), nullptr);
}

TEST(NavigationTargetSelectorTest, NextPointSharesOwnershipOfTheRoute) {
    auto route = Route({Point("a", 1)});
    const auto point = NavigationTargetSelector::GetNextUnvisitedPoint(route, nullptr);
    // Drops the test's own reference to the route. The returned point has to keep its storage
    // alive by itself, or the reads below would touch freed memory.
    route.reset();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->id, "a");
}

TEST(NavigationTargetSelectorTest, RemainingPointsKeepListOrder) {
    const auto route = Route({Point("c", 3), Point("a", 1), Point("b", 2)});
    const auto state = Visited({"a"});
    // The result is c (order 3) before b (order 2): visited points are filtered out without
    // sorting, unlike the choice of the next point.
    const auto remaining = NavigationTargetSelector::GetRemainingPoints(route, &state);
    ASSERT_EQ(remaining.size(), 2u);
    EXPECT_EQ(remaining[0]->id, "c");
    EXPECT_EQ(remaining[1]->id, "b");
    EXPECT_TRUE(NavigationTargetSelector::GetRemainingPoints(nullptr, &state).empty());
}

TEST(NavigationTargetSelectorTest, VisitedNeedsAStateAndANonBlankIdComparedOrdinally) {
    const auto state = Visited({"Kremlin"}, {" "});
    EXPECT_TRUE(NavigationTargetSelector::IsVisited(&state, "Kremlin"));
    EXPECT_FALSE(NavigationTargetSelector::IsVisited(&state, "kremlin"));
    EXPECT_FALSE(NavigationTargetSelector::IsVisited(&state, " "));  // a blank entry never counts
    EXPECT_FALSE(NavigationTargetSelector::IsVisited(&state, ""));
    EXPECT_FALSE(NavigationTargetSelector::IsVisited(nullptr, "Kremlin"));
}

TEST(NavigationTargetSelectorTest, FindPointByExactId) {
    // Two points carry the id b; the earlier one in the list, with order 2, is the one found.
    const auto route = Route({Point("a", 1), Point("b", 2), Point("b", 3)});
    EXPECT_EQ(NavigationTargetSelector::FindPoint(route, "b")->order, 2);
    EXPECT_EQ(NavigationTargetSelector::FindPoint(route, "B"), nullptr);
    EXPECT_EQ(NavigationTargetSelector::FindPoint(route, "  "), nullptr);
    EXPECT_EQ(NavigationTargetSelector::FindPoint(nullptr, "a"), nullptr);
}

// A square footprint about 22 m by 20 m round the point's position.
std::vector<GeoPoint> SquareFootprint(const GeoPoint& centre) {
    // Offsets from the centre to each side. At this latitude 0.0001 degrees north is about 11 m
    // and 0.00016 degrees east about 10 m. The corners follow the outline in turn, since swapping
    // two neighbours would make the edges cross.
    constexpr double dLat = 0.0001;
    constexpr double dLon = 0.00016;
    return {{centre.latitude - dLat, centre.longitude - dLon, 0},
            {centre.latitude - dLat, centre.longitude + dLon, 0},
            {centre.latitude + dLat, centre.longitude + dLon, 0},
            {centre.latitude + dLat, centre.longitude - dLon, 0}};
}

TEST(NavigationTargetSelectorTest, ArrivalRuleTable) {
    const GeoPoint centre{55.7990, 49.1060, 60.0};
    const GeoPoint near{55.7992, 49.1060, 60.0};    // about 22 m north of the centre
    const GeoPoint inside{55.79905, 49.1061, 0.0};  // within the square
    // Taking the radius from the projector lets the table hit the boundary exactly: this value
    // passes, and the next smaller float fails.
    const float nearMeters = NavigationRouteProjector::CalculateHorizontalDistanceMeters(near, centre);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        float radius;
        // Acts as the largest accepted GPS error, despite its name. Limits below 5 are raised to
        // 5, so with a limit of 3 an accuracy of 5 passes and 6 fails.
        float minGps;
        bool footprint;
        // With this flag set the point's position is not enough: without a footprint even a user
        // at the centre with a radius of 1000 is refused.
        bool terrainAnchor;
        GeoPoint user;
        double accuracy;
        bool expected;
    };
    // With a footprint the distance is measured to the square and is 0 inside it, so a radius of 0
    // still passes there. The near position lies about 22 m from the centre but only about 11 m
    // from the square's north edge, so a radius of 12 passes only if the footprint is used.
    const std::vector<Case> cases = {
        {"distance exactly the radius", nearMeters, 20, false, false, near, 20.0, true},
        {"just past the radius", std::nextafter(nearMeters, 0.0f), 20, false, false, near, 20.0, false},
        {"accuracy exactly the point's limit", 30, 20, false, false, near, 20.0, true},
        {"accuracy past the point's limit", 30, 20, false, false, near, 20.000001, false},
        {"accuracy 6 with a limit of 20", 30, 20, false, false, near, 6.0, true},
        {"accuracy 6 with a limit of 3 counts as 5", 30, 3, false, false, near, 6.0, false},
        {"accuracy exactly 5 under a smaller limit", 30, 3, false, false, near, 5.0, true},
        {"accuracy not a number", 30, 20, false, false, near, nan, false},
        {"inside the footprint with a tiny radius", 0.0f, 20, true, false, inside, 3.0, true},
        {"footprint used instead of the position", 12, 20, true, false, near, 3.0, true},
        {"terrain anchor without footprint never arrives", 1000, 20, false, true, centre, 1.0, false},
        {"terrain anchor with a footprint arrives", 1, 20, true, true, inside, 1.0, true},
    };
    for (const auto& c : cases) {
        // A fresh point for each row keeps a footprint or an anchor flag from carrying over into
        // the next one.
        auto point = Point("p", 1);
        point.geo = centre;
        point.activation.radiusMeters = c.radius;
        point.activation.minGpsAccuracyMeters = c.minGps;
        if (c.footprint) point.footprint = SquareFootprint(centre);
        point.ar.requireTerrainAnchor = c.terrainAnchor;
        EXPECT_EQ(NavigationTargetSelector::CanActivatePoint(&point, &c.user, c.accuracy), c.expected)
            << c.name;
    }
}

TEST(NavigationTargetSelectorTest, ArrivalFallsBackToThePositionWhenTheFootprintIsUnusable) {
    const GeoPoint centre{55.7990, 49.1060, 60.0};
    auto point = Point("p", 1);
    point.geo = centre;
    // The two corners lie more than 50 m north of the user, so with a radius of 1 m arrival can
    // only come from the position.
    point.activation.radiusMeters = 1.0f;
    // Two corners: no polygon, so the distance to the position decides.
    point.footprint = {{55.7995, 49.1060, 0}, {55.7996, 49.1061, 0}};
    EXPECT_TRUE(NavigationTargetSelector::CanActivatePoint(&point, &centre, 3.0));
    // An anchor requirement takes that fallback away. The same user with the same accuracy is now
    // refused, because two corners do not count as a footprint.
    point.ar.requireGeospatialAnchor = true;
    EXPECT_FALSE(NavigationTargetSelector::CanActivatePoint(&point, &centre, 3.0));
    EXPECT_FALSE(NavigationTargetSelector::CanActivatePoint(nullptr, &centre, 3.0));
    EXPECT_FALSE(NavigationTargetSelector::CanActivatePoint(&point, nullptr, 3.0));
}

}  // namespace
}  // namespace Pexor::Features::Navigation
