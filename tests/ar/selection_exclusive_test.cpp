/*
 * Checks the choice of the single point shown on a route with exclusive AR content. The first
 * tests call the stateless selector, which gets the current id and the hysteresis as arguments.
 * The last one goes through a spawner, which remembers its choice between calls and hands it back
 * to the selection. A candidate must first contain the user in its own geofence; only then do
 * distance, hysteresis and id decide.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "src/ar/nearby_ar_point_selector.h"
#include "tests/ar/selection_points.h"

namespace Pexor::Features::AR::Testing {
namespace {

std::string Selected(const Data::RouteRef& route, double userNorthMeters, const std::string& current,
                     float hysteresis = 8.0f) {
    const Data::GeoPoint user = Offset(Origin, userNorthMeters);
    const Data::PointRef point = NearbyArPointSelector::SelectExclusive(route, &user, current, hysteresis);
    return point ? point->id : "<none>";
}

TEST(ExclusiveSelection, PicksTheNearestInsideItsGeofenceWithSwitchHysteresis) {
    // a at the origin, b 20 m north, both with a 30 m geofence.
    const auto route = RouteOf({PointNorth("b", 20.0, 30.0f), PointNorth("a", 0.0, 30.0f)});
    // A comparison with NaN is false, so an unchecked NaN hysteresis could decide the switch by
    // accident; the table expects it to act as 0.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        const char* name;
        double userNorthMeters;
        std::string current;
        float hysteresis;
        std::string expected;
    };
    // At 13.995 m north, a is 13.995 m away and b 6.005 m: b leads by 7.99 m, less than the
    // hysteresis of 8, and a stays. At 14.005 m the lead is 8.01 m and b takes over. The route
    // lists b before a, so a winning the first tie shows that the id decides and not the list
    // order. At -15 m, b is 35 m away and drops out although it is current.
    const std::vector<Case> cases = {
        {"equal distances, no current: first id", 10.0, "", 8.0f, "a"},
        {"nearest, no current", 15.0, "", 8.0f, "b"},
        {"current 7.99 m farther: kept", 13.995, "a", 8.0f, "a"},
        {"current 8.01 m farther: replaced", 14.005, "a", 8.0f, "b"},
        {"current is the best", 2.0, "a", 8.0f, "a"},
        {"unknown current id", 2.0, "gone", 8.0f, "a"},
        {"hysteresis 0 keeps a tie", 10.0, "b", 0.0f, "b"},
        {"NaN hysteresis counts as 0", 10.0, "b", NaN, "b"},
        {"negative hysteresis counts as 0", 10.0, "b", -3.0f, "b"},
        {"only one inside its geofence", -15.0, "b", 8.0f, "a"},
        {"nobody inside", 60.0, "a", 8.0f, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Selected(route, c.userNorthMeters, c.current, c.hysteresis), c.expected);
    }
}

TEST(ExclusiveSelection, CurrentOutsideItsGeofenceIsReplacedWhateverTheDistances) {
    // The current point is the nearer one, but the user stands outside its 3 m geofence.
    const auto route = RouteOf({PointNorth("near", 0.0, 3.0f), PointNorth("far", 20.0, 30.0f)});
    // near is 4 m away with a radius of 3, far is 16 m away with a radius of 30. Hysteresis
    // protects the current point only while the user is inside its geofence.
    EXPECT_EQ(Selected(route, 4.0, "near"), "far");
}

TEST(ExclusiveSelection, PointsWithoutOwnRadiusOrDistanceAreNeverChosen) {
    Data::RoutePointDefinition strict = PointNorth("strict", 0.0, 30.0f);
    strict.ar.requireTerrainAnchor = true;  // no footprint: no distance
    Data::RoutePointDefinition off = PointNorth("off", 0.0, 30.0f);
    off.ar.enabled = false;
    // The user stands on all three points, so distance cannot rule them out; each fails for its
    // own reason: no radius, no distance, AR switched off.
    const auto route = RouteOf({PointNorth("unset", 0.0, 0.0f), strict, off});
    EXPECT_EQ(Selected(route, 0.0, ""), "<none>");

    const Data::GeoPoint user = Origin;
    EXPECT_EQ(NearbyArPointSelector::SelectExclusive(nullptr, &user, "", 8.0f), nullptr);
    EXPECT_EQ(NearbyArPointSelector::SelectExclusive(route, nullptr, "", 8.0f), nullptr);
}

class ExclusiveSpawnerSelection : public SpawnerScene {};

TEST_F(ExclusiveSpawnerSelection, KeepsItsChoiceFromCallToCallAndReportsItsDistance) {
    AddSpawner();
    const auto route = RouteOf({PointNorth("a", 0.0, 30.0f), PointNorth("b", 20.0, 30.0f)}, true);

    // No current id is passed here: what carries over from one call to the next is the spawner's
    // own state, so the order of the calls below matters.
    auto select = [&](double north) {
        return IdsOf(spawner->SelectPointsToSpawn(route, Offset(Origin, north)));
    };
    EXPECT_EQ(select(5.0), std::vector<std::string>{"a"});
    EXPECT_NEAR(spawner->LastNearestPointDistanceMeters(), 5.0f, 0.01f);
    // b is now 6 m nearer: a stays, and its own distance is reported.
    EXPECT_EQ(select(13.0), std::vector<std::string>{"a"});
    EXPECT_NEAR(spawner->LastNearestPointDistanceMeters(), 13.0f, 0.01f);
    // At 15 m north, a is 15 m away and b 5 m. The lead of 10 m exceeds the hysteresis, where the
    // 6 m of the step before did not.
    EXPECT_EQ(select(15.0), std::vector<std::string>{"b"});
    // b is the current choice now: a tie no longer moves it back.
    EXPECT_EQ(select(10.0), std::vector<std::string>{"b"});

    // At 90 m north, a is 90 m and b 70 m away, both beyond their 30 m radius.
    EXPECT_TRUE(spawner->SelectPointsToSpawn(route, Offset(Origin, 90.0)).empty());
    EXPECT_EQ(spawner->LastNearestPointDistanceMeters(), GeospatialRouteSpawner::UnknownDistance);
    // The choice was forgotten: a tie goes to the first id again.
    EXPECT_EQ(select(10.0), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
