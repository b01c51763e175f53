#pragma once
#include "engine/core/math.h"

namespace Engine::XR {

// A pose on the earth: WGS84 latitude and longitude in degrees, altitude in
// metres, and an orientation in the east-up-north frame at that position.
// Accuracies are in metres (horizontal, vertical); heading is in degrees
// clockwise from north.
struct GeospatialPose {
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    Quaternion eunRotation{1, 0, 0, 0};
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
    double heading = 0.0;
};

}  // namespace Engine::XR
