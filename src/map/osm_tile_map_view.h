#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_behaviour.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/navigation_route.h"
#include "src/map/web_mercator_projection.h"

namespace Pexor::Features::UI {

class MapRoutePolylineGraphic;

// The street map of the navigation map screen: the walking route, the user
// and the target over Web-Mercator raster tiles at zoom 16 to 18, panned by
// dragging, zoomed by buttons and fitted to what it shows.
//
// Geometry (osm_tile_map_view_geometry.cpp): the view centre is kept in world
// pixels at the current zoom; a configuration with a new route object or a
// moved focus fits the view to its display points, anything else keeps the
// visitor's pan and zoom. Tiles (osm_tile_map_view_tiles.cpp): every refresh
// places one image per visible tile, paints those the tile store has and
// loads the others nearest the centre first, at most three at a time,
// holding a failed tile back for 30 s of unscaled time.
//
// Children: "Tiles" (the tile images), "RouteOverlay" (the route graphic,
// drawn last) and "MapAttribution". Main thread only.
class OsmTileMapView : public Engine::UI::UIBehaviour,
                       public Engine::UI::IPointerDownHandler,
                       public Engine::UI::IDragHandler,
                       public Engine::UI::IEndDragHandler {
public:
    static constexpr float TileSize = 256.0f;
    static constexpr int MinZoom = 16;
    static constexpr int MaxZoom = 18;
    static constexpr int MaxConcurrentTileLoads = 3;
    static constexpr double MaxMercatorLatitude = WebMercatorProjection::MaxMercatorLatitude;
    static constexpr float FailedTileRetryDelaySeconds = 30.0f;
    static constexpr const char* AttributionText = "© OpenMapTiles | Data © OpenStreetMap contributors";

    using RoutePtr = std::shared_ptr<const Navigation::NavigationRoute>;

    // A queued tile load.
    struct TileLoadRequest {
        std::string key;
        std::string url;
    };

    // One visible tile slot.
    struct TileCandidate {
        int x = 0;                        // column as it lies on screen, not wrapped
        int wrappedX = 0;                 // the world's column shown there, 0..2^zoom - 1
        int y = 0;                        // row, 0..2^zoom - 1
        float distanceFromCenter = 0.0f;  // squared, in tiles, from the tile's centre to the view's
    };

    // The last configuration gave at least one position to show.
    bool HasMapData() const { return _hasMapData; }

    // What the map shows; any of the three may be empty. Keeps the route by
    // reference and copies of the points.
    void ConfigureRoute(RoutePtr route, std::optional<Data::GeoPoint> userPoint,
                        std::optional<Data::GeoPoint> focusPoint);
    void Configure(RoutePtr route, std::optional<Data::GeoPoint> userPoint);

    // One zoom level in or out about the geographic centre; nothing without map data.
    void ZoomIn();
    void ZoomOut();
    // Fits the view to what it shows again.
    void Recenter();

    void OnPointerDown(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;

    // The column modulo the world's tile count, into 0..count - 1.
    static int WrapTileX(int tileX, int worldTileCount);

    // State, for the screen's diagnostics and for tests.
    int InstanceId() const { return _instanceId; }
    int Zoom() const { return _zoom; }
    double CenterPixelX() const { return _centerPixelX; }
    double CenterPixelY() const { return _centerPixelY; }
    int ActiveTileLoadCount() const { return _activeTileLoadCount; }
    std::size_t PendingTileLoadCount() const { return _pendingTileLoads.size(); }
    std::size_t LoadingTileCount() const { return _loadingTiles.size(); }
    const std::vector<TileCandidate>& TileCandidates() const { return _tileCandidates; }
    // The placed tile image of a key, or null.
    Engine::UI::RawImage* TileImage(const std::string& key) const;
    std::size_t ActiveTileCount() const { return _activeTiles.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;

private:
    // Geometry (osm_tile_map_view_geometry.cpp).
    void EnsureChildren();
    std::vector<Data::GeoPoint> BuildDisplayPoints() const;
    void FitToCurrentRoute();
    void ClampCenter();
    void SetZoom(int requestedZoom);
    bool TryGetLocalPoint(const Engine::UI::PointerEventData& eventData, Engine::Vector2& localPoint) const;

    // Tiles (osm_tile_map_view_tiles.cpp).
    bool IsViewActive() const;
    void RefreshTilesIfActive();
    void RefreshTiles();
    void BuildViewportTileCandidates(int minTileX, int maxTileX, int minTileY, int maxTileY,
                                     int worldTileCount);
    Engine::UI::RawImage* GetOrCreateTile(const std::string& key);
    void EnqueueTileLoad(const std::string& key, const std::string& url);
    void PumpTileQueue();
    Engine::Routine LoadTile(std::string key, std::string url);
    bool IsTileWaitingForRetry(const std::string& key);
    void MarkTileFailedForRetry(const std::string& key);
    void RemoveUnneededTiles(const std::unordered_set<std::string>& needed);
    void ClearActiveTiles();
    void LogLifecycle(const char* eventName) const;
    void ConfigureOverlay(bool withContent);

    std::unordered_map<std::string, Engine::Ref<Engine::UI::RawImage>> _activeTiles;
    std::deque<TileLoadRequest> _pendingTileLoads;
    std::unordered_set<std::string> _loadingTiles;
    std::unordered_map<std::string, double> _failedTileRetryAt;  // unscaled seconds
    Engine::Ref<Engine::UI::RectTransform> _ownRect;
    Engine::Ref<Engine::UI::RectTransform> _tileRoot;
    Engine::Ref<MapRoutePolylineGraphic> _routeGraphic;
    Engine::Ref<Engine::UI::Text> _mapAttribution;
    std::vector<TileCandidate> _tileCandidates;
    RoutePtr _route;
    std::optional<Data::GeoPoint> _userPoint;
    std::optional<Data::GeoPoint> _focusPoint;
    int _instanceId = 0;
    int _zoom = 17;
    double _centerPixelX = 0.0;
    double _centerPixelY = 0.0;
    bool _hasMapData = false;
    bool _isDragging = false;
    bool _needsRefreshWhenActive = false;
    int _activeTileLoadCount = 0;
    int _lastLoggedTileCount = -1;
    int _lastLoggedTileZoom = -1;
    Engine::Vector2 _lastLocalPoint{0.0f, 0.0f};
};

}  // namespace Pexor::Features::UI
