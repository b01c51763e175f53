/*
 * Gives the name of a background mode as a string literal, so the pointer stays valid for the
 * whole run.
 */
#include "engine/xr/background_rendering_mode.h"

namespace Engine::XR {

const char* BackgroundRenderingModeName(BackgroundRenderingMode mode) {
    switch (mode) {
        case BackgroundRenderingMode::None: return "None";
        case BackgroundRenderingMode::Any: return "Any";
        case BackgroundRenderingMode::BeforeOpaques: return "BeforeOpaques";
        case BackgroundRenderingMode::AfterOpaques: return "AfterOpaques";
    }
    // Catches values cast from outside the enumeration.
    return "Unknown";
}

}  // namespace Engine::XR
