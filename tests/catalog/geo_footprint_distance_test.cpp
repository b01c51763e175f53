/*
 * Places a user at a fixed position, builds building outlines from metre offsets around it and
 * checks the distance from the user to each outline. Square builds on Footprint, so the expected
 * distances can be worked out on paper in a flat plane. Each call is judged twice, by its returned
 * flag and by the distance it writes, since a refusal must also overwrite the output. The last
 * test replaces the flat plane with positions and distances computed along the ellipsoid.
 */
#include "src/catalog/geo_footprint_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "catalog/geo_test_points.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Geo::GeoFootprintDistance;

// What a refusal leaves in the output: the largest finite float, which compares as farther than
// any real distance.
constexpr float NoDistance = std::numeric_limits<float>::max();
const GeoPoint User = GeoTest::Kremlin;

// Corners given in metres east and north of the user.
std::vector<GeoPoint> Footprint(std::initializer_list<std::pair<double, double>> corners) {
    // Corners keep the given order, and the first is not repeated at the end; the last side runs
    // back to it implicitly.
    std::vector<GeoPoint> out;
    for (const auto& [east, north] : corners) out.push_back(GeoTest::OffsetMeters(User, east, north));
    return out;
}

// A 20 m square whose centre is (cx, cy) metres from the user.
std::vector<GeoPoint> Square(double cx, double cy) {
    // Counter-clockwise from the south-west corner, with each side 10 m from the centre.
    // Square(-15, 0) thus has its east side at -5, which leaves the user 5 m to the east of it.
    return Footprint({{cx - 10, cy - 10}, {cx + 10, cy - 10}, {cx + 10, cy + 10}, {cx - 10, cy + 10}});
}

struct DistanceCase {
    std::string name;
    std::vector<GeoPoint> footprint;
    float expected;
};

TEST(GeoFootprintDistanceTest, MeasuresToThePolygon) {
    // The user is at (0, 0). For Square(-13, -14) the nearest corner is (-3, -4), hence 5 m. A gap
    // of 5 mm counts as touching and gives zero, while 2 cm is measured as it is. In the notch of
    // the L the nearest sides lie at -4 both ways, hence 4 m. The thin triangle has 0.0005 square
    // metres, just enough area to be accepted.
    const DistanceCase cases[] = {
        {"user at the centre", Square(0, 0), 0.0f},
        {"user inside, off centre", Square(7, -6), 0.0f},
        {"5 m east of the east side", Square(-15, 0), 5.0f},
        {"5 m south of the south side", Square(0, 15), 5.0f},
        {"diagonal from a corner", Square(-13, -14), 5.0f},
        {"on a corner", Square(10, 10), 0.0f},
        {"on an edge", Square(10, 3), 0.0f},
        {"5 mm outside an edge", Square(-10.005, 0), 0.0f},
        {"2 cm outside an edge", Square(-10.02, 0), 0.02f},
        {"far away", Square(0, 1010), 1000.0f},
        {"clockwise ring", Footprint({{-15, -10}, {-15, 10}, {-5, 10}, {-5, -10}}), 5.0f},
        // An L shape: the user in its notch is outside it, in its arm inside it.
        {"in the notch of an L", Footprint({{-10, -10}, {10, -10}, {10, -4}, {-4, -4}, {-4, 10}, {-10, 10}}),
         4.0f},
        {"in the arm of an L", Footprint({{-2, -2}, {20, -2}, {20, 2}, {2, 2}, {2, 20}, {-2, 20}}), 0.0f},
        {"a thin but real triangle", Footprint({{3, 0}, {4, 0}, {3.5, 0.001}}), 3.0f},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no distance can have, so an output left unwritten fails even where
        // zero is expected.
        float d = -1.0f;
        ASSERT_TRUE(GeoFootprintDistance::TryCalculateMeters(User, c.footprint, d));
        // The tolerance is 1 mm plus a millionth of the distance, which makes 2 mm at 1000 m.
        EXPECT_NEAR(d, c.expected, 0.001f + 1e-6f * c.expected);
    }
}

TEST(GeoFootprintDistanceTest, RepeatedCornersAreMerged) {
    // The east side is at -5 and runs from -8 to 12 northwards, so it passes the user at 5 m.
    const std::vector<GeoPoint> open = Square(-15, 2);
    float expected = 0.0f;
    ASSERT_TRUE(GeoFootprintDistance::TryCalculateMeters(User, open, expected));

    std::vector<GeoPoint> closed = open;
    closed.push_back(open.front());
    std::vector<GeoPoint> duplicated = {open[0], open[1], open[1], open[2], open[3]};
    // The extra corner is 4 mm from its neighbour. Whichever of the two survives the merge, the
    // outline moves by at most that much, which the 5 mm tolerance below allows.
    std::vector<GeoPoint> nearlyDuplicated = {open[0], open[1], GeoTest::OffsetMeters(open[1], 0.004, 0.0),
                                              open[2], open[3]};
    for (const auto& footprint : {closed, duplicated, nearlyDuplicated}) {
        float d = -1.0f;
        ASSERT_TRUE(GeoFootprintDistance::TryCalculateMeters(User, footprint, d));
        EXPECT_NEAR(d, expected, 0.005f);
    }
}

