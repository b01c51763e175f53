#pragma once
#include "engine/core/ref.h"

namespace Engine {
class Transform;
}

namespace Engine::XR {

// The transform of the scene's main camera (the AR camera), for code below the
// renderer that measures in camera space: the transform registered here, or
// else that of Camera::Main(). A registered handle reads as empty once its
// object is destroyed.
class MainCamera {
public:
    static Transform* GetTransform();
    static void SetTransform(Transform* transform);
};

}  // namespace Engine::XR
