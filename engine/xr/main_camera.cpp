/*
 * Keeps one registered transform for the whole process and falls back to the tagged main camera.
 */
#include "engine/xr/main_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/xr/camera.h"

namespace Engine::XR {

namespace {
Ref<Transform>& Registered() {
    static Ref<Transform> transform;
    return transform;
}
}  // namespace

Transform* MainCamera::GetTransform() {
    // Read at each call, so a destroyed registration gives way to the fallback.
    if (Transform* registered = Registered().Get()) return registered;
    Camera* camera = Camera::Main();
    return camera ? camera->transform() : nullptr;
}

void MainCamera::SetTransform(Transform* transform) { Registered().Reset(transform); }

}  // namespace Engine::XR
