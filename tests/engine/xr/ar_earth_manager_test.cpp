/*
 * Tests the conversion between geospatial poses and world poses, and the state the earth manager
 * holds. The conversion tests set a world origin first and measure poses against it in metres;
 * with an unturned origin x is east, y is up and z is north. The state tests push values in
 * through the setters and read them straight back, with no frame step in between. One further test
 * covers the transform registered as the main camera and what is read after its object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/main_camera.h"

namespace {

using Engine::Vector3;
using Engine::XR::AREarthManager;
using Engine::XR::EarthState;
using Engine::XR::GeospatialPose;
using Engine::XR::TrackingState;

// Fills only position and rotation. Heading and accuracy keep their defaults, so a test that
// compares them has to set them on the result.
GeospatialPose At(double latitude, double longitude, double altitude,
                  Engine::Quaternion rotation = Engine::QuaternionIdentity) {
    GeospatialPose pose;
    pose.latitude = latitude;
    pose.longitude = longitude;
    pose.altitude = altitude;
    pose.eunRotation = rotation;
    return pose;
}

// Compares axis by axis, so a failure shows which axis is off. The default tolerance is 2 mm for
// positions in metres; the direction checks pass a tighter one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.002f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

AREarthManager* MakeManager() { return Engine::GameObject::Create("AR Session")->AddComponent<AREarthManager>(); }

TEST(AREarthManagerTest, StateIsWhatTheDriverSets) {
    AREarthManager* earth = MakeManager();
    // A new manager is already Enabled but not yet tracking, so tests that need tracking must
    // switch it on themselves.
    EXPECT_EQ(earth->EarthState(), EarthState::Enabled);
    EXPECT_EQ(earth->EarthTrackingState(), TrackingState::None);

    earth->SetEarthState(EarthState::ErrorNotAuthorized);
    earth->SetEarthTrackingState(TrackingState::Tracking);
    GeospatialPose camera = At(55.79, 49.12, 80.0);
    camera.horizontalAccuracy = 3.5;
    camera.heading = 271.0;
    earth->SetCameraGeospatialPose(camera);

    EXPECT_EQ(earth->EarthState(), EarthState::ErrorNotAuthorized);
    EXPECT_EQ(earth->EarthTrackingState(), TrackingState::Tracking);
    // Exact comparison of doubles is sound here because the pose is stored and returned without
    // any arithmetic.
    EXPECT_EQ(earth->CameraGeospatialPose().latitude, 55.79);
    EXPECT_EQ(earth->CameraGeospatialPose().horizontalAccuracy, 3.5);
    EXPECT_EQ(earth->CameraGeospatialPose().heading, 271.0);
    EXPECT_EQ(std::string(Engine::XR::EarthStateName(earth->EarthState())), "ErrorNotAuthorized");
    EXPECT_EQ(std::string(Engine::XR::TrackingStateName(earth->EarthTrackingState())), "Tracking");
}

TEST(AREarthManagerTest, ConvertsRelativeToTheWorldOrigin) {
    AREarthManager* earth = MakeManager();
    earth->SetWorldOrigin(At(55.79, 49.12, 100.0));

    // 0.001 degrees is 111.32 m of latitude and cos(55.79) of that east.
    const Engine::Pose origin = earth->Convert(At(55.79, 49.12, 100.0));
    // The origin's own coordinates map to the world's zero point, which the offsets below are
    // measured from.
    ExpectNear(origin.position, {0, 0, 0});
    // Latitude moves z alone, and the altitude difference 102.5 - 100 becomes y = 2.5 directly.
    const Engine::Pose north = earth->Convert(At(55.791, 49.12, 102.5));
    ExpectNear(north.position, {0, 2.5f, 111.3195f});
    // The longitude is 0.001 degrees smaller, which is west, so x is negative: 111.3195 m times
    // cos(55.79), about 0.562, gives 62.587 m. Altitude 90 lies below the origin, hence y = -10.
    const Engine::Pose east = earth->ConvertGeospatialPoseToWorldPose(At(55.79, 49.119, 90.0));
    ExpectNear(east.position, {-62.5869f, -10.0f, 0});
    EXPECT_EQ(east.rotation, Engine::QuaternionIdentity);
}

TEST(AREarthManagerTest, ATurnedWorldOriginTurnsPositionsAndRotations) {
    // World z points east: the origin's world axes turned by +90 about up.
    AREarthManager* earth = MakeManager();
    // This rotation takes world axes to east-up-north axes, so conversion has to apply its inverse
    // to offsets and rotations. Mixing up the two directions would flip the signs expected below.
    const Engine::Quaternion worldInEun = Engine::AngleAxis(90.0f, Engine::VectorUp);
    earth->SetWorldOrigin(At(0.0, 0.0, 0.0, worldInEun));

    // On the equator the cosine is 1, so 0.0001 degrees of longitude is the full 11.132 m, and it
    // lands on z because world z points east.
    const Engine::Pose east = earth->Convert(At(0.0, 0.0001, 0.0));
    ExpectNear(east.position, {0, 0, 11.132f});
    // With z east and y up, world x points south, so a step north comes out as negative x.
    const Engine::Pose north = earth->Convert(At(0.0001, 0.0, 0.0));
    ExpectNear(north.position, {-11.132f, 0, 0});

    // A pose that faces east in east-up-north faces world forward.
    const Engine::Pose facingEast = earth->Convert(At(0.0, 0.0, 0.0, worldInEun));
    // The pose has the same rotation as the origin, so the two cancel and world forward stays (0,
    // 0, 1).
    ExpectNear(facingEast.rotation * Engine::VectorForward, {0, 0, 1}, 1e-5f);
}

TEST(AREarthManagerTest, MainCameraReadsEmptyOnceDestroyed) {
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    Engine::XR::MainCamera::SetTransform(camera->transform());
    EXPECT_EQ(Engine::XR::MainCamera::GetTransform(), camera->transform());
    // DestroyImmediate takes effect without a frame step, so the very next read must already be
    // null rather than a pointer to the dead transform.
    Engine::Object::DestroyImmediate(camera);
    EXPECT_EQ(Engine::XR::MainCamera::GetTransform(), nullptr);
}

TEST(AREarthManagerTest, GeospatialTrackingNeedsEnabledAndTracking) {
    AREarthManager* earth = MakeManager();
    EXPECT_FALSE(earth->IsGeospatialTracking());
    earth->SetEarthTrackingState(TrackingState::Tracking);
    EXPECT_TRUE(earth->IsGeospatialTracking());
    // Limited counts as not tracking; full Tracking is required.
    earth->SetEarthTrackingState(TrackingState::Limited);
    EXPECT_FALSE(earth->IsGeospatialTracking());
    // Tracking is restored first, so the last check fails on the earth state alone.
    earth->SetEarthTrackingState(TrackingState::Tracking);
    earth->SetEarthState(EarthState::ErrorResourceExhausted);
    EXPECT_FALSE(earth->IsGeospatialTracking());
}

TEST(AREarthManagerTest, HeadingTurnsWorldForward) {
    AREarthManager* earth = MakeManager();
    earth->SetWorldOrigin(At(55.79, 49.12, 100.0));
    // A heading of 90 degrees about up looks east: world forward (z) turns to x.
    const Engine::Pose east = earth->Convert(At(55.79, 49.12, 100.0, Engine::Euler(0.0f, 90.0f, 0.0f)));
    ExpectNear(east.rotation * Engine::VectorForward, {1, 0, 0}, 1e-5f);
}

// Converts to world space and back for three origins: unturned, turned by 37 degrees, and one with
// southern latitude turned by 200. The turned origins catch a rotation undone in the wrong order,
// which an unturned one would hide.
TEST(AREarthManagerTest, WorldPoseRoundTrip) {
    const GeospatialPose origins[] = {At(55.7989, 49.1056, 60.0),
                                      At(55.7989, 49.1056, 60.0, Engine::Euler(0.0f, 37.0f, 0.0f)),
                                      At(-33.86, 151.21, 5.0, Engine::Euler(0.0f, 200.0f, 0.0f))};
    // 270 makes sure that the heading comes back in the 0 to 360 range and not as -90.
    const float headings[] = {15.0f, 270.0f};
    for (const GeospatialPose& origin : origins) {
        AREarthManager* earth = MakeManager();
        earth->SetWorldOrigin(origin);
        for (float heading : headings) {
            // Roughly 345 m north and, at the first origin's latitude, 294 m west, so both
            // horizontal axes take part with different sizes and signs.
            GeospatialPose pose = At(origin.latitude + 0.0031, origin.longitude - 0.0047, origin.altitude + 11.2,
                                     Engine::Euler(0.0f, heading, 0.0f));
            // Set for the comparison below; the heading that comes back has to be worked out from
            // the world rotation.
            pose.heading = heading;
            const GeospatialPose back = earth->ConvertWorldPoseToGeospatialPose(earth->Convert(pose));
            // 1e-7 degrees of latitude is about 1 cm on the ground.
            EXPECT_NEAR(back.latitude, pose.latitude, 1e-7);
            EXPECT_NEAR(back.longitude, pose.longitude, 1e-7);
            EXPECT_NEAR(back.altitude, pose.altitude, 1e-3);
            EXPECT_NEAR(back.heading, pose.heading, 1e-3);
            // The same orientation (q and -q are one rotation).
            EXPECT_NEAR(std::abs(glm::dot(back.eunRotation, pose.eunRotation)), 1.0f, 1e-5f);
        }
    }
}

TEST(AREarthManagerTest, ConvertWithOriginMatchesTheManager) {
    const GeospatialPose origin = At(55.7989, 49.1056, 60.0, Engine::Euler(0.0f, 12.0f, 0.0f));
    AREarthManager* earth = MakeManager();
    earth->SetWorldOrigin(origin);
    const GeospatialPose pose = At(55.7999, 49.1066, 62.0, Engine::Euler(0.0f, 45.0f, 0.0f));
    const Engine::Pose a = earth->Convert(pose);
    const Engine::Pose b = AREarthManager::ConvertWithOrigin(origin, pose);
    // Positions must match exactly, so the static function and the manager have to do the same
    // arithmetic. Rotations are compared by the absolute dot product, which accepts either sign of
    // the quaternion.
    EXPECT_EQ(a.position, b.position);
    EXPECT_NEAR(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-6f);
}

}  // namespace
