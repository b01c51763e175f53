/*
 * Keeps one device type for the whole process in a function-local static, set to Software on first
 * use.
 */
#include "engine/render/graphics_device.h"

namespace Engine::Render {
namespace {
GraphicsDeviceType& Current() {
    static GraphicsDeviceType type = GraphicsDeviceType::Software;
    return type;
}
}  // namespace

GraphicsDeviceType GraphicsDevice::Type() { return Current(); }
void GraphicsDevice::SetType(GraphicsDeviceType type) { Current() = type; }

}  // namespace Engine::Render
