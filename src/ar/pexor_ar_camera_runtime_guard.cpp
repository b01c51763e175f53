/*
 * Checks the AR camera setup again and again and puts its settings back in place. Awake, OnEnable
 * and a one-second timer in Update all lead to RefreshCameraSetup, which looks up the session,
 * camera manager and extension afresh on each pass and so holds no pointers to them between
 * passes. A missing session, manager or camera ends the pass early, and a later one tries again. A
 * full pass ends in LogCameraState, which writes only on a change.
 */
#include "src/ar/pexor_ar_camera_runtime_guard.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/device/permissions.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"

namespace Pexor::Features::AR {
namespace {
const char* Bool(bool value) { return value ? "True" : "False"; }
}  // namespace

void PexorArCameraRuntimeGuard::Awake() { RefreshCameraSetup(); }

void PexorArCameraRuntimeGuard::OnEnable() { RefreshCameraSetup(); }

void PexorArCameraRuntimeGuard::Update() {
    const double now = Engine::Time::unscaledTime();
    // _nextRefreshTime starts at 0 and the checks in Awake and OnEnable do not move it, so the
    // first Update checks again.
    if (now < _nextRefreshTime) return;
    _nextRefreshTime = static_cast<float>(now + 1.0);
    RefreshCameraSetup();
}

void PexorArCameraRuntimeGuard::RefreshCameraSetup() {
    using namespace Engine::XR;
    auto* session = Engine::FindFirstObjectByType<ARSession>();
    if (!session || !session->enabled()) return;

    // Asked again on each pass until it is granted; the rest of the setup does not wait for the
    // answer.
    if (!Engine::Device::Permissions::IsGranted(Engine::Device::Permissions::Camera))
        Engine::Device::Permissions::Request(Engine::Device::Permissions::Camera);

    auto* cameraManager = Engine::FindFirstObjectByType<ARCameraManager>();
    if (!cameraManager) return;

    auto* extension = Engine::FindFirstObjectByType<ARGeospatialExtension>();
    // The extension is switched on only after both subsystems exist; until then it is left to a
    // later pass. Nothing here switches it off.
    if (extension && !extension->enabled() && session->SubsystemExists() && cameraManager->SubsystemExists())
        extension->SetEnabled(true);

    cameraManager->requestedBackgroundRenderingMode = BackgroundRenderingMode::Any;

    Engine::GameObject* cameraObject = cameraManager->gameObject();
    auto* background = cameraObject->GetOrAddComponent<ARCameraBackground>();
    background->SetEnabled(true);

    auto* camera = cameraObject->GetComponent<Engine::Camera>();
    // Without a Camera component the pass ends here, and no state is logged.
    if (!camera) return;
    camera->clearFlags = Engine::CameraClearFlags::Depth;
    camera->backgroundColor = Engine::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    camera->depth = 0.0f;

    auto* cameraData = camera->GetComponent<Engine::Render::AdditionalCameraData>();
    // This component is optional: without it the state is still logged, with "-" for the renderer.
    if (cameraData) {
        cameraData->rendererIndex = 0;
        cameraData->renderPostProcessing = false;
        cameraData->allowXRRendering = true;
        cameraData->requiresDepthTexture = false;
        cameraData->requiresColorTexture = false;
    }
    LogCameraState(cameraManager, background, cameraData);
}

void PexorArCameraRuntimeGuard::LogCameraState(const Engine::XR::ARCameraManager* cameraManager,
                                               const Engine::XR::ARCameraBackground* cameraBackground,
                                               const Engine::Render::AdditionalCameraData* cameraData) {
    std::string renderer = "-";
    if (cameraData)
        if (auto name = cameraData->ScriptableRendererTypeName()) renderer = *name;
    const std::string mode =
        cameraManager ? Engine::XR::BackgroundRenderingModeName(cameraManager->CurrentBackgroundRenderingMode()) : "-";

    // Null arguments are allowed and show up as "False" or "-".
    std::string state = std::string("manager=") + Bool(cameraManager != nullptr) +
                        " background=" + Bool(cameraBackground && cameraBackground->enabled()) +
                        " frame=" + Bool(cameraBackground && cameraBackground->IsRenderingCameraImage()) +
                        " mode=" + mode + " renderer=" + renderer;
    if (state == _lastLoggedState) return;
    // The move leaves state unspecified, so the log line below is built from the member.
    _lastLoggedState = std::move(state);
    Engine::Log::Info("[Pexor AR] Camera setup: " + _lastLoggedState);
}

}  // namespace Pexor::Features::AR
