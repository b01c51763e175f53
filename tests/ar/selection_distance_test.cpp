/*
 * Checks how far a user counts as being from a route point, and whether that distance lies inside
 * the point's visibility geofence. Both are static functions of the spawner, so hand-built points
 * are enough and no scene is set up. The case tables build a fresh point at Origin, change one
 * thing about it and then vary how far north the user stands. The geofence builds on the distance:
 * a point with no distance, or with no radius of its own, has nobody inside.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ar/selection_points.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Spawner = GeospatialRouteSpawner;
// Marks "no distance". The tests compare it exactly, while measured metres get a tolerance of
// 0.01.
constexpr float Unknown = Spawner::UnknownDistance;

TEST(SelectionDistance, MeasuresToTheFootprintFirstAndToThePositionOnlyWithoutAStrictAnchor) {
    struct Case {
        const char* name;
        std::function<void(Data::RoutePointDefinition&)> arrange;
        double userNorthMeters;
        float expected;  // metres, or Unknown
    };
    const std::vector<Case> cases = {
        {"no footprint: to the position", [](auto&) {}, 12.0, 12.0f},
        {"inside the footprint", [](auto& p) { p.footprint = SquareAround(p.geo, 5.0); }, 2.0, 0.0f},
        {"outside the footprint: to its edge", [](auto& p) { p.footprint = SquareAround(p.geo, 5.0); }, 12.0, 7.0f},
        {"footprint of two corners: to the position",
         [](auto& p) { p.footprint = {Offset(p.geo, 5.0, 5.0), Offset(p.geo, -5.0, -5.0)}; }, 12.0, 12.0f},
        {"terrain anchor required, no footprint", [](auto& p) { p.ar.requireTerrainAnchor = true; }, 12.0, Unknown},
        {"geospatial anchor required, no footprint", [](auto& p) { p.ar.requireGeospatialAnchor = true; }, 0.0,
         Unknown},
        {"anchor required, with footprint",
         [](auto& p) {
             // The anchor requirement alone would give Unknown. With a footprint the distance goes
             // to its edge: the user is 12 m north, the edge 5 m north, which leaves 7 m.
             p.ar.requireGeospatialAnchor = true;
             p.footprint = SquareAround(p.geo, 5.0);
         },
         12.0, 7.0f},
        {"AR switched off still measures", [](auto& p) { p.ar.enabled = false; }, 12.0, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::RoutePointDefinition point = PointNorth("p", 0.0, 20.0f);
        c.arrange(point);
        const Data::GeoPoint user = Offset(Origin, c.userNorthMeters);
        const float distance = Spawner::CalculateDistanceToPointMeters(&user, &point);
        if (c.expected == Unknown)
            EXPECT_EQ(distance, Unknown);
        else
            EXPECT_NEAR(distance, c.expected, 0.01f);
    }
}

TEST(SelectionDistance, NoUserOrNoPointHasNoDistance) {
    const Data::RoutePointDefinition point = PointNorth("p", 0.0, 20.0f);
    EXPECT_EQ(Spawner::CalculateDistanceToPointMeters(nullptr, &point), Unknown);
    EXPECT_EQ(Spawner::CalculateDistanceToPointMeters(&Origin, nullptr), Unknown);
    // The geofence test takes a null point too and answers false, so callers need no check of
    // their own.
    EXPECT_FALSE(Spawner::IsInsideVisibilityGeofence(&Origin, nullptr));
}

TEST(SelectionDistance, GeofenceUsesOnlyThePointsOwnRadiusPlusTheTolerance) {
    struct Case {
        const char* name;
        float radius;
        bool enabled;
        double userNorthMeters;
        bool inside;
    };
    // The middle cases enclose the tolerance: 9.5 mm beyond the radius is still inside, 10.5 mm is
    // not. The tolerance does not stand in for a missing radius, so with radius 0 even a user at
    // distance 0 is outside.
    const std::vector<Case> cases = {
        {"well inside", 30.0f, true, 10.0, true},
        {"radius + 0.0095 m", 30.0f, true, 30.0095, true},
        {"radius + 0.0105 m", 30.0f, true, 30.0105, false},
        {"radius + 0.02 m", 30.0f, true, 30.02, false},
        {"no radius of its own, standing on it", 0.0f, true, 0.0, false},
        {"negative radius", -5.0f, true, 0.0, false},
        {"AR switched off", 30.0f, false, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::RoutePointDefinition point = PointNorth("p", 0.0, c.radius);
        point.ar.enabled = c.enabled;
        const Data::GeoPoint user = Offset(Origin, c.userNorthMeters);
        EXPECT_EQ(Spawner::IsInsideVisibilityGeofence(&user, &point), c.inside);
    }
}

TEST(SelectionDistance, InsideTheFootprintIsInsideAnyPositiveRadius) {
    // The user stands 30 m north and 30 m west, about 42 m from the position but within the square
    // of half side 40 m. The distance is therefore 0, which fits even a radius of 0.5 m. Measured
    // to the position, the same user would be far outside.
    Data::RoutePointDefinition point = PointNorth("p", 0.0, 0.5f);
    point.footprint = SquareAround(point.geo, 40.0);
    point.ar.requireTerrainAnchor = true;
    const Data::GeoPoint user = Offset(Origin, 30.0, -30.0);
    EXPECT_TRUE(Spawner::IsInsideVisibilityGeofence(&user, &point));
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
