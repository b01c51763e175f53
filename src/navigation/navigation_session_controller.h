#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/geospatial_pose.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/i_navigation_route_provider.h"
#include "src/catalog/navigation_route.h"
#include "src/catalog/navigation_route_request.h"
#include "src/catalog/navigation_session_status.h"
#include "src/catalog/navigation_warning.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"
#include "src/catalog/route_service.h"
#include "src/navigation/i_navigation_guidance_renderer.h"
#include "src/navigation/i_route_tile_preloader.h"

namespace Pexor::Features::Navigation {

// Runs a guided walk: leads the visitor along the selected route to its next
// unvisited point, one point at a time, until every point is visited. One
// guidance routine ticks every updateIntervalSeconds: it takes the selected
// route and its next point, the user's position (the camera's geospatial pose
// while earth tracking runs, else the device location), checks the start
// range, tests arrival, obtains a route to the point (from the route provider,
// else a straight line of its own) and reports the state through the
// properties and events below.
//
// The route provider, the guidance renderer and the tile preloader are found
// or added on the controller's object at its creation (through
// NavigationSessionPlugins) unless the scene has set them; each may be
// missing, and the walk goes on without it.
class NavigationSessionController : public Engine::Component {
public:
    static constexpr const char* DefaultStatusIdle = "Навигация выключена.";

    // Settings (the scene may change them before the component is created).
    std::string catalogResourcePath = "Pexor/routes.demo";
    std::string defaultLocale =
        "ru-RU";  // replaced by the current locale at creation and on language changes
    Engine::Ref<Engine::XR::AREarthManager> earthManager;
    Engine::Ref<Engine::Component> routeProvider;     // a component implementing INavigationRouteProvider
    Engine::Ref<Engine::Component> guidanceRenderer;  // a component implementing INavigationGuidanceRenderer
    Engine::Ref<Engine::Component> routeTilePreloader;  // a component implementing IRouteTilePreloader
    float updateIntervalSeconds = 0.75f;                // scaled seconds between ticks
    bool enableFixedTourRerouting = false;
    float staleRouteSeconds = 30.0f;
    float rerouteDistanceMeters = 12.0f;
    float rerouteOriginMovementMeters = 8.0f;
    float reroutePersistSeconds = 3.0f;
    float routeRequestTimeoutSeconds = 18.0f;  // unscaled seconds, at least 3
    float locationFixTimeoutSeconds = 30.0f;   // real seconds, at least 5
    float assumedCameraHeightMeters = 1.45f;

    // Raised on every status change (and every Active tick), and after a language change.
    Engine::Event<> StateChanged;
    // Raised once per guidance run and route when the start check first passes.
    Engine::Event<> StartLocationValidated;
    // Raised when the target point is reached, before the status becomes Arrived.
    Engine::Event<Data::RouteRef, Data::PointRef> PointReached;

    NavigationSessionStatus Status() const { return _status; }
    const std::string& StatusText() const { return _statusText; }
    const std::string& CurrentWarningText() const { return _currentWarningText; }
    std::string CurrentTargetName() const;         // "-" without a current route
    std::string CurrentRouteProviderName() const;  // "-" without a current route
    std::shared_ptr<const NavigationRoute> CurrentRoute() const { return _currentRoute; }
    const std::optional<Data::GeoPoint>& CurrentUserGeoPoint() const { return _currentUserGeoPoint; }
    float CurrentDistanceMeters() const { return _currentDistanceMeters; }
    float CurrentEtaSeconds() const { return _currentEtaSeconds; }
    bool IsNavigating() const { return _guidance.IsRunning(); }
    bool IsStartLocationValidated() const { return _isStartLocationValidated; }
    bool StartBlockedByDistance() const { return _startBlockedByDistance; }
    double NearestRoutePointDistanceMeters() const { return _nearestRoutePointDistanceMeters; }

    // Commands of the app shell.
    void StartGuidanceToNextPoi();
    void StartGuidanceToNearestPoi();
    // Ends the run, also a route request in flight together with the provider
    // work it started, so no report of it arrives afterwards.
    void StopGuidance();
    void ToggleGuidance();
    void ResetVisitedForSelectedRoute();

