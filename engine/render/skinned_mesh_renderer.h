#pragma once
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Engine::Render {

// Draws a mesh deformed by a model's bones. The renderer keeps its bounds up
// to date only while it is on screen unless updateWhenOffscreen is set.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    bool updateWhenOffscreen = false;
};

}  // namespace Engine::Render
