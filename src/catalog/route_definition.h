#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/catalog/route_point_definition.h"
#include "src/catalog/route_segment_definition.h"

namespace Pexor::Data {

// One walking route of the catalogue.
struct RouteDefinition {
    std::string id;
    std::string title;
    std::string description;
    std::int32_t estimatedDurationMinutes = 0;
    float distanceMeters = 0.0f;
    bool exclusiveArContent = false;
    std::vector<RouteSegmentDefinition> segments;
    std::vector<RoutePointDefinition> points;  // catalogue order
};

PEXOR_JSON_RECORD(RouteDefinition, id, title, description, estimatedDurationMinutes, distanceMeters,
                  exclusiveArContent, segments, points)

// A route kept beyond one call: shares ownership of the catalogue it belongs
// to, so a reload of the catalogue never leaves it dangling.
using RouteRef = std::shared_ptr<const RouteDefinition>;

// The route list of one loaded catalogue, sharing ownership of it.
using RouteListRef = std::shared_ptr<const std::vector<RouteDefinition>>;

}  // namespace Pexor::Data
