/*
 * Wraps a latitude and longitude pair in a JSON record of its own.
 */
#pragma once

#include "engine/io/json_utility.h"
#include "src/routing/lat_lng_dto.h"

namespace Pexor::Features::Routes {

struct LocationDto {
    LatLngDto latLng;
};

PEXOR_JSON_RECORD(LocationDto, latLng)

}  // namespace Pexor::Features::Routes
