#pragma once
#include <string>
#include <vector>

#include "engine/sim/route_geometry.h"
#include "engine/sim/track.h"

namespace Engine::Sim {

// A route walked at a steady speed along its geometry, standing at every
// stop (the first and the last included) for a fixed time. The walk starts
// at the first stop at time 0. Each leg is walked from its stop straight to
// the leg's first point, along the leg, then straight to the next stop, so a
// path that begins or ends a little off its stops still joins them. The
// ground altitude goes linearly from one stop's altitude to the next one's
// along the leg; the legs' own altitudes are not used.
class RouteWalk {
public:
    struct StopTiming {
        double arriveSeconds = 0.0;
        double leaveSeconds = 0.0;
    };

    static bool TryPlan(const RouteGeometry& geometry, double speedMetersPerSecond, double pauseSeconds,
                        RouteWalk& walk, std::string& error);

    const Track& WalkTrack() const { return _track; }
    const std::vector<StopTiming>& Stops() const { return _stops; }

private:
    Track _track;
    std::vector<StopTiming> _stops;
};

}  // namespace Engine::Sim
