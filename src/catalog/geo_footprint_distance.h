#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Features::Geo {

// Distance from the user to a point's footprint polygon: 0 inside it or within
// EdgeEpsilonMeters of its outline, else the distance to the nearest edge.
// Footprints that are not a simple polygon with area are refused, and callers
// then measure some other way.
class GeoFootprintDistance {
public:
    static constexpr float EdgeEpsilonMeters = 0.01f;

    // True with a distance in distanceMeters; false, with the largest float in
    // distanceMeters, when the user point or any corner is not a valid
    // geographic position, or the footprint has fewer than three distinct
    // corners, no area or crossing edges.
    static bool TryCalculateMeters(const Data::GeoPoint& userPoint, std::span<const Data::GeoPoint> footprint,
                                   float& distanceMeters);

    GeoFootprintDistance() = delete;

private:
    using Vertices = std::vector<Engine::Vector2>;

    static bool IsValidPoint(const Data::GeoPoint& point);
    static int CountDistinctVertices(const Vertices& vertices);
    static bool HasValidArea(const Vertices& vertices);
    static bool HasSelfIntersection(const Vertices& vertices);
    static bool SegmentsIntersect(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c, Engine::Vector2 d);
    static bool IsOnSegment(Engine::Vector2 point, Engine::Vector2 from, Engine::Vector2 to);
    static float Cross(Engine::Vector2 u, Engine::Vector2 v);
    static float DistancePointToSegment(Engine::Vector2 point, Engine::Vector2 from, Engine::Vector2 to);
};

}  // namespace Pexor::Features::Geo
