#pragma once
#include "engine/sim/geo_coordinate.h"

namespace Engine::Sim {

// What is really the case on the simulated walk at this moment. The phone
// is held phoneHeightMeters above the walker's ground position; its GPS
// fixes and the camera's geospatial pose are at that height.
struct WalkTruth {
    GeoCoordinate position;        // the walker's ground position
    double headingDegrees = 0.0;   // where the phone looks, clockwise from north
    double pitchDegrees = 0.0;     // and how far up from level (down below 0)
    bool moving = false;
    bool hasPosition = false;      // false until a position or a track is given

    double phoneHeightMeters = 1.45;
    float gpsAccuracyMeters = 5.0f;
    float gpsVerticalAccuracyMeters = 8.0f;
    double gpsIntervalSeconds = 1.0;  // real time between two receiver fixes
    double earthHorizontalAccuracyMeters = 3.0;
    double earthVerticalAccuracyMeters = 2.0;

    bool earthTrackingAvailable = true;  // the place and the light let earth tracking run
    bool locationEnabled = true;         // the user's location switch
    bool gpsFixAvailable = true;         // the receiver gets a fix
    double locationStartDelaySeconds = 1.0;
    bool locationStartFails = false;
};

}  // namespace Engine::Sim
