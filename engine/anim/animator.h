#pragma once
#include "engine/anim/animator_culling_mode.h"
#include "engine/core/component.h"

namespace Engine::Anim {

// The target of animation on a model: a playable graph's animation output
// writes the transforms below this component's object (paths are measured
// from it). With applyRootMotion off, animation of the object itself is not
// applied, so a model stays where its owner put it.
class Animator : public Component {
public:
    bool applyRootMotion = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::CullUpdateTransforms;
};

}  // namespace Engine::Anim
