/*
 * Describes one trip between a single origin and a single destination, walking and metric by
 * default, with the path asked for as a detailed encoded polyline.
 */
#pragma once

#include <string>

#include "engine/io/json_utility.h"
#include "src/routing/waypoint_dto.h"

namespace Pexor::Features::Routes {

// The body of a computeRoutes request.
struct ComputeRoutesRequestDto {
    WaypointDto origin;
    WaypointDto destination;
    std::string travelMode = "WALK";
    std::string languageCode;
    std::string units = "METRIC";
    std::string polylineQuality = "HIGH_QUALITY";
    std::string polylineEncoding = "ENCODED_POLYLINE";
    // Stays off because the provider builds its route from the first entry alone.
    bool computeAlternativeRoutes = false;
};

PEXOR_JSON_RECORD(ComputeRoutesRequestDto, origin, destination, travelMode, languageCode, units,
                  polylineQuality, polylineEncoding, computeAlternativeRoutes)

}  // namespace Pexor::Features::Routes
