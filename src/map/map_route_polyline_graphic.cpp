/*
 * Turns a route and up to two points into one coloured triangle mesh. Configure stores the view
 * and marks the mesh dirty; OnPopulateMesh later rebuilds it from those stored values, projecting
 * each geographic point into local space and emitting lines and markers made of quads and disks.
 * Everything goes into the same mesh, so what is added later covers what came before.
 */
#include "src/map/map_route_polyline_graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/ui/rect_transform.h"
#include "src/map/web_mercator_projection.h"

namespace Pexor::Features::UI {

using Engine::Vector2;
using Engine::Vector3;
using Engine::UI::Color32;
using Engine::UI::VertexHelper;

void MapRoutePolylineGraphic::Configure(RoutePtr route, std::optional<Data::GeoPoint> userPoint, int zoom,
                                        double centerPixelX, double centerPixelY, float tileSize,
                                        std::optional<Data::GeoPoint> focusPoint) {
    _route = std::move(route);
    _userPoint = std::move(userPoint);
    _zoom = zoom;
    _centerPixelX = centerPixelX;
    _centerPixelY = centerPixelY;
    // The lower bound keeps the projection's scale positive when the view passes a tile size of
    // zero.
    _tileSize = std::max(1.0f, tileSize);
    _focusPoint = std::move(focusPoint);
    raycastTarget = false;
    // Last, so a rebuild finds all the new values in place.
    SetVerticesDirty();
}

std::vector<Data::GeoPoint> MapRoutePolylineGraphic::BuildRoutePoints() const {
    std::vector<Data::GeoPoint> points;
    if (!_route) return points;
    for (const auto& point : _route->polylinePoints)
        if (WebMercatorProjection::IsUsable(point)) points.push_back(point);
    // Counts usable points only: a polyline of three with two unusable ones also takes the
    // fallback below. The result may still hold fewer than two points, and then no line is drawn.
    if (points.size() > 1) return points;
    // One point or none: a straight line from where the route was asked for to its target.
    points.clear();
    if (WebMercatorProjection::IsUsable(_route->requestOrigin)) points.push_back(_route->requestOrigin);
    if (WebMercatorProjection::IsUsable(_route->target.geo)) points.push_back(_route->target.geo);
    return points;
}

// The view centre must be in world pixels of the same zoom and tile size as used here, or the line
// shifts against the tiles.
Vector2 MapRoutePolylineGraphic::Project(const Data::GeoPoint& point) const {
    const auto pixel =
        WebMercatorProjection::GeoToWorldPixels(point.latitude, point.longitude, _zoom, _tileSize);
    const auto* rt = rectTransform();
    const Engine::UI::Rect r = rt ? rt->rect() : Engine::UI::Rect();
    const double x = r.xMin() + r.width / 2.0 + (pixel.x - _centerPixelX);
    // World pixels grow downwards and local y grows upwards, hence the flip. With yMin -200,
    // height 400 and a point 30 pixels below the centre: -200 + 400 - (200 + 30) = -30.
    const double y = r.yMin() + r.height - (r.height / 2.0 + (pixel.y - _centerPixelY));
    return {static_cast<float>(x), static_cast<float>(y)};
}

void MapRoutePolylineGraphic::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the early returns, so a graphic without a usable area shows nothing instead
    // of its last mesh.
    vh.Clear();
    const auto* rt = rectTransform();
    if (!rt) return;
    const Engine::UI::Rect r = rt->rect();
    if (r.width <= 0.01f || r.height <= 0.01f) return;

    const auto routePoints = BuildRoutePoints();
    if (routePoints.size() > 1) {
        std::vector<Vector2> projected;
        projected.reserve(routePoints.size());
        for (const auto& point : routePoints) projected.push_back(Project(point));
        // The whole white edge first, so it lies under the whole line.
        for (std::size_t i = 1; i < projected.size(); ++i)
            AddLine(vh, projected[i - 1], projected[i], 9.0f, _routeShadowColor);
        for (std::size_t i = 1; i < projected.size(); ++i)
            AddLine(vh, projected[i - 1], projected[i], 5.0f, _routeColor);
    }

