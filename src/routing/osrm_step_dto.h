#pragma once

#include <optional>
#include <string>

#include "engine/io/json_utility.h"
#include "src/routing/osrm_maneuver_dto.h"

namespace Pexor::Features::Routes {

// One step of an OSRM route leg.
struct OsrmStepDto {
    std::string geometry;  // encoded polyline, precision 1e5
    std::string name;      // street name
    double distance = 0.0;
    double duration = 0.0;
    std::optional<OsrmManeuverDto> maneuver;
};

PEXOR_JSON_RECORD(OsrmStepDto, geometry, name, distance, duration, maneuver)

}  // namespace Pexor::Features::Routes
