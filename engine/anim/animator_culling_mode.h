#pragma once

namespace Engine::Anim {

// Whether an animator keeps animating while its model is off screen.
enum class AnimatorCullingMode {
    AlwaysAnimate,         // always
    CullUpdateTransforms,  // time runs on, transforms are written only while visible
    CullCompletely,        // nothing happens while invisible
};

}  // namespace Engine::Anim
