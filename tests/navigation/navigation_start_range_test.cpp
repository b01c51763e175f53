/*
 * Tests the range check, the coordinate check and the nearest-distance search of
 * NavigationStartRange, which together decide whether a user is close enough to a route. RouteAt
 * builds a route from bare positions, so the distance tests state only coordinates. The search
 * reports success as a bool and the distance through an out parameter, and expected distances are
 * arc angles times a sphere radius of 6371008.8 m.
 */
#include "src/navigation/navigation_start_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Pexor::Features::Navigation {
namespace {

using Data::GeoPoint;

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Ids follow the index, so three positions give p0, p1 and p2; the other point fields keep their
// defaults.
Data::RouteDefinition RouteAt(std::vector<GeoPoint> positions) {
    Data::RouteDefinition route;
    route.id = "route";
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Data::RoutePointDefinition point;
        point.id = "p" + std::to_string(i);
        point.geo = positions[i];
        route.points.push_back(point);
    }
    return route;
}

TEST(NavigationStartRangeTest, WithinRangeIsZeroToOneHundredKilometresInclusive) {
    struct Case {
        double distance;
        bool expected;
    };
    // nextafter gives the closest double below zero, so even a tiny tolerance at the lower bound
    // fails. NaN is false in every ordered comparison, so a check that only rejects values below 0
    // or above the limit would let it through.
    const std::vector<Case> cases = {
        {0.0, true},   {100000.0, true}, {100000.001, false}, {std::nextafter(0.0, -1.0), false},
        {-1.0, false}, {Nan, false},     {Inf, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigationStartRange::IsWithinRange(c.distance), c.expected) << c.distance;
}

TEST(NavigationStartRangeTest, ValidPositionTable) {
    struct Case {
        GeoPoint point;
        bool expected;
    };
    // The limits themselves are valid. The last row shows that the third coordinate is not judged,
    // since NaN there still passes.
    const std::vector<Case> cases = {
        {{0, 0, 0}, true},           {{90, 180, 0}, true},         {{-90, -180, 0}, true},
        {{90.0000001, 0, 0}, false}, {{0, -180.000001, 0}, false}, {{Nan, 0, 0}, false},
        {{0, Inf, 0}, false},        {{0, 0, Nan}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NavigationStartRange::IsValid(&c.point), c.expected)
            << c.point.latitude << ", " << c.point.longitude;
    }
    EXPECT_FALSE(NavigationStartRange::IsValid(nullptr));
}

TEST(NavigationStartRangeTest, NearestDistanceIsTheHaversineToTheClosestValidPoint) {
    // One degree of latitude on the mean-radius sphere, and a point past the pole that does not count.
    const auto route = RouteAt({{57.0, 49.0, 0}, {95.0, 49.0, 0}, {55.5, 49.0, 0}, {Nan, 49.0, 0}});
    // The valid points are 2.5 degrees and 1 degree away, so the third point wins with about
    // 111195 m. Stopping at the first valid point would give 2.5 times that.
    const GeoPoint user{54.5, 49.0, 0};
    double distance = 0;
    ASSERT_TRUE(NavigationStartRange::TryGetNearestDistanceMeters(&route, &user, distance));
    EXPECT_NEAR(distance, 6371008.8 * 0.017453292519943295, 1e-6);

    // Across the antimeridian the great circle is short.
    const auto east = RouteAt({{0.0, 179.9, 0}});
    // Subtracting the longitudes gives 359.8 degrees, but the way round is 0.2 degrees, about
    // 22239 m.
    const GeoPoint west{0.0, -179.9, 0};
    ASSERT_TRUE(NavigationStartRange::TryGetNearestDistanceMeters(&east, &west, distance));
    EXPECT_NEAR(distance, 6371008.8 * 0.2 * 0.017453292519943295, 1e-6);
}

TEST(NavigationStartRangeTest, NoDistanceWithoutAValidUserOrPoint) {
    const auto valid = RouteAt({{55.8, 49.1, 0}});
    const auto invalid = RouteAt({{91.0, 49.1, 0}, {55.8, 181.0, 0}});
    const auto empty = RouteAt({});
    const GeoPoint user{55.79, 49.1, 0};
    const GeoPoint pastThePole{91.0, 49.1, 0};
    double distance = 0;

    // The out value starts at 0 and must become infinity on failure, which the range check also
    // rejects; a leftover 0 would read as standing on the route.
    EXPECT_FALSE(NavigationStartRange::TryGetNearestDistanceMeters(&valid, &pastThePole, distance));
    EXPECT_EQ(distance, Inf);
    EXPECT_FALSE(NavigationStartRange::TryGetNearestDistanceMeters(&invalid, &user, distance));
    EXPECT_FALSE(NavigationStartRange::TryGetNearestDistanceMeters(&empty, &user, distance));
    EXPECT_FALSE(NavigationStartRange::TryGetNearestDistanceMeters(nullptr, &user, distance));
    EXPECT_FALSE(NavigationStartRange::TryGetNearestDistanceMeters(&valid, nullptr, distance));
    EXPECT_TRUE(NavigationStartRange::TryGetNearestDistanceMeters(&valid, &user, distance));
}

}  // namespace
}  // namespace Pexor::Features::Navigation
