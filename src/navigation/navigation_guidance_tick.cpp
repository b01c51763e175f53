/*
 * Drives a navigation run as a repeating coroutine: each tick reads the selected route and the
 * stored progress again, picks the next point, finds the user's position and then either ends the
 * run or sets the wait before the next tick. The steps run in a fixed order and the first one that
 * settles the outcome returns, so route and target are known before any position is used. Earth
 * tracking is preferred, and device location stands in while it is not running. The ticks share
 * the current route, the last user position and the validation state, and the run number lets a
 * loop notice that it has been replaced.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "engine/io/invariant_format.h"
#include "src/catalog/pexor_text.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_start_range.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace Pexor::Features::Navigation {

namespace {

using Data::PexorText;
using Engine::Device::LocationService;
using Engine::Device::LocationServiceStatus;
using Status = NavigationSessionStatus;

constexpr double PermissionRetrySeconds = 0.5;
constexpr double LeastLocationFixTimeoutSeconds = 5.0;
constexpr float LocationDesiredAccuracyMeters = 5.0f;
constexpr float LocationUpdateDistanceMeters = 2.0f;
// A fix this close to 0, 0 is the receiver's empty value, not a place.
constexpr double NoFixDegrees = 0.000001;

}  // namespace

// The outcome lives in this routine's frame, so the reference handed to the tick stays valid while
// the tick is suspended. The stored routine is cleared only if this run is still the latest, so an
// old loop cannot drop the handle of a newer one.
Engine::Routine NavigationSessionController::GuidanceLoop(std::uint64_t run) {
    co_await Engine::NextFrame();
    while (true) {
        TickOutcome outcome;
        co_await GuidanceTick(run, outcome);
        // The run is checked again because it may have been replaced while the tick was suspended.
        if (outcome.end || !IsCurrentRun(run)) break;
        co_await Engine::WaitForSeconds(outcome.waitSeconds);
    }
    // The run's last act: IsNavigating turns false once its final state is reported.
    if (run == _runId) _guidance = {};
}

// Each way out sets either the end flag or a wait. After every suspension and every start
// validation the run is checked again before its results are used.
Engine::Routine NavigationSessionController::GuidanceTick(std::uint64_t run, TickOutcome& outcome) {
    auto end = [&outcome] { outcome.end = true; };
    auto next = [&outcome](double seconds) { outcome.waitSeconds = seconds; };

    // 1. The selected route, read afresh every tick.
    const Data::RouteRef route =
        _routeService->GetRouteOrFirst(Routes::RouteSelectionState::SelectedRouteId());
    if (!route || route->points.empty()) {
        SetStatus(Status::Error, "Маршрут пустой. Навигацию запустить нельзя.");
        end();
        co_return;
    }

    // 2. The selection moved to another route.
    if (_currentRoute && _currentRoute->routeId != route->id) {
        // The tick does not return here; it goes on with the newly selected route.
        ClearCurrentRouteVisuals();
        SetStatus(Status::Loading, "Маршрут изменён. Перестраиваю навигацию...");
    }

    // 3. The next unvisited point, from the stored progress.
    const VisitedPointState visited = NavigationVisitedStateStore::Load(route->id);
    const Data::PointRef nextPoint = NavigationTargetSelector::GetNextUnvisitedPoint(route, &visited);
    if (!nextPoint) {
        ClearCurrentRouteVisuals();
        SetStatus(Status::Completed, "Все точки маршрута отмечены как посещённые.");
        end();
        co_return;
    }

    // 4. The target changed under the current route.
    if (_currentRoute && _currentRoute->target.pointId != nextPoint->id) {
        ClearCurrentRouteVisuals();
        SetStatus(Status::Loading, "Точка маршрута изменилась. Готовлю следующий участок...");
    }

    // 5. Fine location, asked for again on every tick while it is missing.
    if (!Engine::Device::Permissions::IsGranted(Engine::Device::Permissions::FineLocation)) {
        Engine::Device::Permissions::Request(Engine::Device::Permissions::FineLocation);
        SetStatus(Status::Loading, "Запрос разрешения на геопозицию...");
        next(PermissionRetrySeconds);
        co_return;
    }

    // 6. The AR path, while earth tracking runs.
    if (Engine::XR::AREarthManager* earth = earthManager.Get(); earth && earth->IsGeospatialTracking()) {
        // One pose serves validation, arrival, the re-routing check and the drawing, so that they
        // all judge the same position.
        const Engine::XR::GeospatialPose pose = earth->CameraGeospatialPose();
        // Has to come first, since the validation below dereferences the stored position.
        UpdateCurrentUserPoint(pose);
        // A successful validation can raise StartLocationValidated, and a listener may stop the
        // run, hence the second check.
        if (!TryValidateStartLocation(route, *_currentUserGeoPoint) || !IsCurrentRun(run)) {
            end();
            co_return;
        }
        // Checked before any routing, so that no route is requested to a point already reached.
        if (TryHandleArrival(route, nextPoint, pose)) {
            end();
            co_return;
        }
        if (!_currentRoute || ShouldReroute(pose)) {
            co_await RequestRouteToNextPoint(route, nextPoint, pose);
            if (!IsCurrentRun(run)) {
                end();
                co_return;
            }
        }
        // Does nothing if the request above produced no route; the next tick then asks again.
        DrawAndReport(pose);
        next(updateIntervalSeconds);
        co_return;
    }

    // 7. The device-location path: no line, no arrival, no re-routing.
    if (const auto position = TryGetLocationGeoPoint()) {
        // Ends the wait for a fix, so that a later loss of position gets the full timeout again.
        _locationStartedAt = -1.0;
        _currentUserGeoPoint = *position;
        if (!TryValidateStartLocation(route, *position) || !IsCurrentRun(run)) {
            end();
            co_return;
        }
        // An existing route is kept and only its telemetry is updated; a new one is requested only
        // when there is none.
        if (_currentRoute) {
            UpdateTelemetry(*position);
            SetStatus(Status::Active, PexorText::T("navigation.mapReadyWaitingAr"));
            next(updateIntervalSeconds);
            co_return;
        }
        co_await RequestRouteToNextPointFromOrigin(route, nextPoint, *position, std::nullopt);
        if (!IsCurrentRun(run)) {
            end();
            co_return;
        }
        if (_currentRoute) SetStatus(Status::Active, PexorText::T("navigation.mapReadyWaitingAr"));
        next(updateIntervalSeconds);
        co_return;
    }

    // 8. No position yet.
    if (!LocationService::IsEnabledByUser()) {
        SetStatus(Status::Error, PexorText::T("navigation.locationDisabled"));
        end();
        co_return;
    }
    // A negative value means that no wait is under way. The service is started only from the
    // stopped or failed state, so one that is already starting or running is not restarted.
    if (_locationStartedAt < 0.0) {
        _locationStartedAt = Engine::Time::realtimeSinceStartup();
        const LocationServiceStatus serviceStatus = LocationService::Status();
        if (serviceStatus == LocationServiceStatus::Stopped ||
            serviceStatus == LocationServiceStatus::Failed) {
            LocationService::Start(LocationDesiredAccuracyMeters, LocationUpdateDistanceMeters);
        }
    }
    // The configured timeout cannot go below the minimum: a setting of 2 seconds waits 5, a
    // setting of 20 waits 20.
    const double fixTimeout =
        std::max(LeastLocationFixTimeoutSeconds, static_cast<double>(locationFixTimeoutSeconds));
    if (LocationService::Status() == LocationServiceStatus::Failed ||
        Engine::Time::realtimeSinceStartup() - _locationStartedAt >= fixTimeout) {
        SetStatus(Status::Error, PexorText::T("navigation.locationUnavailable"));
        end();
        co_return;
    }
    SetStatus(Status::Loading, PexorText::T("navigation.waitingLocation"));
    next(updateIntervalSeconds);
}

// Runs on every tick that has a position, so walking out of range later ends the run just as a
// distant start does. False means that the error status is already set and the caller only has to
// end the run.
bool NavigationSessionController::TryValidateStartLocation(const Data::RouteRef& route,
                                                           const Data::GeoPoint& origin) {
    double distanceMeters = 0.0;
    if (!NavigationStartRange::TryGetNearestDistanceMeters(route.get(), &origin, distanceMeters)) {
        ClearCurrentRouteVisuals();
        _isStartLocationValidated = false;
        SetStatus(Status::Error, PexorText::T("navigation.invalidLocation"));
        return false;
    }

    _nearestRoutePointDistanceMeters = distanceMeters;
    if (!NavigationStartRange::IsWithinRange(distanceMeters)) {
        ClearCurrentRouteVisuals();
        // Forgetting the route makes a later valid start preload its tiles and raise the event
        // again.
        _validatedRouteId.reset();
        _isStartLocationValidated = false;
        _startBlockedByDistance = true;
        // Halves go to the even neighbour: 2500 metres are shown as 2 km and 3500 metres as 4 km.
        const double km = Engine::Invariant::RoundHalfToEven(distanceMeters / 1000.0);
        SetStatus(Status::Error, PexorText::F("navigation.tooFar", {km}));
        return false;
    }

    _isStartLocationValidated = true;
    _startBlockedByDistance = false;
    // Later ticks on the same route stop here, so the preload and the event happen once per
    // validated route.
    if (_validatedRouteId == route->id) return true;
    _validatedRouteId = route->id;
    if (auto* preloader = RouteTilePreloaderOrNull()) preloader->PreloadRoute(route->id);
    StartLocationValidated.Raise();
    return true;
}

// The reported accuracy is passed along with the position, so the selector can weigh both when
// deciding whether the point is reached.
bool NavigationSessionController::TryHandleArrival(const Data::RouteRef& route, const Data::PointRef& point,
                                                   const Engine::XR::GeospatialPose& cameraPose) {
    if (!route || !point) return false;
    const Data::GeoPoint userPoint{cameraPose.latitude, cameraPose.longitude, cameraPose.altitude};
    if (!NavigationTargetSelector::CanActivatePoint(point.get(), &userPoint, cameraPose.horizontalAccuracy)) {
        return false;
    }

    // The re-routing timers stay as they are: the run ends here.
    ClearCurrentRouteKeepingRerouteTimers();
    // Listeners get the event before the status changes to Arrived.
    PointReached.Raise(route, point);
    SetStatus(Status::Arrived, "Точка '" + point->name + "' достигнута. Откройте осмотр объекта.");
    return true;
}

void NavigationSessionController::UpdateCurrentUserPoint(const Engine::XR::GeospatialPose& cameraPose) {
    _currentUserGeoPoint = Data::GeoPoint{cameraPose.latitude, cameraPose.longitude, cameraPose.altitude};
}

// Without a renderer the telemetry and the status are still updated.
void NavigationSessionController::DrawAndReport(const Engine::XR::GeospatialPose& cameraPose) {
    if (!_currentRoute) return;
    if (auto* renderer = GuidanceRendererOrNull()) {
        // The ground is taken to lie the assumed camera height below the camera: at 150 metres and
        // a height of 1.5 the line is drawn at 148.5.
        renderer->Render(_currentRoute.get(), earthManager, cameraPose.altitude - assumedCameraHeightMeters);
    }
    UpdateTelemetry(cameraPose);
    SetStatus(Status::Active, BuildActiveStatusText());
}

std::optional<Data::GeoPoint> NavigationSessionController::TryGetLocationGeoPoint() {
    if (LocationService::Status() != LocationServiceStatus::Running) return std::nullopt;
    const Engine::Device::LocationInfo fix = LocationService::LastData();
    // Both axes must be near zero, so a place on the equator at longitude 30 is still accepted.
    if (std::fabs(fix.latitude) < NoFixDegrees && std::fabs(fix.longitude) < NoFixDegrees)
        return std::nullopt;
    return Data::GeoPoint{fix.latitude, fix.longitude, fix.altitude};
}

}  // namespace Pexor::Features::Navigation
