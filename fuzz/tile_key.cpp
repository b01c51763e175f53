// Tile keys ("zoom/column/row") as the map and the tile manifest give them.
// A key that parses names a tile of the grid at its zoom, writes back to a
// key that parses to the same tile, has a URL, and has a cache file inside
// the tile cache folder; one that does not parse has neither URL nor file.

#include <filesystem>
#include <string>

#include "engine/io/app_paths.h"
#include "fuzz/support/fuzz_support.h"
#include "src/map/offline_map_tile_store.h"

namespace {
using Pexor::Features::UI::OfflineMapTileStore;
namespace fs = std::filesystem;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view key = Pexor::Fuzz::AsText(data, size);
    int zoom = -1, x = -1, y = -1;
    const bool parsed = OfflineMapTileStore::TryParseTileKey(key, zoom, x, y);
    const auto path = OfflineMapTileStore::BuildPersistentPath(key);
    const std::string url = OfflineMapTileStore::BuildTileUrl(key);
    if (!parsed) {
        FUZZ_CHECK(zoom == 0 && x == 0 && y == 0, "a key that does not parse left values behind");
        FUZZ_CHECK(!path, "a key that does not parse has a cache file");
        FUZZ_CHECK(url.empty(), "a key that does not parse has a URL");
        return 0;
    }
    FUZZ_CHECK(path.has_value(), "a key that parses has no cache file");
    const fs::path cache = Engine::AppPaths::PersistentDataPath() / OfflineMapTileStore::PersistentRoot;
    FUZZ_CHECK(Pexor::Fuzz::IsInsideFolder(*path, cache), "a tile's cache file is outside the tile cache folder");
    FUZZ_CHECK(path->extension() == ".png", "a tile's cache file is not a PNG file");
    FUZZ_CHECK(!url.empty(), "a key that parses has no URL");

    int zoom2 = -1, x2 = -1, y2 = -1;
    FUZZ_CHECK(OfflineMapTileStore::TryParseTileKey(OfflineMapTileStore::BuildTileKey(zoom, x, y), zoom2, x2, y2) &&
                   zoom2 == zoom && x2 == x && y2 == y,
               "a tile's key does not parse back to the tile");

    FUZZ_CHECK(zoom >= OfflineMapTileStore::MinZoom && zoom <= OfflineMapTileStore::MaxZoom,
               "a key parsed with a zoom the map does not have");
    const long long tilesPerSide = 1LL << zoom;
    FUZZ_CHECK(x >= 0 && x < tilesPerSide && y >= 0 && y < tilesPerSide, "a key parsed with a tile off the grid");
    return 0;
}
