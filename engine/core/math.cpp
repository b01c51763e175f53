/*
 * Builds rotations from angles, axes and directions, and turns them back into Euler angles.
 */
#include "engine/core/math.h"

#include <cmath>

namespace Engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, VectorUp) * AngleAxis(x, VectorRight) * AngleAxis(z, VectorForward);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: m[col][row]. Element (row r, col c) = m[c][r].
    float sx = -m[2][1];  // -R(1,2)
    // Rounding can push the value just past 1, where asin would return NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same line, so y takes the whole
        // turn: Euler(90, 50, 20) reads back as about (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = glm::degrees(rad);
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-9f) return QuaternionIdentity;
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // The cross product vanishes when up is parallel to forward, so another axis stands in.
    if (glm::length(r) < 1e-9f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::length(r) < 1e-9f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace Engine
