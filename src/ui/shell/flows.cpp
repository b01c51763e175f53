// The walk flows: the AR disclosure gate, starting and stopping guidance,
// switching the AR session and camera, the map, reached points, progress
// reset and the notifications setting.

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/preferences.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::Features::UI {

using Navigation::NavigationSessionController;
using Navigation::NavigationVisitedStateStore;

namespace {

constexpr const char* MissingControllerError = "NavigationSessionController is missing in scene.";
constexpr const char* MissingSpawnerError = "GeospatialRouteSpawner is missing in scene.";

template <typename T>
T* FindInScene() {
    return Engine::FindFirstObjectByType<T>();
}

void SetEnabledIfPresent(Engine::Component* component, bool enabled) {
    if (component) component->SetEnabled(enabled);
}

}  // namespace

void PexorDemoUiBootstrap::BeginArWalk() {
    if (_arDisclosureAccepted) {
        ActivateArWalk();
        return;
    }
    // Cancelling the disclosure comes back here, but not to the disclosure
    // page itself. The point-reached page is a place to come back to only
    // while its reached point waits for confirmation; once confirmed, the page
    // would show the next, unreached point as if it had been reached.
    const ScreenRouter* router = _screenRouter.Get();
    const std::string shown = router ? router->ActiveScreenId() : std::string();
    const bool reachedPointPending = _lastReachedPoint != nullptr;
    const bool returnable =
        router && shown != "ArDisclosure" && (shown != "PointReached" || reachedPointPending);
    _arDisclosureReturnScreenId = returnable ? shown : "RouteDetails";
    ShowScreen("ArDisclosure");
}

void PexorDemoUiBootstrap::ContinueAfterArDisclosure() {
    _arDisclosureAccepted = true;
    ActivateArWalk();
}

void PexorDemoUiBootstrap::CancelArDisclosure() {
    const std::string& target = _arDisclosureReturnScreenId;
    ShowScreen(Navigation::IsBlankText(target) || target == "ArDisclosure" ? std::string("RouteDetails") : target);
}

void PexorDemoUiBootstrap::ActivateArWalk() {
    _arCameraModeRequested = true;
    StartNavigationGuidance();
    ShowScreen("ArSession");
    // Guidance already ran with a validated start: no validation event will
    // come to switch the camera on, so it is done here.
    if (const NavigationSessionController* controller = navigationSessionController.Get();
        controller && controller->IsStartLocationValidated()) {
        RequestGeospatialRouteSpawn();
    }
    UpdateCameraChrome("ArSession");
}

void PexorDemoUiBootstrap::StartNavigationGuidance() {
    NavigationSessionController* controller = GetNavigationSessionController();
    if (!controller) {
        Engine::Log::Error(MissingControllerError);
        return;
    }
    // The controller raises StateChanged inside this call, so the screens are
    // refreshed before the caller goes on.
    if (!controller->IsNavigating()) controller->StartGuidanceToNearestPoi();
}

void PexorDemoUiBootstrap::StopNavigationGuidance() {
    _arCameraModeRequested = false;
    StopArRouteContent();
    NavigationSessionController* controller = GetNavigationSessionController();
    if (!controller) {
        Engine::Log::Error(MissingControllerError);
        return;
    }
    controller->StopGuidance();
}

// The only place that switches the AR session and camera on.
bool PexorDemoUiBootstrap::RequestGeospatialRouteSpawn() {
    const NavigationSessionController* controller = navigationSessionController.Get();
    if (!_arDisclosureAccepted || !controller || !controller->IsStartLocationValidated()) return false;

    auto* session = FindInScene<Engine::XR::ARSession>();
    auto* cameraManager = FindInScene<Engine::XR::ARCameraManager>();
    auto* cameraBackground = FindInScene<Engine::XR::ARCameraBackground>();
    SetEnabledIfPresent(cameraManager, true);
    SetEnabledIfPresent(cameraBackground, true);
    SetEnabledIfPresent(session, true);

    auto* extension = FindInScene<Engine::XR::ARGeospatialExtension>();
    if (extension && session && session->SubsystemExists() && cameraManager && cameraManager->SubsystemExists())
        extension->SetEnabled(true);

    if (!geospatialRouteSpawner) geospatialRouteSpawner = FindInScene<AR::GeospatialRouteSpawner>();
    AR::GeospatialRouteSpawner* spawner = geospatialRouteSpawner.Get();
    if (!spawner) {
        Engine::Log::Error(MissingSpawnerError);
        return false;
    }
    spawner->SpawnSelectedRoute();
    return true;
}

// The only place that switches the AR session and camera off.
void PexorDemoUiBootstrap::StopArRouteContent() {
    if (AR::GeospatialRouteSpawner* spawner = geospatialRouteSpawner.Get()) spawner->StopRoute();
    SetEnabledIfPresent(FindInScene<Engine::XR::ARGeospatialExtension>(), false);
    SetEnabledIfPresent(FindInScene<Engine::XR::ARCameraBackground>(), false);
    SetEnabledIfPresent(FindInScene<Engine::XR::ARCameraManager>(), false);
    SetEnabledIfPresent(FindInScene<Engine::XR::ARSession>(), false);
}

void PexorDemoUiBootstrap::ShowNavigationMap() {
    _returnToArFromMap = IsScreenActive("ArSession");
    _arCameraModeRequested = false;  // the AR components are left as they are
    StartNavigationGuidance();
    ShowScreen("NavigationMap");
}

void PexorDemoUiBootstrap::ReturnFromMap() {
    if (_returnToArFromMap) {
        BeginArWalk();
        return;
    }
    StopNavigationGuidance();
    ShowScreen("RouteDetails");
}

void PexorDemoUiBootstrap::CompleteInspectionAndContinue(const Data::RouteRef& route, const Data::PointRef& point) {
    MarkPointVisited(route, point);
    _lastReachedRoute = nullptr;
    _lastReachedPoint = nullptr;
    // The run ended at the arrival, so this starts one towards the next
    // unvisited point (or completes the route).
    BeginArWalk();
}

void PexorDemoUiBootstrap::MarkPointVisited(const Data::RouteRef& route, const Data::PointRef& point) {
    if (!route || !point) return;
    Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
    NavigationVisitedStateStore::MarkVisited(&state, point->id);
}

void PexorDemoUiBootstrap::ResetNavigationProgress() {
    const Data::RouteRef route = GetSelectedRoute();
    if (NavigationSessionController* controller = navigationSessionController.Get()) {
        controller->ResetVisitedForSelectedRoute();
    } else if (route) {
        NavigationVisitedStateStore::Clear(route->id);
    }
    RefreshAllScreens();
}

bool PexorDemoUiBootstrap::IsNotificationsOn() const {
    return Engine::Preferences::GetInt(NotificationsPrefKey, 1) == 1;
}

void PexorDemoUiBootstrap::ToggleNotifications() {
    Engine::Preferences::SetInt(NotificationsPrefKey, IsNotificationsOn() ? 0 : 1);
    Engine::Preferences::Save();
    if (Navigation::RouteNotificationPresenter* presenter = _routeNotifications.Get()) presenter->RefreshPreferences();
    RefreshAllScreens();
}

void PexorDemoUiBootstrap::OpenPointHistory(std::string_view routeId, std::string_view pointId) {
    _historyRouteId = std::string(routeId);
    _historyPointId = std::string(pointId);
    ShowScreen("PointHistory");
}

NavigationSessionController* PexorDemoUiBootstrap::GetNavigationSessionController() {
    NavigationSessionController* controller = navigationSessionController.Get();
    if (!controller) controller = gameObject()->GetComponent<NavigationSessionController>();
    if (!controller) controller = FindInScene<NavigationSessionController>();
    if (controller) navigationSessionController = controller;
    return controller;
}

}  // namespace Pexor::Features::UI
