/*
 * Converts between geospatial and world poses by way of metres east, up and north of a reference
 * pose. The two directions mirror each other and must keep the same radius, axis order and
 * rotation convention, or a round trip would drift.
 */
#include "engine/xr/ar_earth_manager.h"

#include <cmath>
#include <numbers>

namespace Engine::XR {

namespace {
constexpr double Degrees = std::numbers::pi / 180.0;
}  // namespace

Pose AREarthManager::Convert(const GeospatialPose& geospatialPose) const {
    return ConvertWithOrigin(_worldOrigin, geospatialPose);
}

Pose AREarthManager::ConvertWithOrigin(const GeospatialPose& origin, const GeospatialPose& geospatialPose) {
    // Meridians draw together away from the equator, hence the cosine of the origin's latitude: at
    // 60 degrees, 0.001 degrees of longitude is about 55.7 m, against 111.3 m for the same step in
    // latitude.
    const double east = std::cos(origin.latitude * Degrees) *
                        ((geospatialPose.longitude - origin.longitude) * Degrees) * EarthRadiusMeters;
    const double up = geospatialPose.altitude - origin.altitude;
    const double north = ((geospatialPose.latitude - origin.latitude) * Degrees) * EarthRadiusMeters;

    // The reference rotation maps world axes into east-up-north; its inverse
    // takes east-up-north quantities into the world.
    const Quaternion toWorld = glm::inverse(origin.eunRotation);
    Pose pose;
    pose.position = toWorld * Vector3(static_cast<float>(east), static_cast<float>(up), static_cast<float>(north));
    pose.rotation = glm::normalize(toWorld * geospatialPose.eunRotation);
    return pose;
}

GeospatialPose AREarthManager::ConvertWorldPoseToGeospatialPose(const Pose& worldPose) const {
    const Vector3 eun = _worldOrigin.eunRotation * worldPose.position;
    const double east = eun.x;
    const double up = eun.y;
    const double north = eun.z;

    GeospatialPose pose;
    pose.latitude = _worldOrigin.latitude + north / EarthRadiusMeters / Degrees;
    const double cosLatitude = std::cos(_worldOrigin.latitude * Degrees);
    // At a pole the cosine is practically zero and the division would blow up, so the origin's
    // longitude is kept.
    pose.longitude = _worldOrigin.longitude +
                     (std::abs(cosLatitude) > 1e-12 ? east / (EarthRadiusMeters * cosLatitude) / Degrees : 0.0);
    pose.altitude = _worldOrigin.altitude + up;
    pose.eunRotation = glm::normalize(_worldOrigin.eunRotation * worldPose.rotation);

    const Vector3 forward = pose.eunRotation * Vector3(0.0f, 0.0f, 1.0f);
    // With x east and z north, atan2(x, z) runs clockwise from north: facing west gives -90, which
    // becomes 270.
    double heading = std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)) / Degrees;
    if (heading < 0.0) heading += 360.0;
    pose.heading = heading;
    return pose;
}

}  // namespace Engine::XR
