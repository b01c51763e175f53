// The navigation map screen: the selected route's walk on the offline tile
// map with the user and the target, the distance and walking time, and the
// session's status. Unlike the other screens it is built once when shown and
// then updated in place, so the map view keeps its zoom, pan and tiles while
// the session reports every tick.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/io/invariant_format.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/catalog/route_selection_state.h"
#include "src/map/osm_tile_map_view.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Navigation::NavigationRoute;
using Navigation::NavigationSessionController;
using Theme = PexorUiTheme;

namespace {

constexpr const char* DirectFallbackProvider = "Direct fallback";

// The lower controls stand on the bottom bar whatever the screen's height,
// measured up from the screen's bottom edge, and the map takes the height left
// between them and the labels at the top.
constexpr float BarGap = 8;  // between the return button and the bar
constexpr float ReturnBottom = PexorDemoUiBootstrap::BottomNavHeight + BarGap;
constexpr float StatusBottom = ReturnBottom + 48 + 4;
constexpr float AttributionBottom = StatusBottom + 28 + 2;
constexpr float FrameTop = 170;
constexpr float FrameBottom = AttributionBottom + 20 + 4;
// The tiles' licence wants their attribution seen: it runs along the map's
// bottom edge (21 units with its margin, inside the frame's one-unit border),
// so the centre button stands above it.
constexpr float CenterBottom = FrameBottom + 1 + 21 + 4;

std::string T(std::string_view key) { return PexorWidgetBuilders::T(key); }

// Anchors a widget built at the top by its lower edge, `bottom` above the
// screen's bottom edge; its x and size stay.
void StandOnBottom(Engine::Component* widget, float bottom) {
    auto* rect = widget ? widget->gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    rect->pivot = {0, 0};
    rect->anchoredPosition = {rect->anchoredPosition.x, bottom};
}

}  // namespace

void PexorDemoUiBootstrap::BuildNavigationMapScreen() {
    if (!_navigationMapBuilt || !_navigationMapView) BuildNavigationMapScreenOnce();

    const NavigationSessionController* controller = GetNavigationSessionController();
    // Only a walk on the selected route is drawn.
    std::shared_ptr<const NavigationRoute> route = controller ? controller->CurrentRoute() : nullptr;
    if (route && route->routeId != Routes::RouteSelectionState::SelectedRouteId()) route = nullptr;

    const Data::RouteRef selected = GetSelectedRoute();
    const Data::RoutePointDefinition* point = GetCurrentPoint(selected.get());
    if (!point && selected && !selected->points.empty()) point = &selected->points.front();

    std::string targetName;
    if (controller && route && controller->CurrentTargetName() != "-") {
        targetName = controller->CurrentTargetName();
    } else if (point) {
        targetName = point->name;
    } else {
        targetName = T("ar.noTarget");
    }
    const float distance = controller ? controller->CurrentDistanceMeters() : 0.0f;
    const float eta = controller ? controller->CurrentEtaSeconds() : 0.0f;
    const std::optional<Data::GeoPoint> userPoint =
        controller ? controller->CurrentUserGeoPoint() : std::optional<Data::GeoPoint>();
    const std::optional<Data::GeoPoint> focusPoint =
        point ? std::optional<Data::GeoPoint>(point->geo) : std::nullopt;
    UpdateNavigationMapScreen(route, userPoint, targetName, distance, eta, focusPoint);
}

