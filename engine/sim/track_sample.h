#pragma once
#include "engine/sim/geo_coordinate.h"

namespace Engine::Sim {

// The walker at one moment of a track: the ground position, the heading
// (degrees clockwise from north, the direction of travel; kept while
// standing) and whether the walker is moving.
struct TrackSample {
    GeoCoordinate position;
    double headingDegrees = 0.0;
    bool moving = false;
};

}  // namespace Engine::Sim
