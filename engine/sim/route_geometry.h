#pragma once
#include <vector>

#include "engine/sim/geo_coordinate.h"

namespace Engine::Sim {

// A route as plain geometry: the stops (its points, in walking order) and
// the legs between them. legs[i], when present and not empty, is the path
// from stops[i] to stops[i + 1]; a missing or empty leg is a straight line.
struct RouteGeometry {
    std::vector<GeoCoordinate> stops;
    std::vector<std::vector<GeoCoordinate>> legs;
};

}  // namespace Engine::Sim
