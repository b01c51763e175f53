// Costs of the offline tile map: projecting a walking route for the map view
// and its overlay, building the overlay's mesh, and getting a tile from the
// packaged tiles (a PNG decode) or from the memory cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/walk_path.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/ui/rect_transform.h"
#include "src/catalog/navigation_route.h"
#include "src/map/map_route_polyline_graphic.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/web_mercator_projection.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRoute;
using Pexor::Features::UI::MapRoutePolylineGraphic;
using Pexor::Features::UI::OfflineMapTileStore;
using Pexor::Features::UI::WebMercatorProjection;

const GeoPoint Spasskaya{55.79648, 49.10821, 0.0};

// A winding walk with about 8 m between points, like a walking route's path.
std::vector<GeoPoint> Walk(int points) {
    std::vector<GeoPoint> path;
    double east = 0.0, north = 0.0;
    for (int i = 0; i < points; ++i) {
        const double heading = 2.6 + 0.7 * std::sin(i * 0.05);
        east += 8.0 * std::sin(heading);
        north += 8.0 * std::cos(heading);
        path.push_back(Pexor::Bench::Offset(Spasskaya, east, north));
    }
    return path;
}

// The pixel bounds of a route at each zoom the map view tries when it fits.
void BM_ProjectRouteForFit(benchmark::State& state) {
    const auto path = Walk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int zoom = 18; zoom >= 16; --zoom) {
            double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
            for (const auto& p : path) {
                const auto px = WebMercatorProjection::GeoToWorldPixels(p.latitude, p.longitude, zoom, 256);
                minX = std::min(minX, px.x);
                maxX = std::max(maxX, px.x);
                minY = std::min(minY, px.y);
                maxY = std::max(maxY, px.y);
            }
            benchmark::DoNotOptimize(maxX - minX + maxY - minY);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_ProjectRouteForFit)->Arg(50)->Arg(400);

// The overlay's whole mesh, rebuilt as after every refresh of the view.
void BM_RouteOverlayMesh(benchmark::State& state) {
    auto route = std::make_shared<NavigationRoute>();
    route->polylinePoints = Walk(static_cast<int>(state.range(0)));
    route->target.geo = route->polylinePoints.back();
    auto* rect = Engine::GameObject::Create("RouteOverlay")->AddComponent<Engine::UI::RectTransform>();
    rect->sizeDelta = {348, 476};
    auto* graphic = rect->gameObject()->AddComponent<MapRoutePolylineGraphic>();
    const auto centre =
        WebMercatorProjection::GeoToWorldPixels(Spasskaya.latitude, Spasskaya.longitude, 17, 256);
    for (auto _ : state) {
        graphic->Configure(route, Spasskaya, 17, centre.x, centre.y, 256, std::nullopt);
        benchmark::DoNotOptimize(graphic->GetMesh().vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Runtime::Reset();
}
BENCHMARK(BM_RouteOverlayMesh)->Arg(50)->Arg(400);

std::filesystem::path PackagedResources() {
    return std::filesystem::path(PEXOR_SOURCE_DIR) / "assets" / "Resources";
}

// A lookup that falls through to a packaged tile: find the file, read it,
// decode the PNG into a texture.
void BM_PackagedTileLoad(benchmark::State& state) {
    Engine::Resources::SetRoot(PackagedResources());
    const std::string key = "18/166829/81891";
    for (auto _ : state) {
        state.PauseTiming();
        OfflineMapTileStore::ResetProviderCache();
        state.ResumeTiming();
        OfflineMapTileStore::TexturePtr texture;
        if (!OfflineMapTileStore::TryGetTexture(key, texture)) state.SkipWithError("no packaged tile");
        benchmark::DoNotOptimize(texture.get());
    }
    Engine::Resources::SetRoot({});
}
BENCHMARK(BM_PackagedTileLoad);

// The same lookup once the tile is in the memory cache, as every refresh does.
void BM_MemoryTileLookup(benchmark::State& state) {
    Engine::Resources::SetRoot(PackagedResources());
    const std::string key = "18/166829/81891";
    OfflineMapTileStore::ResetProviderCache();
    OfflineMapTileStore::TexturePtr texture;
    if (!OfflineMapTileStore::TryGetTexture(key, texture)) state.SkipWithError("no packaged tile");
    for (auto _ : state) {
        benchmark::DoNotOptimize(OfflineMapTileStore::TryGetTexture(key, texture));
    }
    Engine::Resources::SetRoot({});
}
BENCHMARK(BM_MemoryTileLookup);

}  // namespace