void PexorDemoUiBootstrap::BuildNavigationMapScreenOnce() {
    RectTransform* screen = _navigationMapScreen.Get();
    if (!screen) return;
    PexorWidgetBuilders::PrepareScreen(screen, Theme::Background);
    _navigationMapBuilt = true;
    // Read here only: the back labels stay as built.
    const bool fromAr = _returnToArFromMap;
    const auto withMap = [this](void (OsmTileMapView::*action)()) {
        return [this, action] {
            if (OsmTileMapView* view = _navigationMapView.Get()) (view->*action)();
        };
    };

    _ui.UiIconButton(screen, "BackAr", 20, 52, 92, 42, fromAr ? "ar" : "route",
                     fromAr ? "AR" : T("map.backShort"), PexorButtonStyle::Secondary,
                     [this] { ReturnFromMap(); });
    _ui.Label(screen, "Title", 124, 55, 190, 34, T("map.title"), 24, FontStyle::Bold, Theme::Ink,
              TextAnchor::UpperLeft);
    _navigationMapTargetLabel = _ui.FitLabel(screen, "Target", 20, 104, 350, 32, "", 24, 15, FontStyle::Bold,
                                             Theme::Ink, TextAnchor::UpperLeft);
    _navigationMapMetaLabel = _ui.Label(screen, "Meta", 20, 137, 350, 24, "", 14, FontStyle::Normal,
                                        Theme::Muted, TextAnchor::UpperLeft);

    RectTransform* frame =
        PexorWidgetBuilders::RectImage(screen, "MapFrame", 20, FrameTop, 350, 478, Theme::Border, 8);
    frame->anchorMin = {0, 0};
    frame->anchorMax = {0, 1};
    frame->SetOffsetMin({20, FrameBottom});
    frame->SetOffsetMax({370, -FrameTop});
    RectTransform* mapRect = PexorWidgetBuilders::Rect(frame, "MapView", 1, 1, 348, 476);
    mapRect->anchorMin = {0, 0};
    mapRect->anchorMax = {1, 1};
    mapRect->SetOffsetMin({1, 1});
    mapRect->SetOffsetMax({-1, -1});
    _navigationMapView = mapRect->gameObject()->AddComponent<OsmTileMapView>();

    _ui.UiButton(screen, "ZoomIn", 318, 184, 38, 38, "+", PexorButtonStyle::Secondary,
                 withMap(&OsmTileMapView::ZoomIn));
    _ui.UiButton(screen, "ZoomOut", 318, 230, 38, 38, "-", PexorButtonStyle::Secondary,
                 withMap(&OsmTileMapView::ZoomOut));
    Engine::UI::Button* center = _ui.UiIconButton(screen, "Center", 224, 0, 132, 40, "target", T("map.center"),
                                                  PexorButtonStyle::Secondary, withMap(&OsmTileMapView::Recenter));
    StandOnBottom(center, CenterBottom);

    RectTransform* loading =
        PexorWidgetBuilders::Card(screen, "MapLoading", 48, 345, 294, 104, Theme::Surface, Theme::Border, 14);
    _ui.Label(loading, "Title", 16, 18, 260, 30, T("map.loading"), 20, FontStyle::Bold, Theme::Ink,
              TextAnchor::MiddleCenter);
    _ui.Label(loading, "Subtitle", 16, 54, 260, 34, T("map.loadingSubtitle"), 14, FontStyle::Normal,
              Theme::Muted, TextAnchor::MiddleCenter);
    _navigationMapLoadingOverlay = loading->parentRectTransform();  // the whole card

    StandOnBottom(_ui.Label(screen, "Attribution", 20, 0, 350, 20, T("map.attribution"), 12, FontStyle::Normal,
                            Theme::Faint, TextAnchor::UpperLeft),
                  AttributionBottom);
    _navigationMapStatusLabel = SessionTextLabel(screen, "NavigationStatus", 20, 0, 350, 28, "", 13, 11,
                                                 FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    StandOnBottom(_navigationMapStatusLabel.Get(), StatusBottom);
    StandOnBottom(_ui.UiIconButton(screen, "ReturnArBottom", 20, 0, 350, 48, fromAr ? "ar" : "route",
                                   fromAr ? T("map.backAr") : T("history.back"), PexorButtonStyle::Primary,
                                   [this] { ReturnFromMap(); }),
                  ReturnBottom);
}

void PexorDemoUiBootstrap::UpdateNavigationMapScreen(
    const std::shared_ptr<const NavigationRoute>& currentRoute,
    const std::optional<Data::GeoPoint>& userPoint, std::string_view targetName, float distance,
    float etaSeconds, const std::optional<Data::GeoPoint>& focusPoint) {
    if (Engine::UI::Text* target = _navigationMapTargetLabel.Get())
        target->text = targetName.empty() ? T("ar.noTarget") : std::string(targetName);
    if (Engine::UI::Text* meta = _navigationMapMetaLabel.Get())
        meta->text = currentRoute ? FormatMapMeta(distance, etaSeconds) : T("map.pointPreview");
    OsmTileMapView* view = _navigationMapView.Get();
    if (view) view->ConfigureRoute(currentRoute, userPoint, focusPoint);
    if (RectTransform* overlay = _navigationMapLoadingOverlay.Get())
        overlay->gameObject()->SetActive(!view || !view->HasMapData());
    if (Engine::UI::Text* status = _navigationMapStatusLabel.Get())
        status->text = GetMapStatusText(currentRoute.get(), GetNavigationSessionController());
}

// Always in metres here, unlike the AR footer's distance.
std::string PexorDemoUiBootstrap::FormatMapMeta(float distanceMeters, float etaSeconds) {
    if (distanceMeters <= 0.0f && etaSeconds <= 0.0f) return T("map.noRoute");
    const float distance = std::max(0.0f, distanceMeters);
    const int minutes = std::max(1, static_cast<int>(std::ceil(std::max(0.0f, etaSeconds) / 60.0f)));
    return Engine::Invariant::Format("{0:F0} {1} · {2} {3}",
                                     {distance, T("unit.meter"), minutes, T("unit.min")});
}

std::string PexorDemoUiBootstrap::GetMapStatusText(const NavigationRoute* currentRoute,
                                                   const NavigationSessionController* controller) const {
    if (currentRoute && currentRoute->providerName == DirectFallbackProvider)
        return T("navigation.directLine");
    if (currentRoute && !_returnToArFromMap) return T("navigation.walkingRouteReady");
    return controller ? controller->StatusText() : T("navigation.preparing");
}

}  // namespace Pexor::Features::UI
