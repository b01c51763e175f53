#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/osrm_route_dto.h"

namespace Pexor::Features::Routes {

// The answer of the OSRM route service (version 1).
struct OsrmRouteResponseDto {
    std::string code;                  // "Ok" in any letter case means success
    std::string message;               // the service's error text
    std::vector<OsrmRouteDto> routes;  // only the first is used
};

PEXOR_JSON_RECORD(OsrmRouteResponseDto, code, message, routes)

}  // namespace Pexor::Features::Routes
