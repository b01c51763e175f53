/*
 * Builds the pyramid mesh in code and wraps it in an object with a filter and a renderer. The
 * renderer gets no material here; PrimitiveMonumentFactory assigns one afterwards.
 */
#include "src/ar/pyramid_builder.h"

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace Pexor::Features::AR {

Engine::GameObject* PyramidBuilder::CreateObject() {
    Engine::GameObject* object = Engine::GameObject::Create("Pyramid");
    object->AddComponent<Engine::Render::MeshFilter>()->sharedMesh = Build(1.0f, 1.2f);
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

std::shared_ptr<Engine::Render::Mesh> PyramidBuilder::Build(float baseSize, float height) {
    auto mesh = std::make_shared<Engine::Render::Mesh>();
    mesh->name = "Pyramid";
    const float b = baseSize / 2.0f;
    const float h = height / 2.0f;
    // With baseSize 1 and height 1.2 the base corners lie at ±0.5 on x and z with y -0.6, and the
    // apex is at y 0.6.
    mesh->vertices = {{-b, -h, -b}, {b, -h, -b}, {b, -h, b}, {-b, -h, b}, {0.0f, h, 0.0f}};
    // Indices into the list above: two triangles fill the base, then each of the four sides joins
    // a base edge to vertex 4. Changing the vertex order means changing these too.
    mesh->triangles = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    // Normals and bounds derive from the geometry, so both calls must follow the vertex and
    // triangle assignments.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Pexor::Features::AR
