#pragma once
#include "engine/core/component.h"
#include "engine/xr/geospatial_pose.h"
#include "engine/xr/tracking_state.h"

namespace Engine::XR {

// An anchor fixed to a place on the earth. Its object's transform holds the
// anchor's world pose; destroying the object removes the anchor.
class ARGeospatialAnchor : public Component {
public:
    // Where the anchor was made: latitude, longitude, altitude, eunRotation.
    GeospatialPose geospatialPose;
    bool onTerrain = false;

    XR::TrackingState TrackingState() const { return XR::TrackingState::Tracking; }
};

}  // namespace Engine::XR
