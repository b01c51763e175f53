#pragma once
#include <memory>

#include "engine/render/shader.h"

namespace Pexor::Features::AR {

// The shader the AR's own materials (placeholders, guidance) are made with:
// the render pipeline's unlit shader, else the first of the plain built-in
// ones that exists; none when there is no shader at all.
std::shared_ptr<const Engine::Render::Shader> FindRuntimeShader();

}  // namespace Pexor::Features::AR
