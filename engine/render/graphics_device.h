#pragma once
#include "engine/render/graphics_device_type.h"

namespace Engine::Render {

// The graphics device in use: the software rasteriser unless a platform
// backend says otherwise.
class GraphicsDevice {
public:
    static GraphicsDeviceType Type();
    static void SetType(GraphicsDeviceType type);

    GraphicsDevice() = delete;
};

}  // namespace Engine::Render
