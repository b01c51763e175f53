#pragma once
#include "engine/core/math.h"

namespace Engine::Render {

// An axis-aligned box: its centre and its half size on each axis.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace Engine::Render
