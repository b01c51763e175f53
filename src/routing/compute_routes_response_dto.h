#pragma once

#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/route_dto.h"

namespace Pexor::Features::Routes {

// The answer of computeRoutes; only the first route is used.
struct ComputeRoutesResponseDto {
    std::vector<RouteDto> routes;
};

PEXOR_JSON_RECORD(ComputeRoutesResponseDto, routes)

}  // namespace Pexor::Features::Routes
