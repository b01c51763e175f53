// The map view as a component: creation, configuration, lifecycle and panning.
#include "src/map/osm_tile_map_view.h"

#include <utility>

#include "engine/core/log.h"
#include "src/map/map_route_polyline_graphic.h"

namespace Pexor::Features::UI {
namespace {

// Ids of map views in creation order, written into every log line so the
// lines of two views (an old one being destroyed, its replacement) can be told apart.
int NextInstanceId() {
    static int next = 0;
    return ++next;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

bool SamePosition(const std::optional<Data::GeoPoint>& a, const std::optional<Data::GeoPoint>& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    return a->latitude == b->latitude && a->longitude == b->longitude;  // altitude ignored
}

std::string DescribeRoute(const OsmTileMapView::RoutePtr& route) {
    if (!route) return "null";
    const std::string& target = route->target.pointName;
    return route->routeId + "/" + (target.empty() ? std::string("-") : target) +
           " points=" + std::to_string(route->polylinePoints.size()) + " provider=" + route->providerName;
}

}  // namespace

void OsmTileMapView::Awake() {
    _instanceId = NextInstanceId();
    _tileCandidates.reserve(16);
    LogLifecycle("Awake");
    EnsureChildren();
}

void OsmTileMapView::OnEnable() {
    LogLifecycle("OnEnable");
    if (_needsRefreshWhenActive) {
        _needsRefreshWhenActive = false;
        RefreshTiles();
    }
}

void OsmTileMapView::OnDisable() {
    LogLifecycle("OnDisable");
    // Loads in flight are abandoned and never reported; placed tiles, retry
    // times and what the view shows stay.
    StopAllRoutines();
    _pendingTileLoads.clear();
    _loadingTiles.clear();
    _activeTileLoadCount = 0;
}

void OsmTileMapView::OnDestroy() { LogLifecycle("OnDestroy"); }

void OsmTileMapView::OnRectTransformDimensionsChange() {
    if (_hasMapData && _tileRoot) RefreshTilesIfActive();
}

void OsmTileMapView::ConfigureRoute(RoutePtr route, std::optional<Data::GeoPoint> userPoint,
                                    std::optional<Data::GeoPoint> focusPoint) {
    EnsureChildren();
    const bool hadMapData = _hasMapData;
    const bool routeChanged = route != _route;
    const bool focusMoved = !SamePosition(_focusPoint, focusPoint);

    _route = std::move(route);
    _userPoint = std::move(userPoint);
    _focusPoint = std::move(focusPoint);
    _hasMapData = !BuildDisplayPoints().empty();

    Engine::Log::Info("[Pexor API] OsmTileMapView ConfigureRoute: Instance=" + std::to_string(_instanceId) +
                      " RouteChanged=" + BoolText(routeChanged) + " HasMapData=" + BoolText(_hasMapData) +
                      " Route=" + DescribeRoute(_route));

    if (!_hasMapData) {
        ClearActiveTiles();
    } else if (!hadMapData || focusMoved || routeChanged) {
        FitToCurrentRoute();
    }
    // Otherwise the centre and zoom stay, so a moving user never undoes the visitor's pan and zoom.
    RefreshTilesIfActive();
}

void OsmTileMapView::Configure(RoutePtr route, std::optional<Data::GeoPoint> userPoint) {
    ConfigureRoute(std::move(route), std::move(userPoint), std::nullopt);
}

void OsmTileMapView::ZoomIn() { SetZoom(_zoom + 1); }

void OsmTileMapView::ZoomOut() { SetZoom(_zoom - 1); }

void OsmTileMapView::Recenter() {
    if (!_hasMapData) return;
    FitToCurrentRoute();
    RefreshTilesIfActive();
}

void OsmTileMapView::OnPointerDown(Engine::UI::PointerEventData& eventData) {
    if (!_hasMapData || !_ownRect) return;
    Engine::Vector2 local;
    if (!TryGetLocalPoint(eventData, local)) return;
    _lastLocalPoint = local;
    _isDragging = true;
}

void OsmTileMapView::OnDrag(Engine::UI::PointerEventData& eventData) {
    if (!_isDragging || !_hasMapData || !_ownRect) return;
    Engine::Vector2 local;
    if (!TryGetLocalPoint(eventData, local)) return;
    const Engine::Vector2 delta = local - _lastLocalPoint;
    _lastLocalPoint = local;
    // Local y grows upwards and world y downwards: the map follows the finger.
    _centerPixelX -= delta.x;
    _centerPixelY += delta.y;
    ClampCenter();
    RefreshTilesIfActive();
}

void OsmTileMapView::OnEndDrag(Engine::UI::PointerEventData&) { _isDragging = false; }

void OsmTileMapView::LogLifecycle(const char* eventName) const {
    const Engine::GameObject* owner = gameObject();
    Engine::Log::Info(
        std::string("[Pexor API] OsmTileMapView ") + eventName + ": Instance=" + std::to_string(_instanceId) +
        " ActiveInHierarchy=" + BoolText(owner && owner->activeInHierarchy()) +
        " Enabled=" + BoolText(enabled()) + " ActiveLoads=" + std::to_string(_activeTileLoadCount) +
        " Pending=" + std::to_string(_pendingTileLoads.size()) +
        " Loading=" + std::to_string(_loadingTiles.size()));
}

}  // namespace Pexor::Features::UI
