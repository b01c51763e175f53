/*
 * Measures how far a user is from a footprint polygon on a flat plane in metres. Corners are
 * projected with the user as origin, near-duplicates are merged, and the ring must pass the corner
 * count, area and crossing checks before it is measured. One pass over the edges then finds both
 * the nearest distance and whether the user is inside. All of this works without shared state, and
 * one tolerance, EdgeEpsilonMeters, runs through the steps.
 */
#include "src/catalog/geo_footprint_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/catalog/geo_projection.h"

namespace Pexor::Features::Geo {

namespace {
// Serves both as the result of a refusal and as the starting value of the minimum search.
constexpr float NoDistance = std::numeric_limits<float>::max();
// Twice the smallest accepted polygon area, in square metres.
constexpr float MinDoubledArea = 0.0002f;
}  // namespace

bool GeoFootprintDistance::TryCalculateMeters(const Data::GeoPoint& userPoint,
                                              std::span<const Data::GeoPoint> footprint,
                                              float& distanceMeters) {
    // Set before the first check, so each early return leaves the refusal value behind.
    distanceMeters = NoDistance;
    if (!IsValidPoint(userPoint) || footprint.size() < 3) return false;

    const float eps = EdgeEpsilonMeters;
    Vertices vertices;
    vertices.reserve(footprint.size());
    for (const Data::GeoPoint& corner : footprint) {
        if (!IsValidPoint(corner)) return false;
        const Engine::Vector3 local = GeoProjection::ToLocalPosition(corner, userPoint);
        // The plane's y is north, taken from z; altitude is dropped and plays no part in the
        // distance.
        const Engine::Vector2 vertex(local.x, local.z);
        // Runs of coincident corners become one.
        if (!vertices.empty() && glm::length(vertex - vertices.back()) <= eps) continue;
        vertices.push_back(vertex);
    }
    // A ring closed by repeating its first corner becomes open.
    if (vertices.size() >= 2 && glm::length(vertices.front() - vertices.back()) <= eps) vertices.pop_back();

    // The merging above only sees neighbours. A ring A, B, A, B keeps four vertices but has two
    // distinct ones, and is refused here.
    if (CountDistinctVertices(vertices) < 3) return false;
    if (!HasValidArea(vertices)) return false;
    if (HasSelfIntersection(vertices)) return false;

    // The user stands at the origin of the plane.
    const Engine::Vector2 user(0.0f, 0.0f);
    const std::size_t n = vertices.size();
    // Flipped at each edge that crosses the ray, so an odd count means inside. Only edges with
    // ends on different sides of y = 0 count, which also rules out division by zero, and a corner
    // exactly on the ray counts as below, so it is not counted twice. An edge from (2, -1) to (4,
    // 3) crosses at x = 2 - 2 * (-1) / 4 = 2.5, which is east of the user.
    bool inside = false;
    float nearest = NoDistance;
    for (std::size_t i = 0; i < n; ++i) {
        const Engine::Vector2 a = vertices[i];
        const Engine::Vector2 b = vertices[(i + 1) % n];
        const float d = DistancePointToSegment(user, a, b);
        // Settles a user on the outline before the parity result is used, where rounding could tip
        // it either way.
        if (d <= eps) {
            distanceMeters = 0.0f;
            return true;
        }
        nearest = std::min(nearest, d);
        // Crossing parity of a ray from the user towards east.
        if ((a.y > 0.0f) != (b.y > 0.0f) && a.x - (b.x - a.x) * a.y / (b.y - a.y) > 0.0f) inside = !inside;
    }

    const float distance = inside ? 0.0f : nearest;
    if (!std::isfinite(distance)) return false;
    distanceMeters = distance;
    return true;
}

// The limits are inclusive, so the poles and longitude 180 pass. Altitude is not checked because
// the distance ignores it.
bool GeoFootprintDistance::IsValidPoint(const Data::GeoPoint& point) {
    return std::isfinite(point.latitude) && std::isfinite(point.longitude) && point.latitude >= -90.0 &&
           point.latitude <= 90.0 && point.longitude >= -180.0 && point.longitude <= 180.0;
}

// Compares each vertex with all those kept so far, so repeats are found wherever they stand in the
// ring.
int GeoFootprintDistance::CountDistinctVertices(const Vertices& vertices) {
    Vertices counted;
    for (const Engine::Vector2& v : vertices) {
        const bool isNew = std::all_of(counted.begin(), counted.end(), [&](const Engine::Vector2& c) {
            return glm::length(v - c) > EdgeEpsilonMeters;
        });
        if (isNew) counted.push_back(v);
    }
    return static_cast<int>(counted.size());
}

// Shoelace sum, which gives twice the area with a sign set by the ring's direction; hence the
// absolute value. Legs of 0.02 m in a right triangle give 0.0004 and pass, legs of 0.01 m give
// 0.0001 and fail.
bool GeoFootprintDistance::HasValidArea(const Vertices& vertices) {
    const std::size_t n = vertices.size();
    double doubledArea = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Engine::Vector2& a = vertices[i];
        const Engine::Vector2& b = vertices[(i + 1) % n];
        doubledArea += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    }
    return std::abs(doubledArea) > static_cast<double>(MinDoubledArea);
}

