/*
 * Wraps a location one level deeper, as a JSON record with one field.
 */
#pragma once

#include "engine/io/json_utility.h"
#include "src/routing/location_dto.h"

namespace Pexor::Features::Routes {

struct WaypointDto {
    LocationDto location;
};

PEXOR_JSON_RECORD(WaypointDto, location)

}  // namespace Pexor::Features::Routes
