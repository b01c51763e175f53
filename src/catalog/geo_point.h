#pragma once

#include "engine/io/json_utility.h"

namespace Pexor::Data {

// A geographic position in degrees, with an altitude in metres as the
// geospatial anchors take it. Shared by the catalogue, the navigation model,
// the map and the AR content; a value, so keeping one is keeping a copy.
struct GeoPoint {
    double latitude = 0.0;   // north positive
    double longitude = 0.0;  // east positive
    double altitude = 0.0;
};

PEXOR_JSON_RECORD(GeoPoint, latitude, longitude, altitude)

}  // namespace Pexor::Data
