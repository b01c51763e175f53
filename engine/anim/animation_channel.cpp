/*
 * Checks keyframe data and interpolates it at a given time. Sample finds the two keys around the
 * time by binary search, blends them by the channel's interpolation and passes most results
 * through a step that normalises rotations. It does not call IsWellFormed, so ascending key times
 * are the caller's responsibility.
 */
#include "engine/anim/animation_channel.h"

#include <algorithm>
#include <cmath>

namespace Engine::Anim {
namespace {

// The quaternion constructor takes w first, while channels store it last.
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

Vector4 Normalised(const Vector4& v) {
    const float length = glm::length(v);
    // A vector too short to divide by becomes the identity rotation.
    return length > 1e-12f ? v / length : Vector4(0, 0, 0, 1);
}

}  // namespace

bool AnimationChannel::IsWellFormed() const {
    // Four cubic keys, for example, need twelve values.
    const std::size_t perKey = interpolation == Interpolation::CubicSpline ? 3 : 1;
    if (times.empty() || values.size() != times.size() * perKey) return false;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i]) || times[i] < 0) return false;
        // Equal neighbouring times pass; they make the value jump.
        if (i > 0 && times[i] < times[i - 1]) return false;
    }
    return std::all_of(values.begin(), values.end(), [](const Vector4& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
    });
}

Vector4 AnimationChannel::Sample(float time) const {
    if (times.empty() || values.empty()) return Vector4(0, 0, 0, 0);
    const bool cubic = interpolation == Interpolation::CubicSpline;
    const std::size_t stride = cubic ? 3 : 1;
    // Counts only keys that have all their values: 5 times with 9 cubic values give 3 keys.
    const std::size_t keys = std::min(times.size(), values.size() / stride);
    if (keys == 0) return Vector4(0, 0, 0, 0);
    auto value = [&](std::size_t k) { return values[k * stride + (cubic ? 1 : 0)]; };
    auto finish = [&](const Vector4& v) { return property == Property::Rotation ? Normalised(v) : v; };

    // Written as a negation so that a NaN time also ends here, at the first key.
    if (!(time > times.front())) return finish(value(0));
    if (time >= times[keys - 1]) return finish(value(keys - 1));
    // The key interval holding `time`.
    const auto upper = std::upper_bound(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(keys), time);
    // The first key later than the time. The two returns above keep it between 1 and keys - 1, so
    // k0 is valid too.
    const std::size_t k1 = static_cast<std::size_t>(upper - times.begin());
    const std::size_t k0 = k1 - 1;
    const float span = times[k1] - times[k0];
    // With keys at 1 s and 3 s, a time of 1.5 s gives 0.25.
    const float t = span > 0 ? (time - times[k0]) / span : 1.0f;

    switch (interpolation) {
        case Interpolation::Step: return finish(value(k0));
        case Interpolation::Linear:
            if (property == Property::Rotation) return FromQuat(glm::slerp(ToQuat(value(k0)), ToQuat(value(k1)), t));
            return value(k0) + (value(k1) - value(k0)) * t;
        case Interpolation::CubicSpline: {
            // Hermite spline: the out-tangent of k0 and the in-tangent of k1, scaled by the interval.
            const Vector4 p0 = value(k0), p1 = value(k1);
            // Tangents are per second while t runs from 0 to 1, hence the factor span.
            const Vector4 m0 = values[k0 * 3 + 2] * span, m1 = values[k1 * 3] * span;
            const float t2 = t * t, t3 = t2 * t;
            // At t = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
            const Vector4 v = (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 +
                              (t3 - t2) * m1;
            return finish(v);
        }
    }
    return finish(value(k0));
}

}  // namespace Engine::Anim
