#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"

namespace Pexor::Features::UI {

// One route's entry in the map tile manifest.
struct OfflineRouteTileManifestDto {
    std::string routeId;             // compared ordinally with the catalogue's route id
    std::vector<int> zooms;          // carried, read by nothing
    std::vector<std::string> tiles;  // tile keys to preload, in the order they are processed
};

PEXOR_JSON_RECORD(OfflineRouteTileManifestDto, routeId, zooms, tiles)

}  // namespace Pexor::Features::UI
