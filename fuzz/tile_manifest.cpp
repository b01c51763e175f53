// The map tile manifest, read as the route tile preloader reads it and as the
// tile store reads its URL template. Any manifest leaves the store a template
// that gives a tile a URL; one that reads writes JSON that reads back to
// itself; every listed key
// gets a URL from the template exactly when it parses, and a cache file
// inside the tile cache folder.

#include <fstream>
#include <string>

#include "engine/io/app_paths.h"
#include "engine/io/json_utility.h"
#include "fuzz/support/fuzz_support.h"
#include "src/map/offline_map_tile_manifest_dto.h"
#include "src/map/offline_map_tile_store.h"

namespace {
using Pexor::Features::UI::OfflineMapTileManifestDto;
using Pexor::Features::UI::OfflineMapTileStore;
namespace fs = std::filesystem;

constexpr std::size_t MaxKeys = 64;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    fs::create_directories(Pexor::Fuzz::Scratch() / "Resources" / "Pexor");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Pexor::Fuzz::AsText(data, size);
    {
        std::ofstream out(Pexor::Fuzz::Scratch() / "Resources" / "Pexor" / "map_tiles.manifest.json",
                          std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // The store reads its template from the packaged manifest once per run.
    OfflineMapTileStore::ResetProviderCache();
    FUZZ_CHECK(!OfflineMapTileStore::BuildTileUrl("16/41707/20472").empty(), "a tile has no URL");

    const auto manifest = Engine::JsonUtility::FromJson<OfflineMapTileManifestDto>(text);
    if (!manifest.ok()) return 0;

    const std::string written = Engine::JsonUtility::ToJson(*manifest.value);
    const auto reread = Engine::JsonUtility::FromJson<OfflineMapTileManifestDto>(written);
    FUZZ_CHECK(reread.ok() && Engine::JsonUtility::ToJson(*reread.value) == written,
               "a manifest does not read back from its own JSON");

    const fs::path cache = Engine::AppPaths::PersistentDataPath() / OfflineMapTileStore::PersistentRoot;
    std::size_t keys = 0;
    for (const auto& route : manifest.value->routes) {
        for (const auto& key : route.tiles) {
            if (++keys > MaxKeys) return 0;
            int zoom = 0, x = 0, y = 0;
            const bool parses = OfflineMapTileStore::TryParseTileKey(key, zoom, x, y);
            FUZZ_CHECK(OfflineMapTileStore::BuildTileUrl(key).empty() != parses,
                       "a listed key has a URL exactly when it does not parse");
            const auto path = OfflineMapTileStore::BuildPersistentPath(key);
            FUZZ_CHECK(path.has_value() == parses, "a listed key has a cache file exactly when it does not parse");
            if (path)
                FUZZ_CHECK(Pexor::Fuzz::IsInsideFolder(*path, cache),
                           "a listed key's cache file is outside the tile cache folder");
        }
    }
    return 0;
}
