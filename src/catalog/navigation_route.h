#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/catalog/geo_point.h"
#include "src/catalog/navigation_step.h"
#include "src/catalog/navigation_target.h"
#include "src/catalog/navigation_warning.h"

namespace Pexor::Features::Navigation {

// A walking route to one target point.
struct NavigationRoute {
    std::string routeId;
    float distanceMeters = 0.0f;
    float durationSeconds = 0.0f;
    std::string encodedPolyline;
    std::string providerName = "Route provider";
    Data::GeoPoint requestOrigin;  // copy of the position the route was requested from
    std::int64_t requestedAtUnixSeconds = 0;
    NavigationTarget target;
    std::vector<Data::GeoPoint> polylinePoints;  // origin to target, in order
    std::vector<NavigationStep> steps;
    std::vector<NavigationWarning> warnings;
};

}  // namespace Pexor::Features::Navigation
