#pragma once
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"

namespace Pexor::Features::AR {

// The square pyramid placeholder, centred on the origin: a base of four
// corners below and the apex above.
class PyramidBuilder {
public:
    // A new object "Pyramid" that renders its own mesh Build(1, 1.2), without a material.
    static Engine::GameObject* CreateObject();

    // A mesh "Pyramid": 5 vertices (the base corners, then the apex) and 6
    // triangles; normals and bounds calculated.
    static std::shared_ptr<Engine::Render::Mesh> Build(float baseSize, float height);

    PyramidBuilder() = delete;
};

}  // namespace Pexor::Features::AR
