#pragma once

#include <string>

#include "src/catalog/geo_point.h"

namespace Pexor::Features::Navigation {

// The catalogue point that a walking route leads to.
struct NavigationTarget {
    std::string routeId;
    std::string pointId;
    std::string pointName;
    Data::GeoPoint geo;  // copy of the point's position
    float distanceMeters = 0.0f;
    float durationSeconds = 0.0f;
};

}  // namespace Pexor::Features::Navigation
