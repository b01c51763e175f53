#pragma once

#include <vector>

#include "engine/io/json_utility.h"
#include "src/routing/route_matrix_element_dto.h"

namespace Pexor::Features::Routes {

// Wrapper of the matrix answer, which comes as a bare JSON array.
struct RouteMatrixResponseDto {
    std::vector<RouteMatrixElementDto> elements;
};

PEXOR_JSON_RECORD(RouteMatrixResponseDto, elements)

}  // namespace Pexor::Features::Routes
