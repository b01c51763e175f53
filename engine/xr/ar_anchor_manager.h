#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_anchor.h"
#include "engine/xr/terrain_anchor_promise.h"

namespace Engine::XR {

// Creates anchors on the earth through the earth manager: geospatial anchors
// at once, terrain anchors asynchronously. Anchor objects are made at the top
// of the scene, named "ARGeospatialAnchor", and placed at the world pose of
// their geospatial pose.
//
// A terrain request is answered in a later frame's Update of this (active,
// enabled) manager, once terrainResolveDelaySeconds of real time have passed
// and the earth is being tracked; until then it stays pending. How it ends
// (terrainAnchorOutcome) and the height of the terrain
// (terrainElevationMeters) are the platform's: the simulated phone sets them.
class ARAnchorManager : public Component {
public:
    // The earth manager used; empty: the first one in the scene at each call.
    Ref<AREarthManager> earthManager;

    double terrainResolveDelaySeconds = 1.0;
    TerrainAnchorState terrainAnchorOutcome = TerrainAnchorState::Success;
    double terrainElevationMeters = 0.0;

    // A geospatial anchor at the position with the east-up-north rotation;
    // none unless the earth is being tracked.
    ARGeospatialAnchor* AddAnchor(double latitude, double longitude, double altitude,
                                  const Quaternion& eunRotation);
    // A request for an anchor at the position, altitudeAboveTerrain metres
    // above the terrain there.
    TerrainAnchorPromise ResolveAnchorOnTerrainAsync(double latitude, double longitude, double altitudeAboveTerrain,
                                                     const Quaternion& eunRotation);

    int PendingTerrainRequestCount() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct TerrainRequest {
        std::shared_ptr<TerrainAnchorPromise::Shared> shared;
        GeospatialPose pose;  // altitude above the terrain
        std::int64_t frame = 0;
        double notBefore = 0;
    };

    AREarthManager* Earth() const;
    ARGeospatialAnchor* CreateAnchor(const GeospatialPose& pose, bool onTerrain);

    std::vector<TerrainRequest> _terrainRequests;
};

}  // namespace Engine::XR
