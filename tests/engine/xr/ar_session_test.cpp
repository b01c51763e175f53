/*
 * Checks when the AR components create their subsystems and how their reported state follows
 * enabling, camera permission and device support. The session and the camera manager create a
 * subsystem on first enable, and the camera background depends on both of them: without a running
 * session, a permission and a camera subsystem it shows no image. Permission and device support
 * are static state shared by all objects, so the order in which a test sets them matters. The last
 * test covers how the main camera is chosen and how a registered transform overrides it.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"
#include "engine/xr/main_camera.h"

using namespace Engine;
using namespace Engine::XR;
using Engine::Device::Permissions;

namespace {

// Components added to an inactive object, then switched off, so they have
// never been enabled, as in a scene that keeps the AR session off at start.
template <typename T>
T* AddNeverEnabled(GameObject* object) {
    // The object must be inactive before AddComponent, or the component would be enabled as it is
    // added and create its subsystem. It is switched off before the object gets its earlier active
    // state back, so that step does not enable it either.
    const bool wasActive = object->activeSelf();
    object->SetActive(false);
    T* component = object->AddComponent<T>();
    component->SetEnabled(false);
    object->SetActive(wasActive);
    return component;
}

}  // namespace

TEST(ARSession, SubsystemIsCreatedWhenFirstEnabledAndStateFollows) {
    auto* session = AddNeverEnabled<ARSession>(GameObject::Create("AR Session"));
    EXPECT_FALSE(session->SubsystemExists());
    EXPECT_EQ(session->State(), ARSessionState::None);

    // The first enable creates the subsystem, but without camera permission the session stays at
    // Initializing.
    session->SetEnabled(true);
    EXPECT_TRUE(session->SubsystemExists());
    EXPECT_EQ(session->State(), ARSessionState::Initializing) << "no camera permission yet";
    // No frame step follows, so the state must reflect the granted permission at once.
    Permissions::SetGranted(Permissions::Camera, true);
    EXPECT_EQ(session->State(), ARSessionState::Tracking);
    EXPECT_TRUE(session->IsTracking());

    session->SetEnabled(false);
    EXPECT_TRUE(session->SubsystemExists()) << "the subsystem outlives a disable";
    // After a disable the state is Ready and not None, because the subsystem still exists.
    EXPECT_EQ(session->State(), ARSessionState::Ready);
    EXPECT_STREQ(ARSessionStateName(session->State()), "Ready");
}

TEST(ARSession, UnsupportedDeviceCreatesNoSubsystems) {
    // Must be set before the components are added, since they are enabled on this active object
    // right away and would create their subsystems.
    ARSession::SetDeviceSupported(false);
    GameObject* object = GameObject::Create("AR");
    auto* session = object->AddComponent<ARSession>();
    auto* camera = object->AddComponent<ARCameraManager>();
    EXPECT_EQ(session->State(), ARSessionState::Unsupported);
    EXPECT_FALSE(camera->SubsystemExists());
    // Device support is static and would carry over into later tests if the reset did not restore
    // it.
    Runtime::Reset();
    EXPECT_TRUE(ARSession::DeviceSupported()) << "reset restores a supporting device";
}

TEST(ARCameraManager, ModeAndFramesFollowTheSessionAndPermission) {
    GameObject* sessionObject = GameObject::Create("AR Session");
    auto* session = sessionObject->AddComponent<ARSession>();
    GameObject* cameraObject = GameObject::Create("AR Camera");
    // The manager starts out never enabled, so the first checks see the time before its subsystem
    // exists. The background sits on the same object, while the session is on another one.
    auto* manager = AddNeverEnabled<ARCameraManager>(cameraObject);
    auto* background = cameraObject->AddComponent<ARCameraBackground>();

    EXPECT_EQ(manager->CurrentBackgroundRenderingMode(), BackgroundRenderingMode::None);
    EXPECT_FALSE(background->MaterialShaderName().has_value()) << "no material before the camera subsystem";
    // From here both the rendering mode and the background's material are available, although the
    // permission is still missing; only the frames wait for it.
    manager->SetEnabled(true);
    EXPECT_EQ(manager->CurrentBackgroundRenderingMode(), BackgroundRenderingMode::BeforeOpaques)
        << "a request of Any is served before opaques";
    EXPECT_STREQ(BackgroundRenderingModeName(manager->CurrentBackgroundRenderingMode()), "BeforeOpaques");
    EXPECT_EQ(background->MaterialShaderName(), std::string(ARCameraBackground::ShaderName));

    EXPECT_FALSE(background->IsRenderingCameraImage()) << "no camera permission";
    Permissions::SetGranted(Permissions::Camera, true);
    EXPECT_TRUE(manager->IsDeliveringFrames());
    EXPECT_TRUE(background->IsRenderingCameraImage());

    session->SetEnabled(false);
    EXPECT_FALSE(background->IsRenderingCameraImage()) << "no frames while the session is off";
    // The session is turned on again so that the next check depends only on the background's own
    // enabled flag.
    session->SetEnabled(true);
    background->SetEnabled(false);
    EXPECT_FALSE(background->IsRenderingCameraImage());
    background->SetEnabled(true);
    // A changed request takes effect without enabling the manager again.
    manager->requestedBackgroundRenderingMode = BackgroundRenderingMode::AfterOpaques;
    EXPECT_EQ(manager->CurrentBackgroundRenderingMode(), BackgroundRenderingMode::AfterOpaques);
}

TEST(ARGeospatialExtension, IsFoundByTypeWithItsEnabledFlag) {
    // The component is disabled but its object is active, and the search by type must still return
    // it, so callers have to check the enabled flag themselves.
    GameObject::Create("AR Session")->AddComponent<ARGeospatialExtension>()->SetEnabled(false);
    auto* found = Runtime::FindFirstObjectByType<ARGeospatialExtension>();
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->enabled());
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(MainCamera::GetTransform(), nullptr);
    // Both decoys are created before the real camera. Picking simply the first camera would return
    // the untagged one, and checking only the tag would return the one on the inactive object.
    auto* untagged = GameObject::Create("Overlay")->AddComponent<Camera>();
    auto* hidden = GameObject::Create("Hidden")->AddComponent<Camera>();
    hidden->tag = Camera::MainCameraTag;
    hidden->gameObject()->SetActive(false);
    auto* main = GameObject::Create("AR Camera")->AddComponent<Camera>();
    main->tag = Camera::MainCameraTag;
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_NE(Camera::Main(), untagged);
    EXPECT_EQ(MainCamera::GetTransform(), main->transform());
    EXPECT_FLOAT_EQ(main->fieldOfView, 60.0f);
    EXPECT_LT(main->nearClipPlane, main->farClipPlane);

    // The tagged camera on the inactive object does not step in as a replacement, so the result is
    // null.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    // A registered transform comes first.
    GameObject* rig = GameObject::Create("Rig");
    // The rig has no Camera component and the tagged camera is disabled, so this transform can
    // only come from the registration.
    MainCamera::SetTransform(rig->transform());
    EXPECT_EQ(MainCamera::GetTransform(), rig->transform());
    // Destroy is followed by a step before the check. With no enabled main camera to fall back on,
    // the lookup then returns null.
    Object::Destroy(rig);
    Runtime::Step(1.0 / 30.0);
    EXPECT_EQ(MainCamera::GetTransform(), nullptr);
}
