/*
 * Holds one encoded polyline string as a JSON record, empty by default.
 */
#pragma once

#include <string>

#include "engine/io/json_utility.h"

namespace Pexor::Features::Routes {

struct PolylineDto {
    std::string encodedPolyline;  // precision 1e5
};

PEXOR_JSON_RECORD(PolylineDto, encodedPolyline)

}  // namespace Pexor::Features::Routes
