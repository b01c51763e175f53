#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/map/offline_route_tile_manifest_dto.h"

namespace Pexor::Features::UI {

// The map tile manifest packaged with the app ("Pexor/map_tiles.manifest").
struct OfflineMapTileManifestDto {
    std::string version;                              // carried, read by nothing
    std::string tileUrlTemplate;                      // "{z}/{x}/{y}" or "{0}/{1}/{2}" placeholders
    std::vector<int> zooms;                           // carried, read by nothing
    std::vector<OfflineRouteTileManifestDto> routes;  // one entry per route
    std::vector<std::string> tiles;                   // carried, read by nothing
};

PEXOR_JSON_RECORD(OfflineMapTileManifestDto, version, tileUrlTemplate, zooms, routes, tiles)

}  // namespace Pexor::Features::UI
