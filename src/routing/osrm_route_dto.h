#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/osrm_leg_dto.h"

namespace Pexor::Features::Routes {

// One route of an OSRM route-service answer.
struct OsrmRouteDto {
    std::string geometry;   // encoded polyline, precision 1e5
    double distance = 0.0;  // metres
    double duration = 0.0;  // seconds
    std::vector<OsrmLegDto> legs;
};

PEXOR_JSON_RECORD(OsrmRouteDto, geometry, distance, duration, legs)

}  // namespace Pexor::Features::Routes
