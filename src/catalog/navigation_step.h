#pragma once

#include <string>
#include <vector>

#include "src/catalog/geo_point.h"

namespace Pexor::Features::Navigation {

// One step of a routing service's route.
struct NavigationStep {
    float distanceMeters = 0.0f;
    float durationSeconds = 0.0f;
    std::string instruction;
    std::string maneuver;
    std::string encodedPolyline;
    std::vector<Data::GeoPoint> polylinePoints;
};

}  // namespace Pexor::Features::Navigation
