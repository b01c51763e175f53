#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/catalog/visited_point_entry.h"

namespace Pexor::Features::Navigation {

// The visit progress of one route, stored as this record's JSON.
struct VisitedPointState {
    std::string routeId;
    std::vector<std::string> visitedPointIds;
    std::vector<VisitedPointEntry> visitedPoints;  // the same visits with their times
};

PEXOR_JSON_RECORD(VisitedPointState, routeId, visitedPointIds, visitedPoints)

}  // namespace Pexor::Features::Navigation
