#pragma once

#include <string>
#include <vector>

#include "src/catalog/geo_point.h"
#include "src/catalog/route_point_definition.h"

namespace Pexor::Features::Navigation {

// What the session asks a route provider for.
struct NavigationRouteRequest {
    std::string routeId;
    std::string locale = "ru-RU";
    Data::GeoPoint origin;                  // copy of the user's position
    std::vector<Data::PointRef> candidates;  // catalogue points that may be the target
};

}  // namespace Pexor::Features::Navigation
