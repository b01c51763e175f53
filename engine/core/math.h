#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Frame convention: x right/east, y up, z forward/north, angles in degrees.
// Euler angles apply z, then x, then y, so a yaw of +90 turns forward (z) to x.
Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
Quaternion AngleAxis(float degrees, const Vector3& axis);
Vector3 EulerAngles(const Quaternion& rotation);  // degrees in [0, 360)
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));

inline constexpr Vector3 VectorUp{0, 1, 0};
inline constexpr Vector3 VectorForward{0, 0, 1};
inline constexpr Vector3 VectorRight{1, 0, 0};
inline const Quaternion QuaternionIdentity{1, 0, 0, 0};

}  // namespace Engine
