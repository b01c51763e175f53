/*
 * Builds the arrow from one flat outline used at two heights, and joins the two copies with side
 * walls.
 */
#include "src/ar/guidance_arrow_builder.h"

#include <array>

namespace Pexor::Features::AR {

std::shared_ptr<Engine::Render::Mesh> GuidanceArrowBuilder::BuildMesh() {
    auto mesh = std::make_shared<Engine::Render::Mesh>();
    mesh->name = "GuidanceArrow";
    constexpr float thickness = 0.08f;
    // Points 0 to 3 are the shaft and 4 to 6 the head. The triangle list refers to these
    // positions, so the order cannot change without it.
    const std::array<Engine::Vector2, 7> outline{{{-0.18f, -0.4f},
                                                  {0.18f, -0.4f},
                                                  {0.18f, 0.08f},
                                                  {-0.18f, 0.08f},
                                                  {-0.36f, 0.08f},
                                                  {0.36f, 0.08f},
                                                  {0.0f, 0.58f}}};
    for (const float y : {0.0f, thickness})
        for (const auto& p : outline) mesh->vertices.emplace_back(p.x, y, p.y);
    // A top vertex has the index of its bottom twin plus 7. The head 4, 5, 6 on the bottom returns
    // as 11, 13, 12 on the top, in reverse order so that the two caps face opposite ways.
    mesh->triangles = {0, 1,  2, 0,  2,  3,  4,  5,  6,  7,  10, 8,  8,  10, 9, 11, 13, 12, 0, 7, 1,  1, 7,  8,
                       1, 8,  2, 2,  8,  9,  2,  9,  5,  5,  9,  12, 5,  12, 6, 6,  12, 13, 6, 13, 4, 4, 13, 11,
                       4, 11, 3, 3,  11, 10, 3,  10, 0,  0,  10, 7,  3,  2,  4, 4,  2,  5,  10, 11, 9, 9, 11, 12};
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Pexor::Features::AR
