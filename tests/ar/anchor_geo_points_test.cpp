/*
 * Checks which geographic position a route point's anchor is placed at, with two case tables whose
 * rows each build a fresh point. The first table calls a static function that chooses between the
 * point's own position and its custom one, so it needs no spawner. The second sets two fields of a
 * spawner shared by its rows and passes a camera pose, to see when the camera's altitude replaces
 * the point's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ar/selection_points.h"

namespace Pexor::Features::AR::Testing {
namespace {

class AnchorGeoPoints : public SpawnerScene {};

TEST_F(AnchorGeoPoints, AnchorPositionIsTheCustomAnchorGeoOnlyWhenAskedFor) {
    const Data::GeoPoint custom{55.7, 49.2, 71.5};
    struct Case {
        const char* name;
        bool useCustom;
        Data::GeoPoint anchorGeo;
        bool expectCustom;
    };
    const std::vector<Case> cases = {
        {"own position", false, custom, false},
        {"custom anchor position", true, custom, true},
        // A catalogue entry without anchorGeo reads as the record's default.
        {"custom asked for, none given", true, Data::GeoPoint{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::RoutePointDefinition point = PointNorth("p", 10.0, 20.0f);
        point.ar.useCustomAnchorGeo = c.useCustom;
        point.ar.anchorGeo = c.anchorGeo;
        // A row that asks for a custom position but leaves it at the default must fall back to the
        // point's own position, not to the default coordinates.
        const Data::GeoPoint expected = c.expectCustom ? custom : point.geo;
        const Data::GeoPoint got = GeospatialRouteSpawner::GetAnchorGeoPoint(point);
        EXPECT_EQ(got.latitude, expected.latitude);
        EXPECT_EQ(got.longitude, expected.longitude);
        EXPECT_EQ(got.altitude, expected.altitude);
    }
}

TEST_F(AnchorGeoPoints, GroundPointsTakeTheCameraAltitudeLessThePhoneHeight) {
    AddSpawner();
    Engine::XR::GeospatialPose camera;
    camera.altitude = 70.0;

    struct Case {
        const char* name;
        bool ground;
        bool cameraAltitude;
        float terrainOffset;
        double expectedAltitude;
    };
    // With the camera at 70 m, the first row gives 70 - 1.45 = 68.55 m and the second adds 0.75
    // for 69.30 m. In the last two rows the offset must have no effect, so the point keeps its own
    // 60 m.
    const std::vector<Case> cases = {
        {"ground point", true, true, 0.0f, 70.0 - 1.45},
        {"ground point, terrain offset", true, true, 0.75f, 70.0 - 1.45 + 0.75},
        {"ground point, camera altitude off", true, false, 0.75f, 60.0},
        {"not a ground point", false, true, 0.75f, 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::RoutePointDefinition point = PointNorth("p", 10.0, 20.0f);
        point.ar.useGroundAnchor = c.ground;
        // Both fields are set in every row because the spawner keeps its values from one row to
        // the next.
        spawner->fallbackToCameraAltitudeForGroundPoints = c.cameraAltitude;
        spawner->terrainAnchorAltitudeOffsetMeters = c.terrainOffset;
        const Data::GeoPoint got = spawner->GetFallbackAnchorGeoPoint(point, camera);
        EXPECT_NEAR(got.altitude, c.expectedAltitude, 1e-6);
        EXPECT_EQ(got.latitude, point.geo.latitude);
        EXPECT_EQ(point.geo.altitude, 60.0);  // the catalogue's record is never changed
    }
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
