#pragma once

namespace Engine::Render {

// The graphics interface frames are drawn with.
enum class GraphicsDeviceType {
    Null,      // nothing is drawn
    Software,  // the engine's own rasteriser
    OpenGLES3,
    Vulkan,
};

const char* GraphicsDeviceTypeName(GraphicsDeviceType type);

}  // namespace Engine::Render
