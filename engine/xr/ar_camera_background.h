#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"

namespace Engine::XR {

// Draws the AR camera image behind the scene, for the camera and camera
// manager on the same object.
class ARCameraBackground : public Component {
public:
    static constexpr const char* ShaderName = "AR/CameraBackground";

    // The camera image is being drawn: active, enabled, and the camera
    // manager on this object delivers frames.
    bool IsRenderingCameraImage() const;
    // The shader of the background's material; the material exists once the
    // camera manager on this object has its subsystem.
    std::optional<std::string> MaterialShaderName() const;
};

}  // namespace Engine::XR