struct RefusalCase {
    std::string name;
    GeoPoint user;
    std::vector<GeoPoint> footprint;
};

TEST(GeoFootprintDistanceTest, RefusesWhatIsNotASimplePolygonWithArea) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each of these starts as a valid square around the user and has one coordinate spoiled, so
    // nothing else can cause the refusal.
    std::vector<GeoPoint> badLatitude = Square(0, 0);
    badLatitude[2].latitude = 90.5;
    std::vector<GeoPoint> badLongitude = Square(0, 0);
    badLongitude[1].longitude = nan;
    std::vector<GeoPoint> infiniteCorner = Square(0, 0);
    infiniteCorner[3].latitude = inf;

    // Corners within 1 cm count as one, so three or four entries may leave only two. The sliver
    // has 0.00005 square metres, half the limit. The halves of the bow-tie cancel to a signed area
    // of zero, but the outline that touches its own edge still encloses 200 square metres, so an
    // area check alone would not refuse it.
    const RefusalCase cases[] = {
        {"empty", User, {}},
        {"two corners", User, Footprint({{0, 0}, {10, 0}})},
        {"three entries, two within 1 cm, consecutive", User, Footprint({{0, 0}, {10, 0}, {10.006, 0.0}})},
        {"three entries, two within 1 cm, apart", User, Footprint({{0, 0}, {10, 0}, {0.005, 0.005}})},
        {"four entries, two distinct corners", User, Footprint({{0, 0}, {10, 0}, {0.005, 0}, {10, 0.005}})},
        {"collinear corners", User, Footprint({{0, 0}, {5, 5}, {10, 10}, {20, 20}})},
        {"area below a ten-thousandth of a square metre", User, Footprint({{0, 0}, {1, 0}, {0.5, 0.0001}})},
        {"bow-tie", User, Footprint({{-10, -10}, {10, 10}, {10, -10}, {-10, 10}})},
        {"corner touching a far edge", User,
         Footprint({{-10, -10}, {10, -10}, {10, 10}, {0, -10}, {-10, 10}})},
        {"corner latitude 90.5", User, badLatitude},
        {"corner longitude NaN", User, badLongitude},
        {"corner latitude infinite", User, infiniteCorner},
        {"user latitude beyond the pole", GeoPoint{91.0, 49.0, 0.0}, Square(0, 0)},
        {"user longitude beyond 180", GeoPoint{55.0, 180.5, 0.0}, Square(0, 0)},
        {"user longitude NaN", GeoPoint{55.0, nan, 0.0}, Square(0, 0)},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        float d = 12.0f;  // a stale value from an earlier call must not survive
        EXPECT_FALSE(GeoFootprintDistance::TryCalculateMeters(c.user, c.footprint, d));
        EXPECT_EQ(d, NoDistance);
    }
}

// The user stands on the equator at exactly 180 degrees, and two corners share that longitude. The
// nearest is 0.0001 degrees north, and at 111.32 km per degree that is 11.13 m.
TEST(GeoFootprintDistanceTest, BoundsOfTheGlobeAreValidPositions) {
    // Latitude and longitude bounds are included.
    const GeoPoint edgeUser{0.0, 180.0, 0.0};
    const std::vector<GeoPoint> footprint = {
        {0.0001, 179.9999, 0.0}, {0.0001, 180.0, 0.0}, {0.0002, 180.0, 0.0}, {0.0002, 179.9999, 0.0}};
    float d = 0.0f;
    ASSERT_TRUE(GeoFootprintDistance::TryCalculateMeters(edgeUser, footprint, d));
    EXPECT_NEAR(d, 11.13f, 0.01f);
}

TEST(GeoFootprintDistanceTest, DistanceAgreesWithTheEllipsoid) {
    // A building of the Kremlin; the user walks away from its east side due
    // east, and from its north-east corner due north-east.
    const GeoPoint centre = GeoTest::Kremlin;
    const std::vector<GeoPoint> footprint = {
        GeoTest::OffsetMeters(centre, -30, -20), GeoTest::OffsetMeters(centre, 30, -20),
        GeoTest::OffsetMeters(centre, 30, 20), GeoTest::OffsetMeters(centre, -30, 20)};
    const GeoPoint eastMiddle = GeoTest::OffsetMeters(centre, 30, 0);
    const GeoPoint northEast = footprint[2];
    // Walking due east from the middle of the east side, or north-east from the corner, keeps the
    // starting point the nearest point of the outline. The distance to the outline must therefore
    // equal the geodesic back to that start, at every length.
    for (double meters : {0.5, 3.0, 25.0, 140.0, 900.0}) {
        for (const auto& [from, azimuth] : {std::pair{eastMiddle, 90.0}, std::pair{northEast, 45.0}}) {
            SCOPED_TRACE(testing::Message() << meters << " m at " << azimuth);
            const GeoPoint user = GeoTest::GeodesicDestination(from, azimuth, meters);
            float d = 0.0f;
            ASSERT_TRUE(GeoFootprintDistance::TryCalculateMeters(user, footprint, d));
            EXPECT_NEAR(d, GeoTest::GeodesicMeters(user, from), GeoTest::OracleTolerance(meters));
        }
    }
}

}  // namespace
