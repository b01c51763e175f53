/*
 * Wraps one waypoint as a destination, in a JSON record with one field.
 */
#pragma once

#include "engine/io/json_utility.h"
#include "src/routing/waypoint_dto.h"

namespace Pexor::Features::Routes {

struct MatrixDestinationDto {
    WaypointDto waypoint;
};

PEXOR_JSON_RECORD(MatrixDestinationDto, waypoint)

}  // namespace Pexor::Features::Routes
