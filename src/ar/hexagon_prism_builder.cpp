/*
 * Makes a hexagonal prism mesh from two cap centres and six pairs of corners, and an object that
 * shows it at radius 0.5 and height 1.
 */
#include "src/ar/hexagon_prism_builder.h"

#include <cmath>
#include <numbers>

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace Pexor::Features::AR {

Engine::GameObject* HexagonPrismBuilder::CreateObject() {
    Engine::GameObject* object = Engine::GameObject::Create("Hexagon");
    object->AddComponent<Engine::Render::MeshFilter>()->sharedMesh = Build(0.5f, 1.0f);
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

std::shared_ptr<Engine::Render::Mesh> HexagonPrismBuilder::Build(float radius, float height) {
    auto mesh = std::make_shared<Engine::Render::Mesh>();
    mesh->name = "HexagonPrism";
    const float h = height / 2.0f;

    mesh->vertices.reserve(14);
    mesh->vertices.emplace_back(0.0f, h, 0.0f);
    mesh->vertices.emplace_back(0.0f, -h, 0.0f);
    // Corner k gets index 2 + 2k on the top and 3 + 2k on the bottom, and the triangle loops rely
    // on this interleaving. With radius 0.5, k = 1 gives x = 0.25 and z = 0.433 at indices 4 and
    // 5.
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * 60.0f * std::numbers::pi_v<float> / 180.0f;
        const float x = radius * std::cos(a);
        const float z = radius * std::sin(a);
        mesh->vertices.emplace_back(x, h, z);
        mesh->vertices.emplace_back(x, -h, z);
    }

    // The sixth corner wraps to the first: top 14 -> 2, bottom 15 -> 3.
    auto n = [](int i) { return i < 14 ? i : 2; };
    auto m = [](int i) { return i < 15 ? i : 3; };
    auto& t = mesh->triangles;
    // 6 top, 6 bottom and 12 side triangles, at 3 indices each.
    t.reserve(72);
    for (int i = 4; i <= 14; i += 2) t.insert(t.end(), {0, i - 2, n(i)});
    for (int i = 5; i <= 15; i += 2) t.insert(t.end(), {1, m(i), i - 2});
    // Each side is two triangles between one corner pair and the next. For i = 14 the next pair
    // wraps to 2 and 3, which gives 12, 13, 3 and 12, 3, 2.
    for (int i = 4; i <= 14; i += 2) {
        t.insert(t.end(), {i - 2, i - 1, n(i) + 1});
        t.insert(t.end(), {i - 2, n(i) + 1, n(i)});
    }

    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Pexor::Features::AR
