/*
 * Checks which points the spawner picks on a route without exclusive content, and in what order.
 * In nearby mode it drops switched-off points, measures the rest, keeps those within their
 * visibility radius and cuts the list, nearest first, to the limit. Without that mode radius and
 * limit do not count and each enabled point is taken. Each selection also updates the reported
 * nearest distance, which the tests read straight after the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ar/selection_points.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Spawner = GeospatialRouteSpawner;

class NearbySelection : public SpawnerScene {
protected:
    // The base set-up must come first: it creates the earth and anchor managers that the spawner
    // looks for when it is created.
    void SetUp() override {
        SpawnerScene::SetUp();
        AddSpawner();
    }
};

TEST_F(NearbySelection, VisibilityRadiusFallsBackToTheArrivalRadiusPlusPadding) {
    Data::RoutePointDefinition own = PointNorth("own", 0.0, 12.5f);
    Data::RoutePointDefinition none = PointNorth("none", 0.0, 0.0f);
    EXPECT_FLOAT_EQ(spawner->GetVisibilityRadiusMeters(own), 12.5f);
    EXPECT_FLOAT_EQ(spawner->GetVisibilityRadiusMeters(none), 33.0f);  // 25 + 8
    // Both parts of the fallback are read at the time of the call, so changing them on a live
    // spawner counts at once: 10 + 2 = 12.
    none.activation.radiusMeters = 10.0f;
    spawner->nearbyPointDistancePaddingMeters = 2.0f;
    EXPECT_FLOAT_EQ(spawner->GetVisibilityRadiusMeters(none), 12.0f);
}

TEST_F(NearbySelection, TakesTheNearestPointsInsideTheirRadiusUpToTheLimit) {
    // Distances from a user at the origin: a 5 m (radius 3: outside), b 10 m
    // (radius 20), c 40 m (radius 50), d 60 m (radius 20: outside), e 70 m
    // (no radius of its own: 25 + 8 = 33, outside), off 1 m (AR switched off).
    Data::RoutePointDefinition off = PointNorth("off", 1.0, 50.0f);
    off.ar.enabled = false;
    // The points are listed out of order on purpose, so that a result in order of distance must
    // come from sorting.
    auto route = RouteOf({PointNorth("d", 60.0, 20.0f), PointNorth("a", 5.0, 3.0f), PointNorth("c", 40.0, 50.0f),
                          PointNorth("b", 10.0, 20.0f), PointNorth("e", 70.0, 0.0f), off});

    struct Case {
        const char* name;
        int limit;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"default limit of one", 1, {"b"}},
        {"zero counts as one", 0, {"b"}},
        {"negative counts as one", -4, {"b"}},
        {"three: nearest first, skipping the ones outside", 3, {"b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->maxNearbyPointsToSpawn = c.limit;
        EXPECT_EQ(IdsOf(spawner->SelectPointsToSpawn(route, Origin)), c.expected);
        // This is a at 5 m, although its 3 m radius keeps it from being taken. The switched-off
        // point at 1 m does not count as a candidate.
        EXPECT_NEAR(spawner->LastNearestPointDistanceMeters(), 5.0f, 0.01f);  // the nearest candidate, taken or not
    }
}

TEST_F(NearbySelection, WithoutNearbyModeEveryEnabledPointIsTakenWithUnknownDistancesLast) {
    Data::RoutePointDefinition strict = PointNorth("strict", 1.0, 20.0f);
    strict.ar.requireTerrainAnchor = true;  // no footprint: no distance
    Data::RoutePointDefinition off = PointNorth("off", 2.0, 20.0f);
    off.ar.enabled = false;
    // far lies well beyond its 20 m radius and near has no radius of its own; both are still
    // expected, since radii play no part without nearby mode.
    auto route = RouteOf({strict, PointNorth("far", 500.0, 20.0f), off, PointNorth("near", 30.0, 0.0f)});

    spawner->spawnOnlyNearbyPoints = false;
    const auto candidates = spawner->SelectPointsToSpawn(route, Origin);
    EXPECT_EQ(IdsOf(candidates), (std::vector<std::string>{"near", "far", "strict"}));
    // The strict point is taken without a distance. It stands 1 m away, yet it sorts behind the
    // point at 500 m.
    EXPECT_EQ(candidates.back().distanceMeters, Spawner::UnknownDistance);

    // In nearby mode the strict point is never taken, however close.
    spawner->spawnOnlyNearbyPoints = true;
    // A limit of five leaves room for all points, so what is missing now was dropped by the
    // radius. near passes by the fallback radius: 30 m against 25 + 8 = 33.
    spawner->maxNearbyPointsToSpawn = 5;
    EXPECT_EQ(IdsOf(spawner->SelectPointsToSpawn(route, Origin)), (std::vector<std::string>{"near"}));
}

TEST_F(NearbySelection, RouteWithoutEnabledPointsSelectsNothingAndForgetsTheDistance) {
    // Leaves a known distance behind, without which the reset checked below would prove nothing.
    spawner->SelectPointsToSpawn(RouteOf({PointNorth("a", 5.0, 20.0f)}), Origin);
    ASSERT_NEAR(spawner->LastNearestPointDistanceMeters(), 5.0f, 0.01f);

    Data::RoutePointDefinition off = PointNorth("off", 1.0, 20.0f);
    off.ar.enabled = false;
    EXPECT_TRUE(spawner->SelectPointsToSpawn(RouteOf({off}), Origin).empty());
    EXPECT_EQ(spawner->LastNearestPointDistanceMeters(), Spawner::UnknownDistance);
}

TEST_F(NearbySelection, DesiredIdsAreTheCandidatesIds) {
    auto route = RouteOf({PointNorth("a", 5.0, 20.0f), PointNorth("b", 10.0, 20.0f)});
    // With nearby mode on, the default limit of one would leave b out of the set.
    spawner->spawnOnlyNearbyPoints = false;
    EXPECT_EQ(Spawner::BuildDesiredPointIds(spawner->SelectPointsToSpawn(route, Origin)),
              (std::set<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
