#pragma once
#include "engine/sim/geo_coordinate.h"

namespace Engine::Sim {

// Where the walker is (on the ground) at a time, in seconds from the start of a track.
struct TrackPoint {
    double timeSeconds = 0.0;
    GeoCoordinate position;
};

}  // namespace Engine::Sim
