/*
 * Holds a manoeuvre and its instruction text as two strings, registered as one JSON record.
 */
#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

struct NavigationInstructionDto {
    std::string maneuver;
    std::string instructions;
};

PEXOR_JSON_RECORD(NavigationInstructionDto, maneuver, instructions)

}  // namespace Pexor::Features::Routes
