#pragma once
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"

namespace Pexor::Features::AR {

// The hexagonal prism placeholder: six corners round the up axis, the first
// pointing east (+x) and the next ones following in 60-degree steps towards
// north (+z), so corners stand east and west and flat sides face north and
// south. Centred on the origin.
class HexagonPrismBuilder {
public:
    // A new object "Hexagon" that renders its own mesh Build(0.5, 1), without a material.
    static Engine::GameObject* CreateObject();

    // A mesh "HexagonPrism": 14 vertices (top and bottom centres, then each
    // corner on the top and on the bottom) shared by caps and sides, and 24
    // triangles; normals and bounds calculated.
    static std::shared_ptr<Engine::Render::Mesh> Build(float radius, float height);

    HexagonPrismBuilder() = delete;
};

}  // namespace Pexor::Features::AR
