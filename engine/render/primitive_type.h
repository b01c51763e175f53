#pragma once

namespace Engine::Render {

// The shapes the engine can make ready-made objects of.
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

const char* PrimitiveTypeName(PrimitiveType type);

}  // namespace Engine::Render
