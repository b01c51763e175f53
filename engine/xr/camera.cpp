/*
 * Searches the scene's cameras afresh at each call, so changes of tag or enabled state count at
 * once.
 */
#include "engine/xr/camera.h"

#include "engine/core/runtime.h"

namespace Engine {

Camera* Camera::Main() {
    for (Camera* camera : Runtime::FindObjectsByType<Camera>()) {
        if (camera->isActiveAndEnabled() && !camera->IsDestroying() && camera->tag == MainCameraTag) return camera;
    }
    return nullptr;
}

}  // namespace Engine
