/*
 * Sets up the controller, starts and stops guidance runs and publishes their state. Starting and
 * stopping both change _runId, so a coroutine that kept the earlier number can tell that its run
 * is over. SetStatus stores the new values before it raises StateChanged, because handlers read
 * them through the properties and may call the commands from inside the event. Code that goes on
 * after SetStatus must therefore expect that a run has begun or ended meanwhile.
 */
#include "src/navigation/navigation_session_controller.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/invariant_format.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_session_plugins.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace Pexor::Features::Navigation {

namespace {

// The switch has no default branch, which lets a compiler warn about an enumerator without a name;
// a value outside the enumeration gives "Unknown".
const char* StatusName(NavigationSessionStatus status) {
    switch (status) {
        case NavigationSessionStatus::Idle:
            return "Idle";
        case NavigationSessionStatus::Loading:
            return "Loading";
        case NavigationSessionStatus::Active:
            return "Active";
        case NavigationSessionStatus::Completed:
            return "Completed";
        case NavigationSessionStatus::Error:
            return "Error";
        case NavigationSessionStatus::Arrived:
            return "Arrived";
    }
    return "Unknown";
}

}  // namespace

void NavigationSessionController::Awake() {
    _routeService = std::make_unique<Routes::RouteService>(
        std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    defaultLocale = Data::PexorLanguageState::CurrentLocale();
    // The handler captures this, so OnDestroy has to give the token back; otherwise a language
    // change would call into a destroyed controller.
    _languageToken = Data::PexorLanguageState::LanguageChanged().Subscribe([this] { OnLanguageChanged(); });

    if (!earthManager) earthManager = Engine::FindFirstObjectByType<Engine::XR::AREarthManager>();
    // A null result leaves the reference empty, and RouteProviderOrNull then reports the provider
    // as missing. The same holds for the renderer and the preloader below.
    if (!routeProvider) routeProvider = NavigationSessionPlugins::GetOrAddRouteProvider(*gameObject());
    if (!guidanceRenderer)
        guidanceRenderer = NavigationSessionPlugins::GetOrAddGuidanceRenderer(*gameObject());
    if (!routeTilePreloader)
        routeTilePreloader = NavigationSessionPlugins::GetOrAddRouteTilePreloader(*gameObject());
}

void NavigationSessionController::OnDestroy() {
    Data::PexorLanguageState::LanguageChanged().Unsubscribe(_languageToken);
    _languageToken = 0;
}

std::string NavigationSessionController::CurrentTargetName() const {
    return _currentRoute ? _currentRoute->target.pointName : "-";
}

std::string NavigationSessionController::CurrentRouteProviderName() const {
    return _currentRoute ? _currentRoute->providerName : "-";
}

void NavigationSessionController::StartGuidanceToNextPoi() {
    if (IsNavigating()) return;
    // Drops the outcome of the previous run's start check, so that the new run has to pass its own
    // and can announce it again.
    _validatedRouteId.reset();
    _isStartLocationValidated = false;
    _startBlockedByDistance = false;
    _nearestRoutePointDistanceMeters = 0.0;
    _locationStartedAt = -1.0;
    SetStatus(NavigationSessionStatus::Loading, Data::PexorText::T("navigation.checkingDistance"));
    // A state handler may have started a run of its own meanwhile; one is enough.
    if (IsNavigating()) return;
    // Incremented before the routine starts, because the loop carries this number and IsCurrentRun
    // compares it with the member.
    const std::uint64_t run = ++_runId;
    _guidance = StartRoutine(GuidanceLoop(run));
}

// Both commands begin the same run; nothing here selects a point by its distance.
void NavigationSessionController::StartGuidanceToNearestPoi() { StartGuidanceToNextPoi(); }

void NavigationSessionController::StopGuidance() {
    // Comes first because a handler may call this from inside a running request. When control
    // returns there, the request compares its number with this one and leaves.
    ++_runId;
    StopRoutine(_guidance);
    _guidance = {};
    // The provider's routine belongs to the request that just ended: stopping it
    // ends its network work too, and its report can no longer arrive.
    StopProviderRoutine();
    ClearCurrentRouteVisuals();
    _isStartLocationValidated = false;
    _startBlockedByDistance = false;
    _validatedRouteId.reset();
    // Comes last so that handlers see the cleared state, and so that a run started by one of them
    // is not wiped by the steps above.
    SetStatus(NavigationSessionStatus::Idle, DefaultStatusIdle);
}

void NavigationSessionController::ToggleGuidance() {
    if (IsNavigating()) {
        StopGuidance();
    } else {
        StartGuidanceToNextPoi();
    }
}

void NavigationSessionController::ResetVisitedForSelectedRoute() {
    const std::string routeId = Routes::RouteSelectionState::SelectedRouteId();
    if (IsBlankText(routeId)) return;
    NavigationVisitedStateStore::Clear(routeId);
    NavigationVisitedStateStore::Load(routeId);
    // Drops the route, its figures and the reroute timers, but leaves a running guidance routine
    // and its run number alone.
    ClearCurrentRouteVisuals();
    if (IsNavigating()) {
        SetStatus(NavigationSessionStatus::Loading, "Прогресс маршрута сброшен. Перестраиваю навигацию...");
    } else {
        SetStatus(NavigationSessionStatus::Idle, "Прогресс маршрута сброшен.");
    }
}

void NavigationSessionController::SetStatus(NavigationSessionStatus status, std::string statusText) {
    const NavigationSessionStatus oldStatus = _status;
    // Has to be compared before the move below, which leaves the parameter without a dependable
    // value.
    const bool textChanged = statusText != _statusText;
    _status = status;
    _statusText = std::move(statusText);

    const bool statusChanged = status != oldStatus;
    const bool active = status == NavigationSessionStatus::Active;
    // Distance and ETA change the Active text all the time, so that status is logged just on
    // entry. Going from 50 m to 49 m raises the event but writes no log line, while the other
    // statuses log each new text.
    if (statusChanged || (!active && textChanged)) {
        Engine::Log::Info(std::string("[Pexor] Navigation status: ") + StatusName(status) + " - " +
                          _statusText);
    }
    // Every Active report is raised, so the screens follow the distance and time.
    if (!statusChanged && !textChanged && !active) return;
    StateChanged.Raise();
}

void NavigationSessionController::ClearCurrentRouteVisuals() {
    // Negative times mean "not set": ShouldReroute then skips the age test and would start a fresh
    // off-route count.
    _offRouteStartTime = -1.0;
    _lastRouteRequestTime = -1.0;
    ClearCurrentRouteKeepingRerouteTimers();
}

// The user's own position is kept, since it does not depend on the route.
void NavigationSessionController::ClearCurrentRouteKeepingRerouteTimers() {
    _currentRoute.reset();
    _currentWarningText.clear();
    _etaStartDistanceMeters = 0.0f;
    _currentDistanceMeters = 0.0f;
    _currentEtaSeconds = 0.0f;
    if (auto* renderer = GuidanceRendererOrNull()) renderer->Clear();
}

void NavigationSessionController::OnLanguageChanged() {
    defaultLocale = Data::PexorLanguageState::CurrentLocale();
    // Reloaded before the lookup below, which is meant to find the point's name in the new
    // language.
    if (_routeService) _routeService->Reload();

    // Writes the text directly instead of through SetStatus, since the event is raised once at the
    // end for all changes. Other status texts stay in the old language until the next SetStatus.
    if (_startBlockedByDistance) {
        const double km = Engine::Invariant::RoundHalfToEven(_nearestRoutePointDistanceMeters / 1000.0);
        _statusText = Data::PexorText::F("navigation.tooFar", {km});
    }

    if (_currentRoute && _routeService) {
        const auto route = _routeService->GetRouteOrFirst(_currentRoute->routeId);
        // If the point is not found, the route keeps the name it had.
        if (const auto point = NavigationTargetSelector::FindPoint(route, _currentRoute->target.pointId)) {
            // Routes are shared with whoever read them; the renamed target goes into a copy.
            auto renamed = std::make_shared<NavigationRoute>(*_currentRoute);
            renamed->target.pointName = point->name;
            _currentRoute = std::move(renamed);
        }
    }

    StateChanged.Raise();
}

void NavigationSessionController::StopProviderRoutine() {
    StopRoutine(_providerRoutine);
    _providerRoutine = {};
}

// The reference holds a plain component, so the interface is looked up at each use. An empty
// reference and a component without the interface both give null, and callers treat the two alike.
INavigationRouteProvider* NavigationSessionController::RouteProviderOrNull() const {
    return dynamic_cast<INavigationRouteProvider*>(routeProvider.Get());
}

INavigationGuidanceRenderer* NavigationSessionController::GuidanceRendererOrNull() const {
    return dynamic_cast<INavigationGuidanceRenderer*>(guidanceRenderer.Get());
}

IRouteTilePreloader* NavigationSessionController::RouteTilePreloaderOrNull() const {
    return dynamic_cast<IRouteTilePreloader*>(routeTilePreloader.Get());
}

}  // namespace Pexor::Features::Navigation
