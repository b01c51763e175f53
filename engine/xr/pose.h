#pragma once
#include "engine/core/math.h"

namespace Engine {

// A position and an orientation in one frame (world space unless said otherwise).
struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

}  // namespace Engine
