/*
 * Describes one stored walking path as plain data for JSON, its start held as a point id, a name
 * or coordinates; a fresh record has zero distance and duration.
 */
#pragma once

#include <string>

#include "engine/io/json_utility.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Data {

// A precomputed walking path that ends at a catalogue point.
struct RouteSegmentDefinition {
    std::string fromPointId;
    std::string toPointId;
    std::string fromName;
    bool useCustomFromGeo = false;
    GeoPoint fromGeo;
    std::string encodedPolyline;
    float distanceMeters = 0.0f;
    float durationSeconds = 0.0f;
    std::string providerName = "Precomputed route";
};

// A new member must be added to this list too.
PEXOR_JSON_RECORD(RouteSegmentDefinition, fromPointId, toPointId, fromName, useCustomFromGeo, fromGeo,
                  encodedPolyline, distanceMeters, durationSeconds, providerName)

}  // namespace Pexor::Data
