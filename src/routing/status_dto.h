#pragma once

#include <cstdint>
#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

// The error status of one route-matrix element; code 0 (or absent) is no error.
struct StatusDto {
    std::int32_t code = 0;
    std::string message;
};

PEXOR_JSON_RECORD(StatusDto, code, message)

}  // namespace Pexor::Features::Routes
