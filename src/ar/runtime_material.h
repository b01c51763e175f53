#pragma once
#include <memory>

#include "engine/render/material.h"
#include "engine/ui/color.h"

namespace Pexor::Features::AR {

// A material for the AR's own objects (placeholders, guidance) in one colour:
// its main colour and, where the shader has them, the pipelines' _BaseColor
// and _Color. The shader is the render pipeline's unlit one, else the first
// of the plain built-in ones that exists; none when there is no shader at all.
std::shared_ptr<Engine::Render::Material> CreateRuntimeMaterial(const Engine::UI::Color& color);

}  // namespace Pexor::Features::AR
