#pragma once

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

// A position of a Google Routes request, in degrees.
struct LatLngDto {
    double latitude = 0.0;
    double longitude = 0.0;
};

PEXOR_JSON_RECORD(LatLngDto, latitude, longitude)

}  // namespace Pexor::Features::Routes
