/*
 * Places anchors on the earth, at once or through queued terrain requests. Both ways end in
 * CreateAnchor, which needs a tracking earth manager to turn the geospatial pose into a world
 * pose. A terrain request shares its state with the promise handed to the caller: Update answers
 * it or keeps it queued, and OnDestroy fails what is still pending.
 */
#include "engine/xr/ar_anchor_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::XR {

AREarthManager* ARAnchorManager::Earth() const {
    if (AREarthManager* set = earthManager.Get()) return set;
    return Runtime::FindFirstObjectByType<AREarthManager>();
}

ARGeospatialAnchor* ARAnchorManager::CreateAnchor(const GeospatialPose& pose, bool onTerrain) {
    AREarthManager* earth = Earth();
    // Checked before the object is created, so a refusal leaves no empty object in the scene.
    if (earth == nullptr || !earth->IsGeospatialTracking()) return nullptr;
    GameObject* object = GameObject::Create("ARGeospatialAnchor");
    auto* anchor = object->AddComponent<ARGeospatialAnchor>();
    anchor->geospatialPose = pose;
    anchor->onTerrain = onTerrain;
    const Pose world = earth->Convert(pose);
    object->transform()->SetPositionAndRotation(world.position, world.rotation);
    return anchor;
}

ARGeospatialAnchor* ARAnchorManager::AddAnchor(double latitude, double longitude, double altitude,
                                               const Quaternion& eunRotation) {
    GeospatialPose pose;
    pose.latitude = latitude;
    pose.longitude = longitude;
    pose.altitude = altitude;
    pose.eunRotation = eunRotation;
    return CreateAnchor(pose, false);
}

TerrainAnchorPromise ARAnchorManager::ResolveAnchorOnTerrainAsync(double latitude, double longitude,
                                                                  double altitudeAboveTerrain,
                                                                  const Quaternion& eunRotation) {
    TerrainRequest request;
    request.shared = std::make_shared<TerrainAnchorPromise::Shared>();
    request.pose.latitude = latitude;
    request.pose.longitude = longitude;
    request.pose.altitude = altitudeAboveTerrain;
    request.pose.eunRotation = eunRotation;
    request.frame = Time::frameCount();
    // A negative delay counts as zero; a request made at 10.0 s with a delay of 1.0 may be
    // answered from 11.0 s.
    request.notBefore = Time::realtimeSinceStartup() + std::max(0.0, terrainResolveDelaySeconds);
    _terrainRequests.push_back(request);
    return TerrainAnchorPromise(request.shared);
}

int ARAnchorManager::PendingTerrainRequestCount() const {
    // Counted by state, not by list size, because cancelled requests stay in the list until the
    // next Update.
    return static_cast<int>(std::count_if(_terrainRequests.begin(), _terrainRequests.end(), [](const auto& r) {
        return r.shared->state == PromiseState::Pending;
    }));
}

void ARAnchorManager::Update() {
    const double now = Time::realtimeSinceStartup();
    const std::int64_t frame = Time::frameCount();
    AREarthManager* earth = Earth();
    const bool tracking = earth != nullptr && earth->IsGeospatialTracking();

    std::vector<TerrainRequest> remaining;
    for (auto& request : _terrainRequests) {
        auto& shared = *request.shared;
        if (shared.state != PromiseState::Pending) continue;  // cancelled: dropped
        // The frame test holds back the answer until a later frame even with no delay. The small
        // tolerance keeps rounding in the time sum from costing another frame. Without tracking
        // the request simply waits, with no time limit.
        if (frame <= request.frame || now + 1e-9 < request.notBefore || !tracking) {
            remaining.push_back(request);
            continue;
        }
        if (terrainAnchorOutcome == TerrainAnchorState::Success) {
            GeospatialPose pose = request.pose;
            // The request's altitude is relative to the terrain, the anchor's is absolute: terrain
            // at 120 m and a request of 1.5 m give 121.5 m. The sum goes into a copy of the pose.
            pose.altitude = terrainElevationMeters + request.pose.altitude;
            shared.anchor.Reset(CreateAnchor(pose, true));
            shared.terrainAnchorState =
                shared.anchor ? TerrainAnchorState::Success : TerrainAnchorState::ErrorInternal;
        } else {
            shared.terrainAnchorState = terrainAnchorOutcome;
        }
        // Set after the anchor and the outcome, so code that sees Done finds both filled in.
        shared.state = PromiseState::Done;
    }
    _terrainRequests = std::move(remaining);
}

void ARAnchorManager::OnDestroy() {
    // Nobody answers these any more.
    for (auto& request : _terrainRequests) {
        // A cancelled request keeps its state; only pending ones are turned into failures.
        if (request.shared->state != PromiseState::Pending) continue;
        request.shared->terrainAnchorState = TerrainAnchorState::ErrorInternal;
        request.shared->state = PromiseState::Done;
    }
    _terrainRequests.clear();
}

}  // namespace Engine::XR