// Tests each pair of non-adjacent edges once. A triangle has no such pair and so passes; a
// quadrilateral has two, edges 0 with 2 and 1 with 3.
bool GeoFootprintDistance::HasSelfIntersection(const Vertices& vertices) {
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and always touch there.
            if (j == (i + 1) % n || (j + 1) % n == i) continue;
            if (SegmentsIntersect(vertices[i], vertices[(i + 1) % n], vertices[j], vertices[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

bool GeoFootprintDistance::SegmentsIntersect(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c,
                                             Engine::Vector2 d) {
    const float eps = EdgeEpsilonMeters;
    // Each value tells on which side of one segment an end of the other lies. For a (0,0), b
    // (4,0), c (2,-1), d (2,3) they are -4, 12, 8 and -8: both pairs differ in sign, so the
    // segments cross. A cross product is length times distance, so eps here is in square metres:
    // along a 10 m edge it means 1 mm off the line.
    const float o1 = Cross(b - a, c - a);
    const float o2 = Cross(b - a, d - a);
    const float o3 = Cross(d - c, a - c);
    const float o4 = Cross(d - c, b - c);

    const bool abSeparatesCd = (o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps);
    const bool cdSeparatesAb = (o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps);
    if (abSeparatesCd && cdSeparatesAb) return true;

    // Handles touching and overlapping segments, where an end lies almost on the other's line.
    // These count as intersecting too.
    if (std::abs(o1) <= eps && IsOnSegment(c, a, b)) return true;
    if (std::abs(o2) <= eps && IsOnSegment(d, a, b)) return true;
    if (std::abs(o3) <= eps && IsOnSegment(a, c, d)) return true;
    if (std::abs(o4) <= eps && IsOnSegment(b, c, d)) return true;
    return false;
}

// Only a bounding box test, so it is valid only after the cross product has shown the point to be
// near the line: (4,0) lies in the box of (0,0) to (4,4) but not on that segment.
bool GeoFootprintDistance::IsOnSegment(Engine::Vector2 point, Engine::Vector2 from, Engine::Vector2 to) {
    const float eps = EdgeEpsilonMeters;
    return point.x >= std::min(from.x, to.x) - eps && point.x <= std::max(from.x, to.x) + eps &&
           point.y >= std::min(from.y, to.y) - eps && point.y <= std::max(from.y, to.y) + eps;
}

// Positive when v points to the left of u, as with u (1,0) and v (0,1), which gives 1.
float GeoFootprintDistance::Cross(Engine::Vector2 u, Engine::Vector2 v) { return u.x * v.y - u.y * v.x; }

float GeoFootprintDistance::DistancePointToSegment(Engine::Vector2 point, Engine::Vector2 from,
                                                   Engine::Vector2 to) {
    const Engine::Vector2 d = to - from;
    const float lengthSquared = glm::dot(d, d);
    // A segment without length has no direction to project on, and dividing by its squared length
    // would fail, so the distance to its start is used.
    if (!(lengthSquared > std::numeric_limits<float>::denorm_min())) return glm::length(point - from);
    // The position of the closest point along the segment, clamped to its ends. From (3,-2) to
    // (3,4) the origin gives 12 / 36 = 1/3, so the closest point is (3,0) at distance 3; from
    // (3,1) to (3,4) it gives -1/3, clamped to 0, so the start is closest.
    const float t = std::clamp(glm::dot(point - from, d) / lengthSquared, 0.0f, 1.0f);
    return glm::length(point - (from + t * d));
}

}  // namespace Pexor::Features::Geo
