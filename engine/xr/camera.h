#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/xr/camera_clear_flags.h"

namespace Engine {

// A camera on a scene object: it looks along its object's forward axis.
// The renderer draws the scene through it; the AR layer moves the AR camera.
// Colours are RGBA in 0..1.
class Camera : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Vector4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    float depth = 0.0f;  // drawing order among cameras, lower first
    std::string tag;     // "MainCamera" marks the scene's main camera

    // The first active and enabled camera tagged "MainCamera", in scene
    // order; none when there is no such camera.
    static Camera* Main();
};

}  // namespace Engine
