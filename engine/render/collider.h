#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine::Render {

// The shape an object presents to touches and ray casts, in its local space.
// Primitive objects are made with the collider of their shape.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    Shape shape = Shape::Box;
    Vector3 center{0, 0, 0};
    // Box: its size; sphere: (diameter, diameter, diameter); capsule:
    // (diameter, height, diameter); mesh: the size of the mesh's bounds.
    Vector3 size{1, 1, 1};
};

}  // namespace Engine::Render
