#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Data {

// The audio of a point.
struct AudioContent {
    std::string clipAddress;
    float expectedDurationSeconds = 0.0f;  // length of the silent stand-in when no clip loads
};

PEXOR_JSON_RECORD(AudioContent, clipAddress, expectedDurationSeconds)

}  // namespace Pexor::Data
