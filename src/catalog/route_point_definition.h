#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/catalog/activation_settings.h"
#include "src/catalog/ar_content.h"
#include "src/catalog/audio_content.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Data {

// One point of interest of a route.
struct RoutePointDefinition {
    std::string id;
    std::int32_t order = 0;
    std::string name;
    std::string shortDescription;
    std::string inspectionDescription;
    GeoPoint geo;
    std::vector<GeoPoint> footprint;  // corners in order, not closed by repetition
    ActivationSettings activation;
    AudioContent audio;
    ArContent ar;
};

PEXOR_JSON_RECORD(RoutePointDefinition, id, order, name, shortDescription, inspectionDescription, geo,
                  footprint, activation, audio, ar)

// A point kept beyond one call: shares ownership of the catalogue it belongs
// to (make it with the aliasing constructor from the route's or catalogue's
// pointer), so a reload of the catalogue never leaves it dangling.
using PointRef = std::shared_ptr<const RoutePointDefinition>;

}  // namespace Pexor::Data
