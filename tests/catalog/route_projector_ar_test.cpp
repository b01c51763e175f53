/*
 * Places geographic paths in the AR world and in a camera's own space, and measures how far a
 * camera is from a path. The fixture ties the world's zero point to Origin and lays its path out
 * in metres from there, so expected vectors can be worked out by hand: x is east, y up and z
 * north. The earth manager used here notes each request before the base class converts it, which
 * lets a test check what was asked as well as what came back. The main camera is shared state, so
 * it is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "catalog/geo_test_points.h"
#include "engine/core/game_object.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/main_camera.h"
#include "src/catalog/geo_projection.h"
#include "src/catalog/navigation_route_projector.h"

namespace {

using Engine::Vector3;
using Engine::XR::AREarthManager;
using Engine::XR::GeospatialPose;
using Pexor::Data::GeoPoint;
using Pexor::Features::Geo::GeoProjection;
using Pexor::Features::Navigation::NavigationRouteProjector;

// Returned when there is nothing to measure: no manager, a destroyed one or a path without points.
// It is compared exactly.
constexpr float NoDistance = std::numeric_limits<float>::max();
// Its altitude of 60 m is the zero of world height, so an altitude of 58.5 comes out as y = -1.5.
const GeoPoint Origin{55.7988, 49.1056, 60.0};

// Records what it is asked to convert.
class RecordingEarthManager : public AREarthManager {
public:
    // Mutable because Convert is const and still has to add to it.
    mutable std::vector<GeospatialPose> requests;
    Engine::Pose Convert(const GeospatialPose& pose) const override {
        requests.push_back(pose);
        return AREarthManager::Convert(pose);
    }
};

// The default of 2 mm leaves room for the way from metres to degrees and back in float. Where two
// projector results are compared with each other, a tighter tolerance is passed.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.002f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RouteProjectorArTest : public testing::Test {
protected:
    void SetUp() override {
        GeospatialPose origin;
        origin.latitude = Origin.latitude;
        origin.longitude = Origin.longitude;
        origin.altitude = Origin.altitude;
        earth = Engine::GameObject::Create("AR Session")->AddComponent<RecordingEarthManager>();
        earth->SetWorldOrigin(origin);
        Engine::XR::MainCamera::SetTransform(nullptr);
    }
    void TearDown() override { Engine::XR::MainCamera::SetTransform(nullptr); }

    GeoPoint At(double east, double north, double up = 0.0) {
        return GeoTest::OffsetMeters(Origin, east, north, up);
    }

    // Belongs to its game object, not to the fixture; one test destroys that object, and the
    // pointer must not be used afterwards.
    RecordingEarthManager* earth = nullptr;
    // Built before SetUp runs, which works because At needs only the constant Origin. The path
    // goes 20 m east along north = 10, then 15 m south.
    const std::vector<GeoPoint> path = {At(0, 10), At(20, 10, 35), At(20, -5)};
};

TEST_F(RouteProjectorArTest, WorldPositionsAreEastUpNorthAtTheGivenAltitude) {
    const std::vector<Vector3> world = NavigationRouteProjector::ProjectToMaeloWorld(path, earth, 58.5);
    ASSERT_EQ(world.size(), 3u);
    // The points' own altitudes (35 m up for the second) are not used.
    ExpectNear(world[0], {0, -1.5f, 10});
    ExpectNear(world[1], {20, -1.5f, 10});
    ExpectNear(world[2], {20, -1.5f, -5});
    // A second opinion: the same points, moved to the same altitude, must land in the same place
    // through the plain geographic projection, which does not use the manager.
    for (std::size_t i = 0; i < path.size(); ++i) {
        GeoPoint level = path[i];
        level.altitude = 58.5;
        ExpectNear(world[i], GeoProjection::ToLocalPosition(level, Origin));
    }

    // One request for each point, in path order. The coordinates are passed on unrounded, and the
    // fields other than the position keep their neutral values.
    ASSERT_EQ(earth->requests.size(), 3u);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const GeospatialPose& asked = earth->requests[i];
        EXPECT_EQ(asked.latitude, path[i].latitude);
        EXPECT_EQ(asked.longitude, path[i].longitude);
        EXPECT_EQ(asked.altitude, 58.5);
        EXPECT_EQ(asked.eunRotation, Engine::QuaternionIdentity);
        EXPECT_EQ(asked.horizontalAccuracy, 0.0);
        EXPECT_EQ(asked.verticalAccuracy, 0.0);
        EXPECT_EQ(asked.heading, 0.0);
    }
}

TEST_F(RouteProjectorArTest, NoEarthManagerGivesNothing) {
    EXPECT_TRUE(NavigationRouteProjector::ProjectToMaeloWorld(path, nullptr, 0.0).empty());
    EXPECT_TRUE(NavigationRouteProjector::ProjectToCameraLocal(path, nullptr, 0.0, nullptr).empty());
    EXPECT_EQ(NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(path, nullptr, 0.0, nullptr),
              NoDistance);

    // A destroyed manager counts as missing, also through a handle kept from before.
    const Engine::Ref<AREarthManager> kept(earth);
    // `kept` was made while the manager was alive, so it is not null by construction; the
    // projector has to notice that its target is gone.
    Engine::Object::DestroyImmediate(earth->gameObject());
    EXPECT_TRUE(NavigationRouteProjector::ProjectToMaeloWorld(path, kept, 0.0).empty());
    EXPECT_EQ(NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(path, kept, 0.0, nullptr),
              NoDistance);
}

TEST_F(RouteProjectorArTest, CameraLocalUsesTheReferenceThenTheMainCamera) {
    // A camera 1.5 m above the origin, looking east (yaw +90): north is to its
    // left, east ahead of it.
    Engine::Transform* camera = Engine::GameObject::Create("Camera")->transform();
    camera->localPosition = {0, 1.5f, 0};
    camera->localRotation = Engine::Euler(0, 90, 0);

    const std::vector<Vector3> viaReference =
        NavigationRouteProjector::ProjectToCameraLocal(path, earth, Origin.altitude, camera);
    ASSERT_EQ(viaReference.size(), 3u);
    // Facing east, the camera has south on its right. The first point, 10 m north, is therefore at
    // x = -10 with nothing ahead, the second is also 20 m ahead, and the third, 5 m south, is at x
    // = 5. The camera's height of 1.5 m gives y = -1.5.
    ExpectNear(viaReference[0], {-10, -1.5f, 0});
    ExpectNear(viaReference[1], {-10, -1.5f, 20});
    ExpectNear(viaReference[2], {5, -1.5f, 20});

    // Without a reference: the world positions, until a main camera exists.
    const std::vector<Vector3> world =
        NavigationRouteProjector::ProjectToMaeloWorld(path, earth, Origin.altitude);
    const std::vector<Vector3> noCamera =
        NavigationRouteProjector::ProjectToCameraLocal(path, earth, Origin.altitude, nullptr);
    ASSERT_EQ(noCamera.size(), 3u);
    // Exact equality, as without any camera the positions are to be passed through with no
    // transform applied.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(noCamera[i], world[i]);

    // The same camera, now found as the main camera and not passed in, must give the same result.
    Engine::XR::MainCamera::SetTransform(camera);
    const std::vector<Vector3> viaMainCamera =
        NavigationRouteProjector::ProjectToCameraLocal(path, earth, Origin.altitude, nullptr);
    ASSERT_EQ(viaMainCamera.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) ExpectNear(viaMainCamera[i], viaReference[i], 1e-5f);
}

TEST_F(RouteProjectorArTest, CameraLocalIncludesParentsAndScale) {
    Engine::GameObject* rig = Engine::GameObject::Create("Rig");
    rig->transform()->localPosition = {20, 0, 0};
    rig->transform()->localScale = {2, 2, 2};
    // The camera itself has no offset or scale, so what the test sees comes from the rig alone.
    Engine::GameObject* camera = Engine::GameObject::Create("Camera", rig);

    const std::vector<Vector3> local = NavigationRouteProjector::ProjectToCameraLocal(
        path, earth, Origin.altitude + 4.0, camera->transform());
    ASSERT_EQ(local.size(), 3u);
    // The world position (0, 4, 10) less the rig's (20, 0, 0) is (-20, 4, 10), and halving it for
    // the scale of 2 gives (-10, 2, 5).
    ExpectNear(local[0], {-10, 2, 5});
    ExpectNear(local[1], {0, 2, 5});
    ExpectNear(local[2], {0, 2, -2.5f});
}

TEST_F(RouteProjectorArTest, DistanceFromTheCameraToThePath) {
    Engine::Transform* camera = Engine::GameObject::Create("Camera")->transform();
    camera->localPosition = {3, 1.6f, 2};
    // Turning the camera must not change a distance. The second leg, at east = 20, is 17 m away
    // and loses to the first.
    camera->localRotation = Engine::Euler(0, 37, 0);

    // Nearest to the camera is the first leg (north = 10), 8 m away; height
    // does not count.
    EXPECT_NEAR(NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(
                    path, earth, Origin.altitude - 30.0, camera),
                8.0f, 0.002f);
    // One point: straight to it, on the ground plane.
    const std::vector<GeoPoint> single = {At(7, 5)};
    // The point is 4 m east and 3 m north of the camera, which gives 5 m. Counting the camera's
    // height of 1.6 m would give about 5.25 m and fail.
    EXPECT_NEAR(NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(single, earth,
                                                                                  Origin.altitude, camera),
                5.0f, 0.002f);
    EXPECT_EQ(NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(
                  std::vector<GeoPoint>{}, earth, Origin.altitude, camera),
              NoDistance);
}

}  // namespace
