#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/xr/camera.h"

namespace Pexor::Features::AR {

// Keeps its object (a name label) turned the way the scene's main camera
// looks, late in every frame, so a 3D text on it faces the viewer squarely.
class BillboardToCamera : public Engine::Component {
public:
    Engine::Camera* MainCamera() const { return _mainCamera.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Camera> _mainCamera;
};

}  // namespace Pexor::Features::AR