    // Markers follow the line so that they cover its ends.
    if (WebMercatorProjection::IsUsable(_userPoint)) AddMarker(vh, Project(*_userPoint), 10.0f, _userColor);

    // The route's target when there is a route, else the focus point.
    const std::optional<Data::GeoPoint> target = _route ? std::optional(_route->target.geo) : _focusPoint;
    // A route with an unusable target gets no target marker; the focus point does not step in.
    if (WebMercatorProjection::IsUsable(target)) AddMarker(vh, Project(*target), 11.0f, _targetColor);
}

void MapRoutePolylineGraphic::AddLine(VertexHelper& vh, Vector2 from, Vector2 to, float width,
                                      Color32 color) const {
    const Vector2 delta = to - from;
    const float squaredLength = delta.x * delta.x + delta.y * delta.y;
    // Points closer than about 0.03 units add nothing, not even caps, and the division below never
    // meets a zero length.
    if (squaredLength < 0.001f) return;
    const float length = std::sqrt(squaredLength);
    const Vector2 direction = length > 1e-5f ? delta / length : Vector2(0.0f, 0.0f);
    const float half = width / 2.0f;
    // Perpendicular to the line and half its width long: direction (1, 0) with width 9 gives (0,
    // 4.5), so the quad reaches 4.5 to each side.
    const Vector2 normal(-direction.y * half, direction.x * half);

    // The mesh already holds earlier shapes, so indices count from its current size.
    const int first = vh.currentVertCount();
    const Vector2 corners[4] = {from - normal, from + normal, to + normal, to - normal};
    for (const auto& corner : corners)
        vh.AddVert(Vector3(corner.x, corner.y, 0.0f), color, Vector2(0.0f, 0.0f));
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first, first + 2, first + 3);
    // Round caps, which also round the joints between segments.
    AddDisk(vh, from, half, color);
    AddDisk(vh, to, half, color);
}

// Three disks from largest to smallest, each covering the middle of the one before. Radius 10
// gives a border of 13, a fill of 10 and a centre dot of 3.6; the dot never gets smaller than 3.
void MapRoutePolylineGraphic::AddMarker(VertexHelper& vh, Vector2 center, float radius, Color32 fill) const {
    AddDisk(vh, center, radius + 3.0f, _markerBorderColor);
    AddDisk(vh, center, radius, fill);
    AddDisk(vh, center, std::max(radius * 0.36f, 3.0f), _markerBorderColor);
}

void MapRoutePolylineGraphic::AddDisk(VertexHelper& vh, Vector2 center, float radius, Color32 color) {
    constexpr int Segments = 28;
    // The rim's directions, the same for every disk: angles i * 2 pi / 28, the last equal to the first.
    struct Rim {
        float cos[Segments + 1];
        float sin[Segments + 1];
        Rim() {
            for (int i = 0; i <= Segments; ++i) {
                const double angle = i * 2.0 * std::numbers::pi / Segments;
                cos[i] = static_cast<float>(std::cos(angle));
                sin[i] = static_cast<float>(std::sin(angle));
            }
        }
    };
    static const Rim rim;

    // A fan of one centre and 29 rim vertices. The repeated last rim vertex closes the circle
    // without wrapping the index: triangle 27 uses centre + 28 and centre + 29.
    const int centerIndex = vh.currentVertCount();
    vh.AddVert(Vector3(center.x, center.y, 0.0f), color, Vector2(0.0f, 0.0f));
    for (int i = 0; i <= Segments; ++i)
        vh.AddVert(Vector3(center.x + radius * rim.cos[i], center.y + radius * rim.sin[i], 0.0f), color,
                   Vector2(0.0f, 0.0f));
    for (int i = 0; i < Segments; ++i) vh.AddTriangle(centerIndex, centerIndex + 1 + i, centerIndex + 2 + i);
}

}  // namespace Pexor::Features::UI
