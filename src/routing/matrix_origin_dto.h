/*
 * Wraps one waypoint as an origin, in a JSON record with one field.
 */
#pragma once

#include "engine/io/json_utility.h"
#include "src/routing/waypoint_dto.h"

namespace Pexor::Features::Routes {

struct MatrixOriginDto {
    WaypointDto waypoint;
};

PEXOR_JSON_RECORD(MatrixOriginDto, waypoint)

}  // namespace Pexor::Features::Routes
