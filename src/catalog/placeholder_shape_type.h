#pragma once

#include <cstdint>

namespace Pexor::Data {

// The simple shapes that stand in for a monument whose model is missing. The
// catalogue names them by these names.
enum class PlaceholderShapeType : std::int32_t {
    Cube = 0,
    Sphere = 1,
    Hexagon = 2,
    Pyramid = 3,
};

}  // namespace Pexor::Data
