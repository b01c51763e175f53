#pragma once
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitive_type.h"

namespace Engine::Render {

// Ready-made objects of simple shapes, centred on their origin, with outward
// faces and normals:
//
// | shape    | size                                  | vertices | triangles | collider        |
// |----------|---------------------------------------|----------|-----------|-----------------|
// | Cube     | 1 x 1 x 1                             | 24       | 12        | box             |
// | Sphere   | diameter 1 (24 segments, 16 rings)    | 425      | 720       | sphere          |
// | Capsule  | diameter 1, height 2 (y)              | 450      | 768       | capsule         |
// | Cylinder | diameter 1, height 2 (y), 24 segments | 100      | 96        | capsule         |
// | Plane    | 10 x 10 in x and z, facing up         | 121      | 200       | mesh            |
// | Quad     | 1 x 1 in x and y, facing -z           | 4        | 2         | mesh            |
class Primitives {
public:
    // A new object named after the shape ("Cube", "Sphere", ...) at the top of
    // the scene, with a mesh filter holding the shape's shared mesh, a mesh
    // renderer with the default material (none when no shader for it exists)
    // and the shape's collider.
    static GameObject* CreatePrimitive(PrimitiveType type);

    // The mesh that every primitive of the shape shares.
    static std::shared_ptr<Mesh> SharedMesh(PrimitiveType type);
    // A new mesh of the shape, owned by the caller.
    static std::shared_ptr<Mesh> BuildMesh(PrimitiveType type);

    // The material primitives are made with: the render pipeline's lit shader,
    // else "Standard"; none when neither exists. Shared; made again after it
    // was destroyed.
    static std::shared_ptr<Material> DefaultMaterial();

    Primitives() = delete;
};

}  // namespace Engine::Render
