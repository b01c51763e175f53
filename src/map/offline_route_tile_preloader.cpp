/*
 * Walks the tile keys that the manifest lists for one route and brings each into the tile store's
 * caches, with at most one such routine running per component. A request leaves the running
 * routine alone, replaces it or starts a new one. The routine gets the manifest, hands its URL
 * template to the store, finds the route's entry and takes the tiles in order, looking each up
 * before it resorts to a load. The template has to go in first, because BuildTileUrl works from
 * the store's current one.
 */
#include "src/map/offline_route_tile_preloader.h"

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/json_utility.h"
#include "engine/io/resources.h"
#include "src/map/offline_map_tile_store.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::UI {

using Navigation::IsBlankText;

void OfflineRouteTilePreloader::PreloadRoute(const std::string& routeId) {
    if (IsBlankText(routeId)) return;
    // A preload stopped from outside (its object deactivated) no longer
    // counts as running, so asking again for its route starts it afresh.
    if (_preloadRoutine.IsRunning()) {
        if (_preloadingRouteId == routeId) return;
        // The handle is overwritten below, so the old routine has to stop first; otherwise two
        // would run and the handle could reach only the newer one.
        StopRoutine(_preloadRoutine);
    }
    _preloadingRouteId = routeId;
    _preloadRoutine = StartRoutine(PreloadRouteTiles(routeId));
}

void OfflineRouteTilePreloader::PreloadRoute(Engine::Component* owner, const std::string& routeId) {
    if (!owner || !owner->gameObject() || IsBlankText(routeId)) return;
    owner->gameObject()->GetOrAddComponent<OfflineRouteTilePreloader>()->PreloadRoute(routeId);
}

// A missing, blank or unparsable text is kept as an empty manifest, so it is not read again and
// later routes end in the warning below. The manifest is filled once, which keeps the returned
// reference valid while the component lives.
const OfflineMapTileManifestDto& OfflineRouteTilePreloader::LoadManifest() {
    if (_manifest) return *_manifest;
    OfflineMapTileManifestDto manifest;
    if (const auto text = Engine::Resources::LoadText(ManifestResourcePath); text && !IsBlankText(*text)) {
        auto parsed = Engine::JsonUtility::FromJson<OfflineMapTileManifestDto>(*text);
        if (parsed.ok()) manifest = std::move(*parsed.value);
    }
    _manifest = std::move(manifest);
    return *_manifest;
}

const OfflineRouteTileManifestDto* OfflineRouteTilePreloader::FindRouteManifest(
    const OfflineMapTileManifestDto* manifest, const std::string& routeId) {
    if (!manifest || IsBlankText(routeId)) return nullptr;
    // With duplicate ids the first entry wins; the pointer returned leads into the manifest's own
    // list.
    for (const auto& entry : manifest->routes)
        if (entry.routeId == routeId) return &entry;
    return nullptr;
}

Engine::Routine OfflineRouteTilePreloader::PreloadRouteTiles(std::string routeId) {
    const OfflineMapTileManifestDto& manifest = LoadManifest();
    OfflineMapTileStore::SetTileUrlTemplate(manifest.tileUrlTemplate);

    const OfflineRouteTileManifestDto* entry = FindRouteManifest(&manifest, routeId);
    if (!entry || entry->tiles.empty()) {
        Engine::Log::Warning("[Pexor API] Offline route tile manifest missing for route: " + routeId);
        co_return;
    }
    const std::vector<std::string> tiles = entry->tiles;

    int loaded = 0;
    int downloaded = 0;
    int failed = 0;
    int cachedSincePause = 0;
    for (const std::string& key : tiles) {
        OfflineMapTileStore::TexturePtr cached;
        if (OfflineMapTileStore::TryGetTexture(key, cached)) {
            ++loaded;
            // Counts cache hits since the last pause, and downloads in between do not reset it: 20
            // cached tiles in a row pause after the 8th and the 16th.
            if (++cachedSincePause >= TilesPerFrameFromCache) {
                cachedSincePause = 0;
                co_await Engine::NextFrame();
            }
            continue;
        }

        // One download at a time: the next tile waits for this one to end.
        std::optional<OfflineMapTileStore::LoadResult> result;
        // The callback writes into this routine's own frame, which stays alive while it waits
        // here. A load that reports nothing leaves the result empty and counts as failed.
        co_await OfflineMapTileStore::LoadTile(
            key, OfflineMapTileStore::BuildTileUrl(key),
            [&result](const OfflineMapTileStore::LoadResult& reported) { result = reported; });
        if (result && result->success) {
            ++loaded;
            if (result->source == "network") ++downloaded;
        } else {
            ++failed;
        }
    }

    Engine::Log::Info("[Pexor API] Offline route tile preload finished: Route=" + routeId +
                      " Loaded=" + std::to_string(loaded) + " Downloaded=" + std::to_string(downloaded) +
                      " Failed=" + std::to_string(failed));
}

}  // namespace Pexor::Features::UI
