#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace Engine::Anim {

// One animated property of one transform: key times in seconds and a value
// at each. Rotations are quaternions stored as (x, y, z, w); positions and
// scales use x, y, z. Cubic-spline channels hold three values per key: the
// in-tangent, the value and the out-tangent.
struct AnimationChannel {
    enum class Property { Position, Rotation, Scale };
    enum class Interpolation { Linear, Step, CubicSpline };

    // The transform, by the names from the animated root down joined by "/";
    // "" is the root itself.
    std::string path;
    Property property = Property::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;   // ascending
    std::vector<Vector4> values;

    // The last key time; 0 without keys.
    float Duration() const { return times.empty() ? 0.0f : times.back(); }
    // Whether the keys and values fit together (count, order, finite numbers).
    bool IsWellFormed() const;
    // The value at `time`, held before the first and after the last key;
    // rotations come back normalised. (0, 0, 0, 0) without keys.
    Vector4 Sample(float time) const;
};

}  // namespace Engine::Anim
