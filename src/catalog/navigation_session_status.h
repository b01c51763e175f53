#pragma once

#include <cstdint>

namespace Pexor::Features::Navigation {

// The states of the guidance session.
enum class NavigationSessionStatus : std::int32_t {
    Idle = 0,       // no guidance
    Loading = 1,    // starting, checking the distance, waiting for a location or a route
    Active = 2,     // guiding
    Completed = 3,  // no unvisited point left
    Error = 4,      // guidance ended with a failure
    Arrived = 5,    // the target point was reached; the routine has ended
};

}  // namespace Pexor::Features::Navigation
