#include <gtest/gtest.h>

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

GeospatialPose At(double latitude, double longitude, double altitude,
                  Engine::Quaternion rotation = Engine::QuaternionIdentity) {
    GeospatialPose pose;
    pose.latitude = latitude;
    pose.longitude = longitude;
    pose.altitude = altitude;
    pose.eunRotation = rotation;
    return pose;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.002f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

AREarthManager* MakeManager() { return Engine::GameObject::Create("AR Session")->AddComponent<AREarthManager>(); }

TEST(AREarthManagerTest, StateIsWhatTheDriverSets) {
    AREarthManager* earth = MakeManager();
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
    ExpectNear(origin.position, {0, 0, 0});
    const Engine::Pose north = earth->Convert(At(55.791, 49.12, 102.5));
    ExpectNear(north.position, {0, 2.5f, 111.3195f});
    const Engine::Pose east = earth->ConvertGeospatialPoseToWorldPose(At(55.79, 49.119, 90.0));
    ExpectNear(east.position, {-62.5869f, -10.0f, 0});
    EXPECT_EQ(east.rotation, Engine::QuaternionIdentity);
}

TEST(AREarthManagerTest, ATurnedWorldOriginTurnsPositionsAndRotations) {
    // World z points east: the origin's world axes turned by +90 about up.
    AREarthManager* earth = MakeManager();
    const Engine::Quaternion worldInEun = Engine::AngleAxis(90.0f, Engine::VectorUp);
    earth->SetWorldOrigin(At(0.0, 0.0, 0.0, worldInEun));

    const Engine::Pose east = earth->Convert(At(0.0, 0.0001, 0.0));
    ExpectNear(east.position, {0, 0, 11.132f});
    const Engine::Pose north = earth->Convert(At(0.0001, 0.0, 0.0));
    ExpectNear(north.position, {-11.132f, 0, 0});

    // A pose that faces east in east-up-north faces world forward.
    const Engine::Pose facingEast = earth->Convert(At(0.0, 0.0, 0.0, worldInEun));
    ExpectNear(facingEast.rotation * Engine::VectorForward, {0, 0, 1}, 1e-5f);
}

TEST(AREarthManagerTest, MainCameraReadsEmptyOnceDestroyed) {
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    Engine::XR::MainCamera::SetTransform(camera->transform());
    EXPECT_EQ(Engine::XR::MainCamera::GetTransform(), camera->transform());
    Engine::Object::DestroyImmediate(camera);
    EXPECT_EQ(Engine::XR::MainCamera::GetTransform(), nullptr);
}

}  // namespace
