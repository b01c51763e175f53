#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

// The manoeuvre of one OSRM route step.
struct OsrmManeuverDto {
    std::string type;
    std::string modifier;  // read by nothing
};

PEXOR_JSON_RECORD(OsrmManeuverDto, type, modifier)

}  // namespace Pexor::Features::Routes
