/*
 * Checks the conversion of a geographic position to local metres around an origin, where x is
 * east, y is up and z is north. Single-axis offsets pin the signs and scales, and a separate test
 * fixes where the east scale is taken. The last test compares length and bearing with points
 * placed along the ellipsoid.
 */
#include "src/catalog/geo_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalog/geo_test_points.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Geo::GeoProjection;

// Exact equality is right here, since equal coordinates subtract to exactly zero.
TEST(GeoProjectionTest, OriginProjectsToZero) {
    const GeoPoint origin{55.79, 49.12, 87.5};
    const Engine::Vector3 v = GeoProjection::ToLocalPosition(origin, origin);
    EXPECT_EQ(v, Engine::Vector3(0.0f, 0.0f, 0.0f));
}

struct AxisCase {
    const char* name;
    GeoPoint point;
    Engine::Vector3 expected;
};

TEST(GeoProjectionTest, AxesAreEastUpNorth) {
    const GeoPoint origin{55.79, 49.12, 100.0};
    // One thousandth of a degree is 111.32 m of latitude, and cos(55.79) of
    // that in longitude.
    const AxisCase cases[] = {
        {"north", {55.791, 49.12, 100.0}, {0.0f, 0.0f, 111.3195f}},
        {"south", {55.789, 49.12, 100.0}, {0.0f, 0.0f, -111.3195f}},
        {"east", {55.79, 49.121, 100.0}, {62.5869f, 0.0f, 0.0f}},
        {"west", {55.79, 49.119, 100.0}, {-62.5869f, 0.0f, 0.0f}},
        {"up", {55.79, 49.12, 142.25}, {0.0f, 42.25f, 0.0f}},
        {"down", {55.79, 49.12, 90.0}, {0.0f, -10.0f, 0.0f}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Engine::Vector3 v = GeoProjection::ToLocalPosition(c.point, origin);
        EXPECT_NEAR(v.x, c.expected.x, 0.001);
        // Height is a plain difference, 142.25 - 100 = 42.25, so it is held ten times tighter than
        // the horizontal axes.
        EXPECT_NEAR(v.y, c.expected.y, 0.0001);
        EXPECT_NEAR(v.z, c.expected.z, 0.001);
    }
}

TEST(GeoProjectionTest, EastScaleUsesTheOriginLatitude) {
    // The cosine is taken at the origin, not at the point: the same longitude
    // step measures the same east offset whatever the point's latitude.
    const GeoPoint origin{55.79, 49.12, 0.0};
    const float eastSameLatitude = GeoProjection::ToLocalPosition({55.79, 49.13, 0.0}, origin).x;
    const float eastFurtherNorth = GeoProjection::ToLocalPosition({55.80, 49.13, 0.0}, origin).x;
    // The step is about 626 m east. A cosine taken at 55.80 would shorten it by some 0.16 m, so
    // exact equality tells the two apart.
    EXPECT_EQ(eastSameLatitude, eastFurtherNorth);
}

TEST(GeoProjectionTest, AgreesWithTheEllipsoidWithinAFewKilometres) {
    const GeoPoint origin = GeoTest::Kremlin;
    for (double meters : {5.0, 50.0, 500.0, 3000.0}) {
        for (double azimuth : {0.0, 37.0, 90.0, 145.0, 180.0, 233.0, 270.0, 321.0}) {
            SCOPED_TRACE(testing::Message() << meters << " m at " << azimuth << " deg");
            const GeoPoint p = GeoTest::GeodesicDestination(origin, azimuth, meters);
            const Engine::Vector3 v = GeoProjection::ToLocalPosition(p, origin);
            EXPECT_NEAR(std::hypot(v.x, v.z), meters, GeoTest::OracleTolerance(meters));
            // With east as the first argument and north as the second, atan2 gives the angle
            // clockwise from north: due east is 90. Western directions come out negative, so -90
            // becomes 270 below.
            double bearing = std::atan2(v.x, v.z) * 180.0 / 3.14159265358979323846;
            if (bearing < 0) bearing += 360.0;
            double off = std::fabs(bearing - azimuth);
            // Takes the shorter way round the circle: a bearing of 359.9 against an azimuth of 0
            // is 0.1 degrees off, not 359.9.
            if (off > 180.0) off = 360.0 - off;
            EXPECT_LT(off, 0.2);
        }
    }
}

}  // namespace
