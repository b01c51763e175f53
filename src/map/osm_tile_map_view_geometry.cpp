// The map view's geometry: children, display points, fit, clamp, zoom and pointer positions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text_layout.h"
#include "src/map/map_route_polyline_graphic.h"
#include "src/map/osm_tile_map_view.h"
#include "src/map/web_mercator_projection.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {
namespace {

using Engine::GameObject;
using Engine::UI::RectTransform;

constexpr const char* FontResourcePath = "Pexor/Fonts/Manrope";

// Anchors at the parent's corners with zero offsets make the child cover the parent and follow its
// later size changes.
RectTransform* StretchedChild(GameObject* parent, const char* name) {
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 0.5f};
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return rect;
}

// A child already being destroyed counts as absent, so the caller builds a new one instead of
// holding one about to vanish.
RectTransform* ChildRect(GameObject* parent, const char* name) {
    GameObject* child = parent->FindChild(name);
    return child && !child->IsDestroying() ? child->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// Runs from Awake and again from each ConfigureRoute, so it must be repeatable: a child still
// referenced is skipped, one found by name is adopted, and only a missing one is created.
void OsmTileMapView::EnsureChildren() {
    GameObject* owner = gameObject();
    if (!owner) return;
    _ownRect = RequireRectTransform();

    // The whole map area is the drag target, and clips tiles and lines to the view.
    auto* background = owner->GetOrAddComponent<Engine::UI::Image>();
    background->color = PexorUiTheme::SurfaceWarm;
    background->raycastTarget = true;
    owner->GetOrAddComponent<Engine::UI::RectMask2D>();

    if (!_tileRoot) {
        _tileRoot = ChildRect(owner, "Tiles");
        if (!_tileRoot) _tileRoot = StretchedChild(owner, "Tiles");
    }

    if (!_routeGraphic) {
        RectTransform* overlayRect = ChildRect(owner, "RouteOverlay");
        if (!overlayRect) overlayRect = StretchedChild(owner, "RouteOverlay");
        auto* graphic = overlayRect->gameObject()->GetOrAddComponent<MapRoutePolylineGraphic>();
        // Leaves the background image as the graphic that the pointer hits, since the overlay
        // covers the whole view.
        graphic->raycastTarget = false;
        _routeGraphic = graphic;
        overlayRect->gameObject()->SetAsLastSibling();
    }

    if (!_mapAttribution) {
        RectTransform* stripRect = ChildRect(owner, "MapAttribution");
        if (!stripRect) {
            stripRect = GameObject::Create("MapAttribution", owner)->AddComponent<RectTransform>();
            stripRect->anchorMin = {0.0f, 0.0f};
            stripRect->anchorMax = {1.0f, 0.0f};
            stripRect->pivot = {0.5f, 0.0f};
            // The strip is inset 6 units at each side and reaches from 3 to 21 above the bottom
            // edge, so it is 18 high at any view width.
            stripRect->SetOffsetMin({6.0f, 3.0f});
            stripRect->SetOffsetMax({-6.0f, 21.0f});
        }
        auto* text = stripRect->gameObject()->GetOrAddComponent<Engine::UI::Text>();
        Engine::UI::Font font = Engine::UI::Font::Load(FontResourcePath);
        text->font = font ? font : Engine::UI::Font::BuiltinDefault();
        text->text = AttributionText;
        text->fontSize = 10;
        // Lets the text shrink from size 10 down to 6 when the view is too narrow for it.
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 6;
        text->resizeTextMaxSize = 10;
        text->alignment = Engine::UI::TextAnchor::LowerRight;
        text->color = Engine::UI::Color(0.22f, 0.24f, 0.25f, 1.0f);
        text->raycastTarget = false;
        auto* outline = stripRect->gameObject()->GetOrAddComponent<Engine::UI::Outline>();
        outline->effectColor = Engine::UI::Color(1.0f, 1.0f, 1.0f, 0.9f);
        outline->effectDistance = {1.0f, -1.0f};
        _mapAttribution = text;
        // Moved last after the overlay has been placed, so that route lines do not cover the
        // attribution.
        stripRect->gameObject()->SetAsLastSibling();
    }
}

// Collects the usable positions that the view is fitted to; an empty result means there is no map
// data. The target can appear twice, which does not affect the fit, as a repeated point leaves the
// extremes unchanged.
std::vector<Data::GeoPoint> OsmTileMapView::BuildDisplayPoints() const {
    std::vector<Data::GeoPoint> points;
    const auto add = [&points](const std::optional<Data::GeoPoint>& point) {
        if (WebMercatorProjection::IsUsable(point)) points.push_back(*point);
    };
    if (_route) {
        for (const auto& point : _route->polylinePoints) add(point);
        // Tested while the list holds only usable line points: with none or one there is no line
        // to frame, so the request's origin and the target mark the extent instead.
        if (points.size() <= 1) {
            add(_route->requestOrigin);
            add(_route->target.geo);
        }
        add(_route->target.geo);
        add(_focusPoint);
        add(_userPoint);
    } else if (WebMercatorProjection::IsUsable(_focusPoint)) {
        // Without a route a usable focus point wins alone, and the user's position counts only
        // when there is none.
        add(_focusPoint);
    } else {
        add(_userPoint);
    }
    return points;
}

// Picks the closest zoom at which all display points fit and centres on the middle of their
// bounds. A single point has no extent, so it gets the maximum zoom. It does not refresh the
// tiles; the callers do that afterwards.
void OsmTileMapView::FitToCurrentRoute() {
    const auto points = BuildDisplayPoints();
    if (points.empty()) {
        _hasMapData = false;
        return;
    }

    // Used until the view has its rect. The 52 pixels taken off below leave a margin of 26 on each
    // side, as the bounds are centred; these defaults match a view of 350 x 500.
    double availableWidth = 298.0;
    double availableHeight = 448.0;
    if (_ownRect) {
        const auto r = _ownRect->rect();
        availableWidth = r.width - 52.0;
        availableHeight = r.height - 52.0;
    }
    // A rect not laid out yet may have zero width, giving -52, which no bounds could fit; the
    // floor of 64 still lets a small extent choose a closer zoom.
    availableWidth = std::max(availableWidth, 64.0);
    availableHeight = std::max(availableHeight, 64.0);

    struct Bounds {
        // The extremes start inverted, so the first point replaces both the minimum and the
        // maximum.
        double minX = std::numeric_limits<double>::max();
        double minY = std::numeric_limits<double>::max();
        double maxX = -std::numeric_limits<double>::max();
        double maxY = -std::numeric_limits<double>::max();
    };
    const auto boundsAt = [&points](int zoom) {
        Bounds b;
        for (const auto& point : points) {
            const auto pixel =
                WebMercatorProjection::GeoToWorldPixels(point.latitude, point.longitude, zoom, TileSize);
            b.minX = std::min(b.minX, pixel.x);
            b.maxX = std::max(b.maxX, pixel.x);
            b.minY = std::min(b.minY, pixel.y);
            b.maxY = std::max(b.maxY, pixel.y);
        }
        return b;
    };

    int chosenZoom = MinZoom;
    Bounds chosen;
    bool fitted = false;
    // Pixel distances double with each zoom level, so going from close to far finds the largest
    // fit first. With 298 x 448 available, a route 500 x 300 at zoom 18 is too wide, but at 17 it
    // measures 250 x 150 and fits.
    for (int zoom = MaxZoom; zoom >= MinZoom; --zoom) {
        const Bounds b = boundsAt(zoom);
        const double width = b.maxX - b.minX;
        const double height = b.maxY - b.minY;
        if (std::isnan(width) || std::isnan(height)) break;
        if (width <= availableWidth && height <= availableHeight) {
            chosenZoom = zoom;
            chosen = b;
            fitted = true;
            break;
        }
    }
    // Too large even for the minimum zoom: the view still centres on the bounds, and the ends
    // outside it are reached by panning.
    if (!fitted) {
        chosenZoom = MinZoom;
        chosen = boundsAt(MinZoom);
    }

    // The centre is in pixels of the current zoom, so both change together, and the zoom is set
    // before ClampCenter reads it.
    _zoom = chosenZoom;
    _centerPixelX = (chosen.minX + chosen.maxX) / 2.0;
    _centerPixelY = (chosen.minY + chosen.maxY) / 2.0;
    ClampCenter();
}

// The world repeats sideways but ends at the top and bottom, so x wraps round while y stops at the
// edge. With a world of 1000 pixels, x = -10 becomes 990 and y = -10 becomes 0.
void OsmTileMapView::ClampCenter() {
    const double world = WebMercatorProjection::WorldSize(_zoom, TileSize);
    // The remainder keeps the sign of x and is smaller than the world, so adding the world once is
    // enough for a negative value.
    _centerPixelX = std::fmod(_centerPixelX, world);
    if (_centerPixelX < 0.0) _centerPixelX += world;
    if (_centerPixelX >= world) _centerPixelX = 0.0;  // -tiny + world rounds up to world
    _centerPixelY = std::clamp(_centerPixelY, 0.0, world);
}

void OsmTileMapView::SetZoom(int requestedZoom) {
    if (!_hasMapData) return;
    const int zoom = std::clamp(requestedZoom, MinZoom, MaxZoom);
    // At either limit the clamped zoom equals the current one, so a further press changes nothing
    // and causes no refresh.
    if (zoom == _zoom) return;
    // Has to be computed before the zoom changes, as the stored pixels only have meaning at the
    // old one. Going through latitude and longitude keeps the same place in the middle of the
    // view.
    const auto center =
        WebMercatorProjection::WorldPixelsToGeo(_centerPixelX, _centerPixelY, _zoom, TileSize);
    _zoom = zoom;
    const auto pixel =
        WebMercatorProjection::GeoToWorldPixels(center.latitude, center.longitude, _zoom, TileSize);
    _centerPixelX = pixel.x;
    _centerPixelY = pixel.y;
    ClampCenter();
    RefreshTilesIfActive();
}

// False without a rect or when the conversion fails; the pointer handlers then return without
// touching the drag state or the centre.
bool OsmTileMapView::TryGetLocalPoint(const Engine::UI::PointerEventData& eventData,
                                      Engine::Vector2& localPoint) const {
    return _ownRect && Engine::UI::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                           _ownRect.Get(), eventData.position, localPoint);
}

}  // namespace Pexor::Features::UI
