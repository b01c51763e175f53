#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "src/map/offline_map_tile_manifest_dto.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/offline_route_tile_manifest_dto.h"
#include "src/navigation/i_route_tile_preloader.h"

namespace Pexor::Features::UI {

// Warms the tile caches for a route before the visitor opens the map: goes
// through every tile that the map tile manifest lists for the route, counts
// those already cached (eight a frame) and downloads the others one at a time
// through the tile store, which keeps them in memory and on disk.
//
// Lives on the session controller's object; the controller asks it to
// preload when a walk's start location is first validated. Register it with
// the session once at start-up:
//
//   NavigationSessionPlugins::RegisterRouteTilePreloader<OfflineRouteTilePreloader>();
class OfflineRouteTilePreloader : public Engine::Component, public Navigation::IRouteTilePreloader {
public:
    // The manifest the tile store takes its URL template from.
    static constexpr const char* ManifestResourcePath = OfflineMapTileStore::ManifestResourcePath;
    static constexpr int TilesPerFrameFromCache = 8;

    // Starts preloading the route's tiles. A request for the route being
    // preloaded is ignored; one for another route replaces the running
    // preload (its download in flight is abandoned). Blank ids do nothing.
    void PreloadRoute(const std::string& routeId) override;
    // Finds the preloader on the owner's object, adding one when there is
    // none, and asks it to preload the route.
    static void PreloadRoute(Engine::Component* owner, const std::string& routeId);

    bool IsPreloading() const { return _preloadRoutine.IsRunning(); }
    // The route of the last preload started ("" before the first).
    const std::string& PreloadingRouteId() const { return _preloadingRouteId; }

private:
    // Read at the first preload and kept; a missing or unreadable manifest is an empty one.
    const OfflineMapTileManifestDto& LoadManifest();
    static const OfflineRouteTileManifestDto* FindRouteManifest(const OfflineMapTileManifestDto* manifest,
                                                                const std::string& routeId);
    Engine::Routine PreloadRouteTiles(std::string routeId);

    std::optional<OfflineMapTileManifestDto> _manifest;
    Engine::RoutineHandle _preloadRoutine;
    std::string _preloadingRouteId;
};

}  // namespace Pexor::Features::UI
