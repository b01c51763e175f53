#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/color.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/vertex_helper.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/navigation_route.h"
#include "src/map/web_mercator_projection.h"

namespace Pexor::Features::UI {

// Draws the walking route over the map tiles as a light-edged teal line with
// round ends, a teal marker for the user and a red one for the target. It
// lies stretched over the map view, which hands it the route, the points, the
// zoom and the view centre after every refresh; it projects the points with
// the view's Web-Mercator formula and draws relative to its own centre.
// Never a pointer target.
class MapRoutePolylineGraphic : public Engine::UI::MaskableGraphic {
public:
    static constexpr double MaxMercatorLatitude = WebMercatorProjection::MaxMercatorLatitude;

    using RoutePtr = std::shared_ptr<const Navigation::NavigationRoute>;

    // Stores what to draw (tile size at least 1) and marks the mesh for rebuilding.
    void Configure(RoutePtr route, std::optional<Data::GeoPoint> userPoint, int zoom, double centerPixelX,
                   double centerPixelY, float tileSize, std::optional<Data::GeoPoint> focusPoint);

    // The route's usable polyline points when there are more than one; else
    // its request origin and target, those of them that are usable.
    std::vector<Data::GeoPoint> BuildRoutePoints() const;
    // A point's place in the graphic's local space.
    Engine::Vector2 Project(const Data::GeoPoint& point) const;

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vh) override;

private:
    void AddLine(Engine::UI::VertexHelper& vh, Engine::Vector2 from, Engine::Vector2 to, float width,
                 Engine::UI::Color32 color) const;
    void AddMarker(Engine::UI::VertexHelper& vh, Engine::Vector2 center, float radius,
                   Engine::UI::Color32 fill) const;
    static void AddDisk(Engine::UI::VertexHelper& vh, Engine::Vector2 center, float radius,
                        Engine::UI::Color32 color);

    RoutePtr _route;
    std::optional<Data::GeoPoint> _userPoint;
    std::optional<Data::GeoPoint> _focusPoint;
    int _zoom = 0;
    double _centerPixelX = 0.0;
    double _centerPixelY = 0.0;
    float _tileSize = 256.0f;
    Engine::UI::Color32 _routeColor{47, 157, 140, 255};
    Engine::UI::Color32 _routeShadowColor{255, 255, 255, 220};
    Engine::UI::Color32 _userColor{47, 157, 140, 255};
    Engine::UI::Color32 _targetColor{225, 32, 48, 255};
    Engine::UI::Color32 _markerBorderColor{255, 255, 255, 255};
};

}  // namespace Pexor::Features::UI
