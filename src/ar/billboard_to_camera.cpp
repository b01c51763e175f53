/*
 * Copies the main camera's viewing direction to the object in each LateUpdate, finding the camera
 * again when the cached one is gone.
 */
#include "src/ar/billboard_to_camera.h"

#include "engine/core/game_object.h"

namespace Pexor::Features::AR {

void BillboardToCamera::Awake() { _mainCamera.Reset(Engine::Camera::Main()); }

void BillboardToCamera::LateUpdate() {
    if (!_mainCamera) _mainCamera.Reset(Engine::Camera::Main());
    Engine::Camera* camera = _mainCamera.Get();
    if (!camera) return;
    // Uses the camera's direction, not its position, so labels at the screen's edge are not turned
    // inwards.
    transform()->SetRotation(Engine::LookRotation(camera->transform()->forward(), Engine::VectorUp));
}

}  // namespace Pexor::Features::AR
