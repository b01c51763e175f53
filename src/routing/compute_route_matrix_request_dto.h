/*
 * Carries lists of origins and destinations in one request, so that a single answer can compare
 * several targets; walking and metric units apply unless the caller sets others, and the language
 * starts empty.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/matrix_destination_dto.h"
#include "src/routing/matrix_origin_dto.h"

namespace Pexor::Features::Routes {

// The body of a computeRouteMatrix request.
struct ComputeRouteMatrixRequestDto {
    std::vector<MatrixOriginDto> origins;
    std::vector<MatrixDestinationDto> destinations;
    std::string travelMode = "WALK";
    std::string languageCode;
    std::string units = "METRIC";
};

PEXOR_JSON_RECORD(ComputeRouteMatrixRequestDto, origins, destinations, travelMode, languageCode, units)

}  // namespace Pexor::Features::Routes
