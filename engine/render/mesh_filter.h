#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace Engine::Render {

// The mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace Engine::Render
