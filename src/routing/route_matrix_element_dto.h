#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/json_utility.h"
#include "src/routing/status_dto.h"

namespace Pexor::Features::Routes {

// One element of a computeRouteMatrix answer.
struct RouteMatrixElementDto {
    std::int32_t originIndex = 0;  // read by nothing
    std::int32_t destinationIndex = 0;
    std::string condition;  // "ROUTE_EXISTS" for a usable element
    std::int32_t distanceMeters = 0;
    std::string duration;  // seconds as text, such as "123s"
    std::optional<StatusDto> status;
};

PEXOR_JSON_RECORD(RouteMatrixElementDto, originIndex, destinationIndex, condition, distanceMeters, duration,
                  status)

}  // namespace Pexor::Features::Routes
