/*
 * Checks a guard component that keeps the AR camera set up for showing the camera picture while an
 * AR session is on. The fixture builds the session and the camera with settings the guard has to
 * change, and a test adds the guard last, because it acts as soon as it is created. Frames are
 * then run so that its once-a-second checks come due. The results are read from the components,
 * the count of permission requests and the state lines in the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/render/additional_camera_data.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"
#include "src/ar/pexor_ar_camera_runtime_guard.h"

namespace Pexor::Features::AR {
namespace {

// Frames of a quarter second: the guard's once-a-second checks fall on frames exactly.
constexpr double Frame = 0.25;
constexpr const char* Prefix = "[Pexor AR] Camera setup: ";

using Engine::Device::Permissions;

// The AR session objects as the scene holds them: the session with the
// geospatial extension (off), and the AR camera with its manager.
class CameraGuard : public ::testing::Test {
protected:
    void SetUp() override {
        auto* sessionObject = Engine::GameObject::Create("AR Session");
        session = sessionObject->AddComponent<Engine::XR::ARSession>();
        extension = sessionObject->AddComponent<Engine::XR::ARGeospatialExtension>();
        // Starts off, so that an enabled extension in a test can only be the guard's doing.
        extension->SetEnabled(false);
        auto* cameraObject = Engine::GameObject::Create("AR Camera");
        manager = cameraObject->AddComponent<Engine::XR::ARCameraManager>();
        // This and the camera settings below differ from what the guard sets, so a value that was
        // left alone can't pass as one that was corrected.
        manager->requestedBackgroundRenderingMode = Engine::XR::BackgroundRenderingMode::AfterOpaques;
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::Skybox;
        camera->backgroundColor = Engine::Vector4(0.2f, 0.3f, 0.4f, 1);
        camera->depth = -1;
        // Shorter than a frame of 0.25 s, so a request is answered before the next check comes a
        // second later.
        Permissions::SetAnswerDelaySeconds(0.1);
    }

    PexorArCameraRuntimeGuard* AddGuard() {
        // The guard checks at creation, so the scene must be arranged before this call and results
        // can be read right after it.
        return Engine::GameObject::Create("App")->AddComponent<PexorArCameraRuntimeGuard>();
    }

    // Returns the state lines without their prefix. Other messages are left out, so tests can
    // compare the whole list without depending on what else is logged.
    std::vector<std::string> StateLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines(Engine::LogType::Info))
            if (line.rfind(Prefix, 0) == 0) lines.push_back(line.substr(std::string(Prefix).size()));
        return lines;
    }

    Engine::XR::ARSession* session = nullptr;
    Engine::XR::ARGeospatialExtension* extension = nullptr;
    Engine::XR::ARCameraManager* manager = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::LogCapture log;
};

TEST_F(CameraGuard, DoesNothingWhileTheSessionIsOff) {
    // Switched off before the guard is added, because its first check happens at creation.
    session->SetEnabled(false);
    AddGuard();
    Engine::Runtime::Run(3.0, Frame);
    EXPECT_EQ(Permissions::RequestCount(Permissions::Camera), 0);
    EXPECT_TRUE(StateLines().empty());
    EXPECT_EQ(manager->GetComponent<Engine::XR::ARCameraBackground>(), nullptr);
    EXPECT_EQ(camera->clearFlags, Engine::CameraClearFlags::Skybox);
    EXPECT_FALSE(extension->enabled());
}

TEST_F(CameraGuard, SetsUpTheCameraAndLogsTheStateOnce) {
    // Refusing the permission holds back the camera frames, which keeps the logged state at
    // frame=False until the test grants it.
    Permissions::SetAnswerer([](const std::string&) { return Engine::Device::PermissionAnswer::Deny; });
    AddGuard();
    // No frame has run yet, so this and the checks below show the work done at creation.
    EXPECT_EQ(manager->requestedBackgroundRenderingMode, Engine::XR::BackgroundRenderingMode::Any);
    auto* background = manager->GetComponent<Engine::XR::ARCameraBackground>();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->enabled());
    EXPECT_EQ(camera->clearFlags, Engine::CameraClearFlags::Depth);
    EXPECT_EQ(camera->backgroundColor, Engine::Vector4(0, 0, 0, 0));
    EXPECT_EQ(camera->depth, 0.0f);
    EXPECT_TRUE(extension->enabled());  // both subsystems exist

    Engine::Runtime::Run(3.0, Frame);
    // Checks at creation, on enable and every second: a steady state is logged once.
    EXPECT_EQ(StateLines(),
              std::vector<std::string>{"manager=True background=True frame=False mode=BeforeOpaques renderer=-"});

    // The permission granted in the settings, frames arrive: the next check logs the new state.
    Permissions::SetGranted(Permissions::Camera, true);
    // One second is four frames and holds one check, which is enough for the change to be noticed.
    // The mode reads BeforeOpaques although Any was requested, so the line doesn't echo the
    // request.
    Engine::Runtime::Run(1.0, Frame);
    ASSERT_EQ(StateLines().size(), 2u);
    EXPECT_EQ(StateLines()[1], "manager=True background=True frame=True mode=BeforeOpaques renderer=-");
}

TEST_F(CameraGuard, AsksForARefusedCameraPermissionOnceASecond) {
    Permissions::SetAnswerer([](const std::string&) { return Engine::Device::PermissionAnswer::Deny; });
    AddGuard();
    Engine::Runtime::Step(Frame);
    // Creation, enabling and the first frame may each ask, so the exact number is left open and
    // later requests are counted from here.
    const int first = Permissions::RequestCount(Permissions::Camera);
    EXPECT_GE(first, 1);
    Engine::Runtime::Run(3.0, Frame);
    // Three seconds bring exactly three more requests: a refusal neither ends the asking nor
    // speeds it up.
    EXPECT_EQ(Permissions::RequestCount(Permissions::Camera), first + 3);
    EXPECT_FALSE(Permissions::IsGranted(Permissions::Camera));

    // Switching the session off must silence a guard that is already running, so the count stays
    // where it was.
    session->SetEnabled(false);
    Engine::Runtime::Run(3.0, Frame);
    EXPECT_EQ(Permissions::RequestCount(Permissions::Camera), first + 3);
}

TEST_F(CameraGuard, TurnsTheExtensionOnOnlyOnceBothSubsystemsExist) {
    // Must be set before the guard is added, or its check at creation would already turn the
    // extension on.
    manager->SetSubsystemExists(false);
    AddGuard();
    Engine::Runtime::Run(2.0, Frame);
    EXPECT_FALSE(extension->enabled());
    manager->SetSubsystemExists(true);
    Engine::Runtime::Run(1.0, Frame);
    EXPECT_TRUE(extension->enabled());
}

TEST_F(CameraGuard, PutsBackARemovedCameraBackgroundWithinASecond) {
    AddGuard();
    Engine::Runtime::Step(Frame);
    // The removal is deferred, so a frame has to run before the component is really gone.
    Engine::Object::Destroy(manager->GetComponent<Engine::XR::ARCameraBackground>());
    Engine::Runtime::Step(Frame);
    // The guard has not had its next check yet, which shows that the repair comes from the timed
    // check and not at once.
    EXPECT_EQ(manager->GetComponent<Engine::XR::ARCameraBackground>(), nullptr);
    Engine::Runtime::Run(1.0, Frame);
    auto* background = manager->GetComponent<Engine::XR::ARCameraBackground>();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->enabled());
}

TEST_F(CameraGuard, ReducesThePipelinesCameraSettings) {
    auto* data = camera->gameObject()->AddComponent<Engine::Render::AdditionalCameraData>();
    // Each value is the opposite of, or different from, what the guard should leave, so every
    // assignment is tested.
    data->rendererIndex = 2;
    data->renderPostProcessing = true;
    data->allowXRRendering = false;
    data->requiresDepthTexture = true;
    data->requiresColorTexture = true;
    AddGuard();
    EXPECT_EQ(data->rendererIndex, 0);
    EXPECT_FALSE(data->renderPostProcessing);
    EXPECT_TRUE(data->allowXRRendering);
    EXPECT_FALSE(data->requiresDepthTexture);
    EXPECT_FALSE(data->requiresColorTexture);
    // The renderer's name appears because the camera has this extra data; without it the line
    // shows a dash.
    EXPECT_EQ(StateLines(),
              std::vector<std::string>{"manager=True background=True frame=False mode=BeforeOpaques renderer=SceneRenderer"});
}

TEST_F(CameraGuard, WithoutACameraOnTheManagerItStopsBeforeLogging) {
    // Removes only the camera component and keeps the object with its manager. The guard adds the
    // background before it needs the camera, so that part still happens, while the state line
    // comes later and is not reached.
    Engine::Object::DestroyImmediate(camera);
    AddGuard();
    Engine::Runtime::Run(2.0, Frame);
    EXPECT_NE(manager->GetComponent<Engine::XR::ARCameraBackground>(), nullptr);
    EXPECT_TRUE(StateLines().empty());
}

TEST(CameraGuardState, WritesMissingPartsAsFalseAndDashes) {
    Engine::LogCapture log;
    // There is no AR session here, so the guard itself logs nothing and the lines come from the
    // direct calls.
    auto* guard = Engine::GameObject::Create("App")->AddComponent<PexorArCameraRuntimeGuard>();
    guard->LogCameraState(nullptr, nullptr, nullptr);
    guard->LogCameraState(nullptr, nullptr, nullptr);
    // Compares the whole log, so it also shows that the second, identical state is not written
    // again.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "[Pexor AR] Camera setup: manager=False background=False frame=False mode=- renderer=-"});
}

}  // namespace
}  // namespace Pexor::Features::AR
