#pragma once

#include <cstdint>
#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Navigation {

// One visit of a point.
struct VisitedPointEntry {
    std::string pointId;
    std::int64_t visitedAtUnixSeconds = 0;  // UTC
};

PEXOR_JSON_RECORD(VisitedPointEntry, pointId, visitedAtUnixSeconds)

}  // namespace Pexor::Features::Navigation
