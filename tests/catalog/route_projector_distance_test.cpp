#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "catalog/geo_test_points.h"
#include "src/catalog/navigation_route_projector.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRouteProjector;

constexpr float NoDistance = std::numeric_limits<float>::max();
const GeoPoint Origin = GeoTest::Kremlin;

GeoPoint At(double east, double north, double up = 0.0) {
    return GeoTest::OffsetMeters(Origin, east, north, up);
}

TEST(RouteProjectorDistanceTest, HorizontalDistanceAgreesWithTheEllipsoid) {
    for (double meters : {1.0, 20.0, 350.0, 2500.0}) {
        for (double azimuth : {0.0, 60.0, 90.0, 170.0, 250.0, 300.0}) {
            SCOPED_TRACE(testing::Message() << meters << " m at " << azimuth);
            const GeoPoint to = GeoTest::GeodesicDestination(Origin, azimuth, meters);
            EXPECT_NEAR(NavigationRouteProjector::CalculateHorizontalDistanceMeters(Origin, to), meters,
                        GeoTest::OracleTolerance(meters));
        }
    }
}

TEST(RouteProjectorDistanceTest, HorizontalDistanceIgnoresAltitude) {
    EXPECT_NEAR(NavigationRouteProjector::CalculateHorizontalDistanceMeters(At(0, 0, 0), At(3, 4, 250)), 5.0f,
                1e-4f);
    EXPECT_EQ(NavigationRouteProjector::CalculateHorizontalDistanceMeters(At(0, 0, 0), At(0, 0, 30)), 0.0f);
}

struct PathCase {
    std::string name;
    GeoPoint point;
    std::vector<GeoPoint> path;
    float expected;
};

TEST(RouteProjectorDistanceTest, DistanceFromAPointToAPath) {
    // An L-shaped path: 100 m north, then 60 m east.
    const std::vector<GeoPoint> path = {At(0, 0), At(0, 100), At(60, 100)};
    const PathCase cases[] = {
        {"beside the first leg", At(-7, 40), path, 7.0f},
        {"inside the bend", At(10, 90), path, 10.0f},
        {"before the start", At(0, -12), path, 12.0f},
        {"beyond the end, diagonally", At(63, 104), path, 5.0f},
        {"on the path", At(30, 100), path, 0.0f},
        {"altitude does not count", At(-7, 40, 90), path, 7.0f},
        {"one-point path", At(3, 4), {At(0, 0)}, 5.0f},
        {"repeated points", At(5, 50), {At(0, 0), At(0, 0), At(0, 100), At(0, 100)}, 5.0f},
        {"only repeated points", At(3, 4), {At(0, 0), At(0, 0)}, 5.0f},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(c.point, c.path),
                    c.expected, 0.002f);
    }
    EXPECT_EQ(
        NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(Origin, std::vector<GeoPoint>{}),
        NoDistance);
}

TEST(RouteProjectorDistanceTest, DistanceToAPathAgreesWithTheEllipsoid) {
    // A straight geodesic leg running north-east, as long as legs of a walking
    // route get; the user stands off its middle at right angles, measured on
    // the ellipsoid. The plane keeps the east scale of the user's latitude, so
    // a long geodesic bows away from the straight plane segment (by about 7 cm
    // at the middle of a 1.5 km leg here, under 1 cm for this one).
    const GeoPoint start = Origin;
    const GeoPoint end = GeoTest::GeodesicDestination(start, 45.0, 400.0);
    const std::vector<GeoPoint> path = {start, end};
    const GeoPoint foot = GeoTest::GeodesicDestination(start, 45.0, 200.0);
    for (double offset : {2.0, 15.0, 120.0}) {
        for (double side : {135.0, 315.0}) {
            SCOPED_TRACE(testing::Message() << offset << " m at " << side);
            const GeoPoint user = GeoTest::GeodesicDestination(foot, side, offset);
            EXPECT_NEAR(NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(user, path), offset,
                        GeoTest::OracleTolerance(offset) + 0.01);
        }
    }
}

}  // namespace