    // The controller's own straight line from the request's origin to the
    // point, with a warning naming the reason; null without a request or point.
    static std::shared_ptr<NavigationRoute> BuildDirectFallbackRoute(
        const NavigationRouteRequest* request, const Data::RoutePointDefinition* targetPoint,
        std::string_view reason);
    // first when second is blank, both joined by a space when neither is; the
    // second (or "") when first is blank.
    static std::string CombineReasons(const std::optional<std::string>& first,
                                      const std::optional<std::string>& second);
    // The non-blank messages joined by line feeds.
    static std::string JoinWarnings(const std::vector<NavigationWarning>& warnings);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct TickOutcome {
        bool end = false;
        double waitSeconds = 0.0;
    };

    // Guidance (navigation_guidance_tick.cpp).
    Engine::Routine GuidanceLoop(std::uint64_t run);
    Engine::Routine GuidanceTick(std::uint64_t run, TickOutcome& outcome);
    bool TryValidateStartLocation(const Data::RouteRef& route, const Data::GeoPoint& origin);
    bool TryHandleArrival(const Data::RouteRef& route, const Data::PointRef& point,
                          const Engine::XR::GeospatialPose& cameraPose);
    void UpdateCurrentUserPoint(const Engine::XR::GeospatialPose& cameraPose);
    void DrawAndReport(const Engine::XR::GeospatialPose& cameraPose);
    static std::optional<Data::GeoPoint> TryGetLocationGeoPoint();

    // Route requests (navigation_route_requests.cpp).
    Engine::Routine RequestRouteToNextPoint(Data::RouteRef route, Data::PointRef nextPoint,
                                            Engine::XR::GeospatialPose cameraPose);
    Engine::Routine RequestRouteToNextPointFromOrigin(Data::RouteRef route, Data::PointRef nextPoint,
                                                      Data::GeoPoint origin,
                                                      std::optional<std::string> fallbackReason);
    void AcceptRoute(std::shared_ptr<const NavigationRoute> route, const Data::GeoPoint& origin);
    void UpdateTelemetry(const Engine::XR::GeospatialPose& cameraPose);
    void UpdateTelemetry(const Data::GeoPoint& cameraPoint);
    std::string BuildActiveStatusText() const;
    bool ShouldReroute(const Engine::XR::GeospatialPose& cameraPose);

    // State (navigation_session_controller.cpp).
    void SetStatus(NavigationSessionStatus status, std::string statusText);
    void ClearCurrentRouteVisuals();
    // The same, but the off-route and last-request times stay as they are.
    void ClearCurrentRouteKeepingRerouteTimers();
    void OnLanguageChanged();
    bool IsCurrentRun(std::uint64_t run) const { return run == _runId && _guidance.IsRunning(); }
    void StopProviderRoutine();
    INavigationRouteProvider* RouteProviderOrNull() const;
    INavigationGuidanceRenderer* GuidanceRendererOrNull() const;
    IRouteTilePreloader* RouteTilePreloaderOrNull() const;

    std::unique_ptr<Routes::RouteService> _routeService;
    Engine::RoutineHandle _guidance;
    Engine::RoutineHandle _providerRoutine;  // the provider work of the request in flight
    std::uint64_t _runId = 0;                // changes with every start and stop of guidance
    Engine::EventToken _languageToken = 0;

    std::shared_ptr<const NavigationRoute> _currentRoute;
    float _etaStartDistanceMeters = 0.0f;
    double _offRouteStartTime = -1.0;     // unscaled seconds
    double _lastRouteRequestTime = -1.0;  // unscaled seconds
    double _locationStartedAt = -1.0;     // real seconds since start-up
    std::optional<std::string> _validatedRouteId;

    NavigationSessionStatus _status = NavigationSessionStatus::Idle;
    std::string _statusText = DefaultStatusIdle;
    std::string _currentWarningText;
    std::optional<Data::GeoPoint> _currentUserGeoPoint;
    float _currentDistanceMeters = 0.0f;
    float _currentEtaSeconds = 0.0f;
    bool _isStartLocationValidated = false;
    bool _startBlockedByDistance = false;
    double _nearestRoutePointDistanceMeters = 0.0;
};

}  // namespace Pexor::Features::Navigation
