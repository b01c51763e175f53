// The shell's handlers of the router's, the selection's, the language's and
// the session's events. They run inside the raising call, so one tap may
// refresh the screens several times.

#include <algorithm>

#include "src/catalog/route_service.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::Features::UI {

using Navigation::NavigationSessionController;

void PexorDemoUiBootstrap::OnScreenChanged(const std::string& screenId) {
    const std::string id = screenId;
    UpdateBottomNavigation(id);
    UpdateCameraChrome(id);
}

// The screens read the selection themselves; the id is not needed.
void PexorDemoUiBootstrap::OnSelectedRouteChanged(const std::string& /*routeId*/) {
    StopNavigationGuidance();
    if (IsScreenActive("NavigationMap")) ResetNavigationMapScreenState();
    RefreshAllScreens();
}

void PexorDemoUiBootstrap::OnLanguageChanged() {
    _routeService->Reload();
    CacheRoutes();
    if (_lastReachedRoute) {
        // The same route and point in the new language; gone when the route is not public.
        const std::string pointId = _lastReachedPoint ? _lastReachedPoint->id : std::string();
        const bool hadPoint = static_cast<bool>(_lastReachedPoint);
        Data::RouteRef route = GetRouteById(_lastReachedRoute->id);
        Data::PointRef point;
        if (route && hadPoint) {
            auto found = std::find_if(route->points.begin(), route->points.end(),
                                      [&](const Data::RoutePointDefinition& p) { return p.id == pointId; });
            if (found != route->points.end()) point = Data::PointRef(route, &*found);
        }
        _lastReachedRoute = std::move(route);
        _lastReachedPoint = std::move(point);
    }
    if (IsScreenActive("NavigationMap")) ResetNavigationMapScreenState();
    RefreshAllScreens();
    UpdateBottomNavigation(ShownScreenIdOr("Home"));
}

void PexorDemoUiBootstrap::OnNavigationStateChanged() {
    if (const NavigationSessionController* controller = navigationSessionController.Get();
        controller && controller->StartBlockedByDistance()) {
        _arCameraModeRequested = false;
        StopArRouteContent();
    }
    // While the map is shown only the map follows the session, in place.
    if (IsScreenActive("NavigationMap")) {
        BuildNavigationMapScreen();
    } else {
        RefreshAllScreens();
    }
    UpdateCameraChrome(ShownScreenIdOr(""));
}

void PexorDemoUiBootstrap::OnStartLocationValidated() {
    if (Navigation::RouteNotificationPresenter* presenter = _routeNotifications.Get()) presenter->OnRouteStarted();
    if (_arCameraModeRequested && IsScreenActive("ArSession")) RequestGeospatialRouteSpawn();
    RefreshAllScreens();
    UpdateCameraChrome(ShownScreenIdOr(""));
}

void PexorDemoUiBootstrap::OnPointReached(const Data::RouteRef& route, const Data::PointRef& point) {
    _lastReachedRoute = route;
    _lastReachedPoint = point;
    _inspectionExpanded = true;
    RefreshAllScreens();
    ShowScreen("PointReached");
}

}  // namespace Pexor::Features::UI
