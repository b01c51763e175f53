#pragma once

namespace Engine {

// What a camera clears before it draws.
enum class CameraClearFlags {
    Skybox,
    SolidColor,
    Depth,    // depth only: what is behind (the AR camera image) stays
    Nothing,
};

}  // namespace Engine
