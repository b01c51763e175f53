#pragma once
#include "engine/render/renderer.h"

namespace Engine::Render {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {};

}  // namespace Engine::Render
