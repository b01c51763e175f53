/*
 * Obtains a route to the next point and turns it into the distance, ETA and status text of the
 * walk. A request passes the start check, waits for the route provider's report and uses a
 * straight line instead when the provider is absent, fails or takes too long. AcceptRoute then
 * stores the route, and the telemetry and the reroute test work from that stored copy. Order
 * matters there: the start distance must be set before the telemetry is computed, and the
 * telemetry before the status text is built.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/invariant_format.h"
#include "engine/xr/main_camera.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/navigation_route_result.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_session_controller.h"

namespace Pexor::Features::Navigation {

namespace {

using Status = NavigationSessionStatus;

// These two set the time of a straight-line route: 100 m at 1.25 m/s takes 80 s, while a line
// shorter than 37.5 m is held at 30 s.
constexpr float FallbackWalkingSpeedMetersPerSecond = 1.25f;
constexpr float FallbackLeastDurationSeconds = 30.0f;
// A floor under the configured timeout: a setting of 1, 0 or a negative number still gives the
// provider three seconds.
constexpr float LeastRequestTimeoutSeconds = 3.0f;
constexpr const char* FallbackProviderName = "Direct fallback";
constexpr const char* ProviderMissingReason = "Route provider is missing.";

// Where the provider's report lands. The provider's callback holds it weakly,
// so a callback kept and called after the request has ended finds nothing.
struct RouteReportSlot {
    // Kept apart from the result because a report of failure ends the wait too.
    bool completed = false;
    NavigationRouteResult result;
};

// Stops the provider's routine when the request ends without its report,
// including when the guidance routine is stopped in the middle of the wait.
struct ProviderRoutineStopper {
    // Emptied once the report is in, so that the destructor has no routine left to stop.
    Engine::RoutineHandle handle;
    ~ProviderRoutineStopper() { handle.Stop(); }
};

// The start distance and the remaining distance both come from here, which makes their ratio in
// UpdateTelemetry meaningful.
float HorizontalDistance(const Data::GeoPoint& from, const Data::GeoPoint& to) {
    return NavigationRouteProjector::CalculateHorizontalDistanceMeters(from, to);
}

}  // namespace

// Passes no earlier reason along, so a fallback warning will name just what went wrong with the
// provider.
Engine::Routine NavigationSessionController::RequestRouteToNextPoint(Data::RouteRef route,
                                                                     Data::PointRef nextPoint,
                                                                     Engine::XR::GeospatialPose cameraPose) {
    const Data::GeoPoint origin{cameraPose.latitude, cameraPose.longitude, cameraPose.altitude};
    co_await RequestRouteToNextPointFromOrigin(std::move(route), std::move(nextPoint), origin, std::nullopt);
}

// The parameters are taken by value because the coroutine still uses them after its waits, when a
// caller's temporaries would be gone.
Engine::Routine NavigationSessionController::RequestRouteToNextPointFromOrigin(
    Data::RouteRef route, Data::PointRef nextPoint, Data::GeoPoint origin,
    std::optional<std::string> fallbackReason) {
    // Read before the start check and the status change, so that a stop made by a handler in
    // between shows up as a different number.
    const std::uint64_t run = _runId;
    if (!TryValidateStartLocation(route, origin)) co_return;
    // A null point is let through to the provider; if that brings no route, the fallback is null
    // as well and the request ends in Error.
    const std::string pointName = nextPoint ? nextPoint->name : std::string();
    SetStatus(Status::Loading, "Строю маршрут до '" + pointName + "'...");
    if (run != _runId) co_return;  // a state handler ended the run

    NavigationRouteRequest request;
    request.routeId = route->id;
    request.locale = defaultLocale;
    request.origin = origin;
    request.candidates = {nextPoint};

    NavigationRouteResult result;
    INavigationRouteProvider* provider = RouteProviderOrNull();
    if (!provider) {
        Engine::Log::Warning("[Pexor] Route provider is missing. Using direct fallback route.");
        const std::string reason = CombineReasons(fallbackReason, std::string(ProviderMissingReason));
        result = NavigationRouteResult::Success(BuildDirectFallbackRoute(&request, nextPoint.get(), reason));
    } else {
        auto slot = std::make_shared<RouteReportSlot>();
        auto onCompleted = [weakSlot =
                                std::weak_ptr<RouteReportSlot>(slot)](const NavigationRouteResult& report) {
            auto reportSlot = weakSlot.lock();
            // The first report wins; a second call leaves the stored result as it is.
            if (!reportSlot || reportSlot->completed) return;
            reportSlot->completed = true;
            reportSlot->result = report;
        };
        // The raw provider pointer cannot show that its component was destroyed during the wait,
        // so this reference is tested after each frame instead. Being a copy, it stays with the
        // provider that was asked even if routeProvider is set to another one meanwhile.
        const Engine::Ref<Engine::Component> providerComponent = routeProvider;
        const float timeoutSeconds = std::max(LeastRequestTimeoutSeconds, routeRequestTimeoutSeconds);
        const double startedAt = Engine::Time::unscaledTime();
        ProviderRoutineStopper stopper;
        stopper.handle = StartRoutine(provider->GetNearestRoute(request, std::move(onCompleted)));
        // A second handle to the same routine, through which StopGuidance can end the provider's
        // work from outside this coroutine.
        _providerRoutine = stopper.handle;

        // Polled at once (a provider may report within its first step), then once a frame.
        bool providerLost = false;
        while (!slot->completed && Engine::Time::unscaledTime() - startedAt < timeoutSeconds) {
            co_await Engine::NextFrame();
            if (!slot->completed && !providerComponent) {
                // Its routine would run on into a destroyed component.
                providerLost = true;
                break;
            }
        }

        // The report is looked at before the loss of the provider and the timeout. With a limit of
        // 3 s, a report that came in during a frame ending at 3.1 s is still used.
        if (slot->completed) {
            result = std::move(slot->result);
            stopper.handle = {};  // it has reported and ends by itself
        } else if (providerLost) {
            stopper.handle.Stop();
            Engine::Log::Warning("[Pexor] Route provider is missing. Using direct fallback route.");
            const std::string reason = CombineReasons(fallbackReason, std::string(ProviderMissingReason));
            result =
                NavigationRouteResult::Success(BuildDirectFallbackRoute(&request, nextPoint.get(), reason));
        } else {
            stopper.handle.Stop();
            // One text serves both the log and, as the reason, the warning of the fallback route;
            // a limit of 18 gives "Route provider timeout after 18s."
            const std::string message =
                Engine::Invariant::Format("Route provider timeout after {0:F0}s.", {timeoutSeconds});
            Engine::Log::Warning("[Pexor] " + message + " Using direct fallback route.");
            result = NavigationRouteResult::Success(
                BuildDirectFallbackRoute(&request, nextPoint.get(), CombineReasons(fallbackReason, message)));
        }
        // The request no longer has provider work in flight, so a later StopGuidance must not find
        // this handle.
        _providerRoutine = {};
    }

    // A null fallback from the branches above also lands here. Building it again gives null again
    // when there is no target point, and the Error exit keeps that null away from AcceptRoute,
    // which dereferences the route.
    if (!result.isSuccess || !result.route) {
        const std::string reason = CombineReasons(fallbackReason, result.errorMessage);
        Engine::Log::Warning("[Pexor] Route provider failed. Using direct fallback route. Reason=" + reason);
        result = NavigationRouteResult::Success(BuildDirectFallbackRoute(&request, nextPoint.get(), reason));
        if (!result.isSuccess || !result.route) {
            // The reroute timers keep their values here, unlike in ClearCurrentRouteVisuals,
            // because no new route has been accepted.
            ClearCurrentRouteKeepingRerouteTimers();
            SetStatus(Status::Error, IsBlankText(reason) ? std::string("Маршрут не найден.") : reason);
            co_return;
        }
    }

    AcceptRoute(std::move(result.route), origin);
}

void NavigationSessionController::AcceptRoute(std::shared_ptr<const NavigationRoute> route,
                                              const Data::GeoPoint& origin) {
    _currentRoute = std::move(route);
    // Measured straight from the origin to the target, not along the path, because UpdateTelemetry
    // measures the remaining distance in the same way. The ratio of the two therefore starts at 1
    // and the first ETA equals the route's own time.
    _etaStartDistanceMeters = HorizontalDistance(origin, _currentRoute->target.geo);
    // The age limit in ShouldReroute counts from the acceptance of the route, so the time spent
    // waiting for the provider is not part of it.
    _lastRouteRequestTime = Engine::Time::unscaledTime();
    // A negative value means that the user is not known to be off the path; a new route starts
    // without an old count.
    _offRouteStartTime = -1.0;
    _currentWarningText = JoinWarnings(_currentRoute->warnings);
    UpdateTelemetry(origin);
    SetStatus(Status::Active, BuildActiveStatusText());
}

std::shared_ptr<NavigationRoute> NavigationSessionController::BuildDirectFallbackRoute(
    const NavigationRouteRequest* request, const Data::RoutePointDefinition* targetPoint,
    std::string_view reason) {
    if (!request || !targetPoint) return nullptr;

    const float distanceMeters = HorizontalDistance(request->origin, targetPoint->geo);
    const float durationSeconds =
        std::max(FallbackLeastDurationSeconds, distanceMeters / FallbackWalkingSpeedMetersPerSecond);

    auto route = std::make_shared<NavigationRoute>();
    route->routeId = request->routeId;
    route->distanceMeters = distanceMeters;
    route->durationSeconds = durationSeconds;
    route->providerName = FallbackProviderName;
    // ShouldReroute measures the user's movement from this point and the distance off the path
    // from the polyline, so a fallback route needs both just as a provider's route does.
    route->requestOrigin = request->origin;
    route->requestedAtUnixSeconds = Engine::Time::UtcNowUnixSeconds();
    route->target.routeId = request->routeId;
    route->target.pointId = targetPoint->id;
    route->target.pointName = targetPoint->name;
    route->target.geo = targetPoint->geo;
    route->target.distanceMeters = distanceMeters;
    route->target.durationSeconds = durationSeconds;
    route->polylinePoints = {request->origin, targetPoint->geo};
    // The reason is placed between two sentences without added punctuation, so it has to bring its
    // own full stop, as ProviderMissingReason and the timeout message do.
    route->warnings.push_back(NavigationWarning{
        IsBlankText(reason)
            ? std::string("Маршрутный API не ответил. Показываю прямую AR-линию.")
            : "Маршрутный API не ответил: " + std::string(reason) + " Показываю прямую AR-линию."});
    return route;
}

std::string NavigationSessionController::CombineReasons(const std::optional<std::string>& first,
                                                        const std::optional<std::string>& second) {
    // The second text is returned as it is, even when blank, so callers still have to test the
    // outcome with IsBlankText.
    if (!first || IsBlankText(*first)) return second.value_or("");
    if (!second || IsBlankText(*second)) return *first;
    return *first + " " + *second;
}

std::string NavigationSessionController::JoinWarnings(const std::vector<NavigationWarning>& warnings) {
    std::string joined;
    // Tells whether a message has been written yet, so blank ones at the front leave no leading
    // line feed: "", "A", " ", "B" becomes "A", a line feed and "B".
    bool any = false;
    for (const auto& warning : warnings) {
        if (IsBlankText(warning.message)) continue;
        if (any) joined += '\n';
        joined += warning.message;
        any = true;
    }
    return joined;
}

void NavigationSessionController::UpdateTelemetry(const Engine::XR::GeospatialPose& cameraPose) {
    UpdateTelemetry(Data::GeoPoint{cameraPose.latitude, cameraPose.longitude, cameraPose.altitude});
}

void NavigationSessionController::UpdateTelemetry(const Data::GeoPoint& cameraPoint) {
    // Without this reset the figures of the previous target would remain visible after its route
    // is gone.
    if (!_currentRoute) {
        _currentDistanceMeters = 0.0f;
        _currentEtaSeconds = 0.0f;
        return;
    }
    _currentDistanceMeters = HorizontalDistance(cameraPoint, _currentRoute->target.geo);

    // The route's time scaled by how much of the start distance is left; no
    // upper bound, so walking away raises it above the route's own time.
    const float start = _etaStartDistanceMeters;
    const float duration = _currentRoute->durationSeconds;
    // A request made right at the target has a start distance of zero, and dividing by it could
    // give an infinite ETA.
    if (start > std::numeric_limits<float>::denorm_min() && duration > 0.0f && std::isfinite(start) &&
        std::isfinite(_currentDistanceMeters) && std::isfinite(duration)) {
        // With 200 m at the start and a route time of 160 s, 50 m left gives 40 s and 300 m left
        // gives 240 s.
        _currentEtaSeconds = std::max(0.0f, _currentDistanceMeters / start) * duration;
    } else {
        _currentEtaSeconds = 0.0f;
    }
}

std::string NavigationSessionController::BuildActiveStatusText() const {
    if (!_currentRoute) return DefaultStatusIdle;
    // Minutes rounded up, held within what a whole number of minutes can say.
    double minutes = std::ceil(static_cast<double>(_currentEtaSeconds) / 60.0);
    // Tested before the clamp, which would let a NaN through and turn infinity into the largest
    // minute count. Normal values round up: 60 s gives 1 minute, 61 s gives 2.
    if (!std::isfinite(minutes)) minutes = 0.0;
    minutes = std::clamp(minutes, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return "Цель: " + _currentRoute->target.pointName + "\n" +
           Engine::Invariant::Format("До точки: {0:F0} м", {_currentDistanceMeters}) + "\n" +
           Engine::Invariant::Format("ETA: {0} мин", {static_cast<long long>(minutes)});
}

// Combines three triggers: the age of the route, the movement since its request and a lasting
// distance from the path. The last one needs repeated calls, because each call starts, keeps or
// clears the off-route timer.
bool NavigationSessionController::ShouldReroute(const Engine::XR::GeospatialPose& cameraPose) {
    if (!enableFixedTourRerouting) return false;
    if (!_currentRoute || !earthManager) return true;

    const double now = Engine::Time::unscaledTime();
    if (_lastRouteRequestTime > 0.0 && now - _lastRouteRequestTime >= staleRouteSeconds) return true;

    const Data::GeoPoint cameraPoint{cameraPose.latitude, cameraPose.longitude, cameraPose.altitude};
    // Counts movement in any direction, also along the path: with the default of 8 m, a user who
    // follows the route correctly triggers this too.
    if (HorizontalDistance(cameraPoint, _currentRoute->requestOrigin) >= rerouteOriginMovementMeters)
        return true;

    const Engine::Ref<Engine::Transform> camera = Engine::XR::MainCamera::GetTransform();
    // The assumed camera height is taken off to get the ground altitude: a camera at 101.45 m with
    // a height of 1.45 m gives 100 m.
    const float offPathMeters = NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(
        _currentRoute->polylinePoints, earthManager, cameraPose.altitude - assumedCameraHeightMeters, camera);
    if (!(offPathMeters >= rerouteDistanceMeters)) {  // a NaN counts as on the path
        _offRouteStartTime = -1.0;
        return false;
    }
    // The timer keeps the first moment off the path. With a persistence of 3 s, leaving at 100 s
    // gives false until 103 s, and one reading back within the distance in between starts the
    // count anew.
    if (_offRouteStartTime < 0.0) _offRouteStartTime = now;
    return now - _offRouteStartTime >= reroutePersistSeconds;
}

}  // namespace Pexor::Features::Navigation
