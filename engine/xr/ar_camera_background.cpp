/*
 * Answers both questions from the camera manager on the same object, looked up at each call.
 */
#include "engine/xr/ar_camera_background.h"

#include "engine/xr/ar_camera_manager.h"

namespace Engine::XR {

bool ARCameraBackground::IsRenderingCameraImage() const {
    if (!isActiveAndEnabled() || IsDestroying()) return false;
    const ARCameraManager* manager = GetComponent<ARCameraManager>();
    return manager != nullptr && manager->IsDeliveringFrames();
}

std::optional<std::string> ARCameraBackground::MaterialShaderName() const {
    const ARCameraManager* manager = GetComponent<ARCameraManager>();
    // Needs only the subsystem, so the name is still given while the background is disabled or no
    // frames arrive.
    if (manager == nullptr || !manager->SubsystemExists()) return std::nullopt;
    return std::string(ShaderName);
}

}  // namespace Engine::XR
