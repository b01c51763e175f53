/*
 * Derives the background mode and frame delivery from the component's state and the AR session at
 * each call.
 */
#include "engine/xr/ar_camera_manager.h"

#include "engine/core/runtime.h"
#include "engine/xr/ar_session.h"

namespace Engine::XR {

void ARCameraManager::OnEnable() {
    // Disabling does not clear the flag, so the queries below test the enabled state separately.
    if (ARSession::DeviceSupported()) _subsystemExists = true;
}

BackgroundRenderingMode ARCameraManager::CurrentBackgroundRenderingMode() const {
    if (!_subsystemExists || !isActiveAndEnabled() || IsDestroying()) return BackgroundRenderingMode::None;
    if (requestedBackgroundRenderingMode == BackgroundRenderingMode::Any) return BackgroundRenderingMode::BeforeOpaques;
    return requestedBackgroundRenderingMode;
}

bool ARCameraManager::IsDeliveringFrames() const {
    if (!_subsystemExists || !isActiveAndEnabled() || IsDestroying()) return false;
    const ARSession* session = Runtime::FindFirstObjectByType<ARSession>();
    // The camera permission is covered here, since the session reports tracking only once it is
    // granted.
    return session != nullptr && session->IsTracking();
}

}  // namespace Engine::XR
