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

// The state's name as written in logs and diagnostics ("Active").
constexpr const char* NavigationSessionStatusName(NavigationSessionStatus status) {
    switch (status) {
        case NavigationSessionStatus::Idle: return "Idle";
        case NavigationSessionStatus::Loading: return "Loading";
        case NavigationSessionStatus::Active: return "Active";
        case NavigationSessionStatus::Completed: return "Completed";
        case NavigationSessionStatus::Error: return "Error";
        case NavigationSessionStatus::Arrived: return "Arrived";
    }
    return "Idle";
}

}  // namespace Pexor::Features::Navigation
