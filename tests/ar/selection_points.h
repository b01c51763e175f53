#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/catalog/route_definition.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {

// A point at the given metres north of the origin, with AR content enabled and
// the given visibility radius (0: none of its own).
inline Data::RoutePointDefinition PointNorth(const std::string& id, double northMeters, float visibilityRadius) {
    Data::RoutePointDefinition point;
    point.id = id;
    point.name = id;
    point.geo = Offset(Origin, northMeters);
    point.ar.visibilityRadiusMeters = visibilityRadius;
    return point;
}

// A square footprint of the given half side round the point's position.
inline std::vector<Data::GeoPoint> SquareAround(const Data::GeoPoint& centre, double halfSideMeters) {
    return {Offset(centre, halfSideMeters, halfSideMeters), Offset(centre, halfSideMeters, -halfSideMeters),
            Offset(centre, -halfSideMeters, -halfSideMeters), Offset(centre, -halfSideMeters, halfSideMeters)};
}

inline Data::RouteRef RouteOf(std::vector<Data::RoutePointDefinition> points, bool exclusive = false) {
    auto route = std::make_shared<Data::RouteDefinition>();
    route->id = "selection";
    route->exclusiveArContent = exclusive;
    route->points = std::move(points);
    return route;
}

inline std::vector<std::string> IdsOf(const std::vector<GeospatialRouteSpawner::RoutePointCandidate>& candidates) {
    std::vector<std::string> ids;
    for (const auto& c : candidates) ids.push_back(c.point->id);
    return ids;
}

}  // namespace Pexor::Features::AR::Testing
