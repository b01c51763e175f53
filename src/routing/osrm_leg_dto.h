#pragma once

#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/osrm_step_dto.h"

namespace Pexor::Features::Routes {

// One leg of an OSRM route.
struct OsrmLegDto {
    std::vector<OsrmStepDto> steps;
};

PEXOR_JSON_RECORD(OsrmLegDto, steps)

}  // namespace Pexor::Features::Routes
