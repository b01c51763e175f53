// Each tick brings the shown content in line with where the visitor is:
// points no longer selected go, newly selected points get an anchor and their
// content, and points already shown keep theirs.
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/device/location_service.h"
#include "engine/io/invariant_format.h"
#include "engine/xr/main_camera.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/ar/local_projection_anchor_provider.h"

namespace Pexor::Features::AR {

namespace {
// Brings the spawned points of a route in line with a user position in three ways: a coroutine
// that resolves anchors point by point, a method that hands a single point to its own routine, and
// a synchronous pass on the phone's location. All three take their candidates from
// SelectPointsToSpawn and first remove what is outside that selection. Only then do they add
// points that IsShown does not report, so content already shown is not rebuilt. The first and the
// last store new content by point id in _spawnedPoints.
Data::GeoPoint UserPointOf(const Engine::XR::GeospatialPose& pose) {
    return Data::GeoPoint{pose.latitude, pose.longitude, pose.altitude};
}
}  // namespace

bool GeospatialRouteSpawner::CanUseLocalProjectionFallback(const Data::RoutePointDefinition& point) {
    return !point.ar.requireGeospatialAnchor && !point.ar.requireTerrainAnchor;
}

// Route and pose are taken by value because the coroutine can suspend at each anchor: its frame
// then holds its own copies, where references could outlive the caller's objects.
Engine::Routine GeospatialRouteSpawner::ReconcileGeospatialContent(Data::RouteRef route,
                                                                   Engine::XR::GeospatialPose cameraPose) {
    const Data::GeoPoint user = UserPointOf(cameraPose);
    const std::vector<RoutePointCandidate> candidates = SelectPointsToSpawn(route, user);
    RemovePointsOutsideSelection(BuildDesiredPointIds(candidates));

    for (const auto& candidate : candidates) {
        const Data::PointRef& point = candidate.point;
        if (IsShown(point->id)) continue;

        // Declared inside the loop so that the anchor of the previous point cannot be taken for
        // this one. It lives in the coroutine frame, so the callback's reference to it stays valid
        // across the co_await.
        ResolvedAnchor resolved;
        co_await TryCreateGeospatialAnchor(point, cameraPose, [&resolved](const ResolvedAnchor& r) { resolved = r; });

        Engine::Transform* anchor = resolved.anchor.Get();
        // One failed anchor does not end the pass: the point gets no entry in _spawnedPoints and
        // the next candidate is tried.
        if (anchor == nullptr) {
            Engine::Log::Warning("[Pexor] Failed to create required anchor for point '" + point->id + "' " +
                                 Engine::Invariant::Format("({0:F1}m).", {candidate.distanceMeters}));
            continue;
        }
        _spawnedPoints[point->id] = CreatePointContent(*point, anchor);
        _lastAnchorMode = resolved.mode.value_or("");
        Engine::Log::Info(Engine::Invariant::Format("[Pexor] Spawned point '{0}' at {1:F1}m ",
                                                    {point->name, candidate.distanceMeters}) +
                          "from its footprint using " + _lastAnchorMode + " anchor.");
    }
    UpdateSpawnCounters();
}

void GeospatialRouteSpawner::ReconcileExclusiveGeospatialContent(const Data::RouteRef& route,
                                                                 const Engine::XR::GeospatialPose& cameraPose) {
    const Data::GeoPoint user = UserPointOf(cameraPose);
    const std::vector<RoutePointCandidate> candidates = SelectPointsToSpawn(route, user);
    RemovePointsOutsideSelection(BuildDesiredPointIds(candidates));

    const std::string selectedId = candidates.empty() ? std::string() : candidates.front().point->id;
    // This comes before the running check below, so a routine for another point does not hold up
    // the new choice. With "A" pending and "B" now selected, the pending anchor is cancelled; with
    // "A" still selected, it is left to finish.
    if (_resolvingPointId != selectedId) CancelPendingAnchor();
    if (candidates.empty() || IsShown(selectedId) || _exclusiveSpawnRoutine.IsRunning()) return;

    _resolvingPointId = selectedId;
    _isSpawning = true;
    _exclusiveSpawnRoutine = StartRoutine(SpawnExclusivePoint(route, candidates.front().point, cameraPose));
}

void GeospatialRouteSpawner::ReconcileLocalProjectionContent(const Data::RouteRef& route) {
    using Engine::Device::LocationService;
    // Without a running location service nothing is removed or added, and the content stays as the
    // last pass left it.
    if (LocationService::Status() != Engine::Device::LocationServiceStatus::Running) return;

    const Engine::Device::LocationInfo fix = LocationService::LastData();
    const Data::GeoPoint user{static_cast<double>(fix.latitude), static_cast<double>(fix.longitude),
                              static_cast<double>(fix.altitude)};

    std::vector<RoutePointCandidate> candidates;
    // The filter comes before the removal, so points that require a geospatial or terrain anchor
    // do not count as desired here, even if they are already shown.
    for (auto& candidate : SelectPointsToSpawn(route, user))
        if (CanUseLocalProjectionFallback(*candidate.point)) candidates.push_back(std::move(candidate));
    RemovePointsOutsideSelection(BuildDesiredPointIds(candidates));

    // The fix is the phone's own place, so a point is put where it lies from
    // the camera now; without a camera, from the content root's origin. A
    // ground point stands on the ground under the visitor, as a geospatial
    // anchor does without terrain: catalogue points carry no altitude.
    std::optional<Engine::Vector3> userPosition;
    if (Engine::Transform* camera = Engine::XR::MainCamera::GetTransform()) userPosition = camera->position();
    LocalProjectionAnchorProvider provider(spawnedContentRoot, user, userPosition);
    Engine::XR::GeospatialPose fixPose;
    fixPose.latitude = user.latitude;
    fixPose.longitude = user.longitude;
    fixPose.altitude = user.altitude;
    for (const auto& candidate : candidates) {
        const Data::RoutePointDefinition& point = *candidate.point;
        if (IsShown(point.id)) continue;
        Engine::Transform* anchor =
            provider.CreateAnchor(GetFallbackAnchorGeoPoint(point, fixPose), "Anchor_" + point.id);
        if (anchor == nullptr) continue;
        _spawnedPoints[point.id] = CreatePointContent(point, anchor);
        _lastAnchorMode = "local-projection";
    }
    // Set from the selection, so it is true even when all the selected points were already shown
    // before this pass.
    _usingLocalProjectionFallback = !candidates.empty();
    UpdateSpawnCounters();
}

}  // namespace Pexor::Features::AR
