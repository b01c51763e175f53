/*
 * Holds the steps of one route leg and registers them as a JSON record.
 */
#pragma once

#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/step_dto.h"

namespace Pexor::Features::Routes {

struct LegDto {
    std::vector<StepDto> steps;
};

PEXOR_JSON_RECORD(LegDto, steps)

}  // namespace Pexor::Features::Routes
