// How the spawner gets a point its anchor: a terrain anchor polled up to a
// time limit, else a geospatial anchor; and the exclusive spawn step that
// shows a point only if it is still the choice when its anchor is ready.
#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/invariant_format.h"
#include "src/ar/geospatial_anchor_provider.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/ar/nearby_ar_point_selector.h"

namespace Pexor::Features::AR {

namespace {
// Floor for the configured limit, so a zero or negative setting still gives a request one second:
// 0.2 becomes 1, while the default 20 stays 20.
constexpr float MinimumTerrainTimeoutSeconds = 1.0f;

std::string AnchorName(const std::string& pointId) { return "Anchor_" + pointId; }

// A catalogue entry without anchorGeo (or with a null one) reads as the
// record's default, which is no place a point is meant to stand.
bool HasAnchorGeo(const Data::ArContent& ar) {
    // One non-zero component is enough, so latitude 0 and longitude 0 with altitude 5 still counts
    // as given.
    return ar.anchorGeo.latitude != 0.0 || ar.anchorGeo.longitude != 0.0 || ar.anchorGeo.altitude != 0.0;
}
}  // namespace

Data::GeoPoint GeospatialRouteSpawner::GetAnchorGeoPoint(const Data::RoutePointDefinition& point) {
    const Data::GeoPoint& source = point.ar.useCustomAnchorGeo && HasAnchorGeo(point.ar) ? point.ar.anchorGeo : point.geo;
    return Data::GeoPoint{source.latitude, source.longitude, source.altitude};
}

Data::GeoPoint GeospatialRouteSpawner::GetFallbackAnchorGeoPoint(const Data::RoutePointDefinition& point,
                                                                 const Engine::XR::GeospatialPose& cameraPose) const {
    Data::GeoPoint anchorPoint = GetAnchorGeoPoint(point);
    if (point.ar.useGroundAnchor && fallbackToCameraAltitudeForGroundPoints) {
        // The point's own altitude is dropped here; latitude and longitude stay. With the camera
        // at 100 m and the default settings the anchor goes to 100 - 1.45 + 0 = 98.55 m.
        anchorPoint.altitude = cameraPose.altitude - static_cast<double>(assumedCameraHeightMeters) +
                               static_cast<double>(terrainAnchorAltitudeOffsetMeters);
    }
    return anchorPoint;
}

// Tries terrain first, then a geospatial anchor, and passes the result to the callback once on
// each path that runs to its end. If the routine is stopped during the terrain wait, the callback
// is not called. The arguments are taken by value because they must last across suspended frames.
Engine::Routine GeospatialRouteSpawner::TryCreateGeospatialAnchor(Data::PointRef point,
                                                                  Engine::XR::GeospatialPose cameraPose,
                                                                  AnchorCallback onCompleted) {
    const auto report = [&](Engine::Transform* anchor, std::optional<std::string> mode) {
        if (onCompleted) onCompleted(ResolvedAnchor{Engine::Ref<Engine::Transform>(anchor), std::move(mode)});
    };

    const Data::GeoPoint anchorPoint = GetAnchorGeoPoint(*point);
    const bool requiresTerrainAnchor = point->ar.requireTerrainAnchor;
    const bool tryTerrain = useTerrainAnchorsWhenAvailable && point->ar.useGroundAnchor && anchorManager;

    if (tryTerrain) {
        Engine::XR::TerrainAnchorPromise request = anchorManager->ResolveAnchorOnTerrainAsync(
            anchorPoint.latitude, anchorPoint.longitude, static_cast<double>(terrainAnchorAltitudeOffsetMeters),
            Engine::QuaternionIdentity);
        // Kept in the member during the wait so that CancelPendingAnchor can reach the request
        // when this routine is stopped in mid-wait.
        _terrainPromise = request;
        const float timeoutSeconds = std::max(MinimumTerrainTimeoutSeconds, terrainAnchorResolveTimeoutSeconds);
        const double deadline = Engine::Time::realtimeSinceStartup() + static_cast<double>(timeoutSeconds);
        // Polls once a frame against real time. A request that is no longer pending at the first
        // test skips the loop and costs no frame.
        while (request.State() == Engine::XR::PromiseState::Pending &&
               Engine::Time::realtimeSinceStartup() < deadline) {
            co_await Engine::NextFrame();
        }
        // Emptied before the result is examined: from here the anchor belongs to this routine, and
        // a later CancelPendingAnchor must not destroy it.
        _terrainPromise = {};

        switch (request.State()) {
            case Engine::XR::PromiseState::Pending:
                // Still pending here means the deadline ended the loop. The request is cancelled
                // because no one keeps hold of it after this.
                request.Cancel();
                Engine::Log::Warning("[Pexor] Terrain anchor timed out for point '" + point->id + "' after " +
                                     Engine::Invariant::Format("{0:F0}s.", {timeoutSeconds}));
                break;
            case Engine::XR::PromiseState::Cancelled:
                Engine::Log::Warning("[Pexor] Terrain anchor was cancelled for point '" + point->id + "'.");
                break;
            case Engine::XR::PromiseState::Done:
                // Done alone does not mean usable; the terrain state must be success and an anchor
                // must exist, otherwise the point is treated as failed.
                if (request.TerrainState() == Engine::XR::TerrainAnchorState::Success && request.Anchor() != nullptr) {
                    Engine::XR::ARGeospatialAnchor* anchor = request.Anchor();
                    anchor->gameObject()->name = AnchorName(point->id);
                    report(anchor->transform(), "terrain");
                    co_return;
                }
                Engine::Log::Warning(
                    "[Pexor] Terrain anchor failed for point '" + point->id + "' with state " +
                    Engine::Invariant::Format("'{0}'.", {Engine::XR::TerrainAnchorStateName(request.TerrainState())}));
                break;
        }
        // Reached after a timeout, a cancellation or a failure. A point that insists on terrain
        // ends without an anchor; the others go on to the geospatial one.
        if (requiresTerrainAnchor) {
            report(nullptr, std::nullopt);
            co_return;
        }
    } else if (requiresTerrainAnchor) {
        Engine::Log::Warning("[Pexor] Terrain anchor is required but unavailable for point '" + point->id + "'.");
        report(nullptr, std::nullopt);
        co_return;
    }

    // The pose is the one taken before any terrain wait.
    const Data::GeoPoint fallbackPoint = GetFallbackAnchorGeoPoint(*point, cameraPose);
    GeospatialAnchorProvider provider(anchorManager, earthManager);
    Engine::Transform* anchor = provider.CreateAnchor(fallbackPoint, AnchorName(point->id));
    report(anchor, std::string(point->ar.useGroundAnchor ? "geospatial-camera-altitude" : "geospatial"));
}

// Waits for the anchor, checks that the point is still wanted, then either builds its content or
// destroys the anchor. Both outcomes pass through the same reset of the spawning state at the end.
Engine::Routine GeospatialRouteSpawner::SpawnExclusivePoint(Data::RouteRef route, Data::PointRef point,
                                                            Engine::XR::GeospatialPose cameraPose) {
    // The end of this routine empties _exclusiveSpawnRoutine; suspending first keeps that from
    // happening within the call that starts the routine.
    co_await Engine::NextFrame();

    ResolvedAnchor resolved;
    // The callback can hold resolved by reference because this routine stays suspended here, with
    // its locals alive, until the nested one ends.
    co_await TryCreateGeospatialAnchor(point, cameraPose, [&resolved](const ResolvedAnchor& r) { resolved = r; });

    Engine::Transform* anchor = resolved.anchor.Get();
    // The terrain wait can last many seconds, so the route and the tracking are tested again, and
    // then the choice itself with a fresh camera pose instead of the one passed in.
    bool confirmed = anchor != nullptr && _activeRoute == route && IsGeospatialReady();
    if (confirmed) {
        const Engine::XR::GeospatialPose now = earthManager->CameraGeospatialPose();
        const Data::GeoPoint user{now.latitude, now.longitude, now.altitude};
        const Data::PointRef selected = NearbyArPointSelector::SelectExclusive(route, &user, _exclusivePointId,
                                                                               ExclusiveSwitchHysteresisMeters);
        confirmed = selected && selected->id == point->id;
    }

    if (confirmed) {
        // This entry is what makes IsShown true for the point and hands its anchor and content to
        // the spawner.
        _spawnedPoints[point->id] = CreatePointContent(*point, anchor);
        _lastAnchorMode = resolved.mode.value_or("");
        Engine::Log::Info("[Pexor] Spawned exclusive AR point '" + point->id + "' using " + _lastAnchorMode +
                          " anchor.");
    } else if (anchor != nullptr) {
        // The anchor came too late for its point. It was not entered in _spawnedPoints, so nothing
        // else would remove it.
        DestroyContentObject(anchor->gameObject());
    }

    // Runs after success and failure alike, but not when the routine is stopped;
    // CancelPendingAnchor then resets these fields itself. The counters come last so that they see
    // the new entry, or set the mode back to "none" when nothing is shown.
    _exclusiveSpawnRoutine = {};
    _resolvingPointId.clear();
    _isSpawning = false;
    UpdateSpawnCounters();
}

void GeospatialRouteSpawner::CancelPendingAnchor() {
    // Stopped before the promise is touched, so the routine cannot resume and claim an anchor that
    // is destroyed below.
    if (_exclusiveSpawnRoutine.IsRunning()) StopRoutine(_exclusiveSpawnRoutine);
    _exclusiveSpawnRoutine = {};

    if (_terrainPromise.IsValid()) {
        // A valid promise means the routine was stopped before it took the result. The request may
        // still be running, or may have finished since the routine last looked, in which case its
        // anchor has no owner.
        if (_terrainPromise.State() == Engine::XR::PromiseState::Pending) {
            _terrainPromise.Cancel();
        } else if (Engine::XR::ARGeospatialAnchor* unclaimed = _terrainPromise.Anchor()) {
            // Nobody will claim it any more.
            DestroyContentObject(unclaimed->gameObject());
        }
        _terrainPromise = {};
    }
    _resolvingPointId.clear();
    _isSpawning = false;
}

}  // namespace Pexor::Features::AR
