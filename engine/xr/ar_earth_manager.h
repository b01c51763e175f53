#pragma once
#include "engine/core/component.h"
#include "engine/xr/earth_state.h"
#include "engine/xr/geospatial_pose.h"
#include "engine/xr/pose.h"
#include "engine/xr/tracking_state.h"

namespace Engine::XR {

// The geospatial side of the AR session: whether earth localisation is
// available and tracking, where the camera is on the earth, and conversion
// between geospatial poses and the session's world space.
//
// The world frame is tied to the earth by a reference pose: the geospatial
// pose of the world origin. Its eunRotation is the orientation of the world
// axes in the east-up-north frame there; with the identity (the default) world
// x is east, y up and z north. Positions are projected onto the plane tangent
// at the reference point with an equirectangular approximation on a sphere of
// the WGS84 equatorial radius, so conversions are meant for the few kilometres
// round the origin that an AR session covers.
//
// The state is set by whatever drives the device (the simulator, a platform
// backend); readers only query it. A fresh manager is enabled but not yet
// tracking, as a session is before it has localised.
class AREarthManager : public Component {
public:
    static constexpr double EarthRadiusMeters = 6378137.0;

    XR::EarthState EarthState() const { return _earthState; }
    XR::TrackingState EarthTrackingState() const { return _earthTrackingState; }
    // Earth state enabled and earth tracking state tracking.
    bool IsGeospatialTracking() const {
        return _earthState == XR::EarthState::Enabled && _earthTrackingState == XR::TrackingState::Tracking;
    }
    // The camera's current pose on the earth: latitude, longitude, altitude,
    // east-up-north rotation, accuracies and heading. Meaningful while
    // tracking; otherwise the last pose that was set.
    GeospatialPose CameraGeospatialPose() const { return _cameraGeospatialPose; }
    // The geospatial pose of the world origin.
    GeospatialPose WorldOrigin() const { return _worldOrigin; }

    // The world pose of a geospatial pose (position from latitude, longitude
    // and altitude; rotation from eunRotation). Accuracies and heading are
    // not used.
    virtual Pose Convert(const GeospatialPose& geospatialPose) const;
    Pose ConvertGeospatialPoseToWorldPose(const GeospatialPose& geospatialPose) const {
        return Convert(geospatialPose);
    }
    // The geospatial pose of a world pose: the inverse of the conversion
    // above, with the heading of the pose's forward axis (degrees clockwise
    // from north, 0..360) and zero accuracies.
    GeospatialPose ConvertWorldPoseToGeospatialPose(const Pose& worldPose) const;

    // The conversion of Convert for a given world origin.
    static Pose ConvertWithOrigin(const GeospatialPose& worldOrigin, const GeospatialPose& geospatialPose);

    void SetEarthState(XR::EarthState state) { _earthState = state; }
    void SetEarthTrackingState(XR::TrackingState state) { _earthTrackingState = state; }
    void SetCameraGeospatialPose(const GeospatialPose& pose) { _cameraGeospatialPose = pose; }
    void SetWorldOrigin(const GeospatialPose& origin) { _worldOrigin = origin; }

private:
    XR::EarthState _earthState = XR::EarthState::Enabled;
    XR::TrackingState _earthTrackingState = XR::TrackingState::None;
    GeospatialPose _cameraGeospatialPose;
    GeospatialPose _worldOrigin;
};

}  // namespace Engine::XR
