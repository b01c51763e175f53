#include "engine/xr/ar_earth_manager.h"

#include <cmath>
#include <numbers>

namespace Engine::XR {

Pose AREarthManager::Convert(const GeospatialPose& geospatialPose) const {
    constexpr double degrees = std::numbers::pi / 180.0;
    const double east = std::cos(_worldOrigin.latitude * degrees) *
                        ((geospatialPose.longitude - _worldOrigin.longitude) * degrees) * EarthRadiusMeters;
    const double up = geospatialPose.altitude - _worldOrigin.altitude;
    const double north = ((geospatialPose.latitude - _worldOrigin.latitude) * degrees) * EarthRadiusMeters;

    // The reference rotation maps world axes into east-up-north; its inverse
    // takes east-up-north quantities into the world.
    const Quaternion toWorld = glm::inverse(_worldOrigin.eunRotation);
    Pose pose;
    pose.position = toWorld * Vector3(static_cast<float>(east), static_cast<float>(up), static_cast<float>(north));
    pose.rotation = glm::normalize(toWorld * geospatialPose.eunRotation);
    return pose;
}

}  // namespace Engine::XR
