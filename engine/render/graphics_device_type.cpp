/*
 * Gives the printable name of a device type; a value outside the enumeration falls past the switch
 * and yields "Null".
 */
#include "engine/render/graphics_device_type.h"

namespace Engine::Render {

const char* GraphicsDeviceTypeName(GraphicsDeviceType type) {
    switch (type) {
        case GraphicsDeviceType::Null: return "Null";
        case GraphicsDeviceType::Software: return "Software";
        case GraphicsDeviceType::OpenGLES3: return "OpenGLES3";
        case GraphicsDeviceType::Vulkan: return "Vulkan";
    }
    return "Null";
}

}  // namespace Engine::Render
