#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/leg_dto.h"
#include "src/routing/polyline_dto.h"

namespace Pexor::Features::Routes {

// One route of a computeRoutes answer.
struct RouteDto {
    std::int32_t distanceMeters = 0;
    std::string duration;  // seconds as text
    std::vector<std::string> warnings;
    std::optional<PolylineDto> polyline;
    std::vector<LegDto> legs;
};

PEXOR_JSON_RECORD(RouteDto, distanceMeters, duration, warnings, polyline, legs)

}  // namespace Pexor::Features::Routes
