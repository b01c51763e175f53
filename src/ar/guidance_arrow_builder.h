#pragma once
#include <memory>

#include "engine/render/mesh.h"

namespace Pexor::Features::AR {

// An arrow lying flat on the ground, 0.08 m thick, pointing along +z: a shaft
// 0.36 m wide from z = -0.4 to 0.08 and a head 0.72 m wide from there to the
// tip at z = 0.58.
class GuidanceArrowBuilder {
public:
    // A new mesh "GuidanceArrow": 14 vertices (7 on the bottom, the same 7 on
    // the top) and 24 triangles; normals and bounds calculated.
    static std::shared_ptr<Engine::Render::Mesh> BuildMesh();

    GuidanceArrowBuilder() = delete;
};

}  // namespace Pexor::Features::AR
