#pragma once

namespace Engine::XR {

// When the camera image is drawn as the background. A request of Any lets
// the AR layer choose; the mode in use is never Any.
enum class BackgroundRenderingMode {
    None,
    Any,
    BeforeOpaques,
    AfterOpaques,
};

const char* BackgroundRenderingModeName(BackgroundRenderingMode mode);

}  // namespace Engine::XR
