#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/json_utility.h"
#include "src/routing/navigation_instruction_dto.h"
#include "src/routing/polyline_dto.h"

namespace Pexor::Features::Routes {

// One step of a Google route leg.
struct StepDto {
    std::int32_t distanceMeters = 0;
    std::string staticDuration;  // seconds as text
    std::optional<PolylineDto> polyline;
    std::optional<NavigationInstructionDto> navigationInstruction;
};

PEXOR_JSON_RECORD(StepDto, distanceMeters, staticDuration, polyline, navigationInstruction)

}  // namespace Pexor::Features::Routes
