#pragma once
#include <string>
#include <vector>

namespace Pexor::App {

// pexor route --route ID --point POINT_ID --from LAT,LON [--osrm-url URL] [--ca-file FILE]
//
// Asks the route provider for a walking route from a position to a point of a
// route, as the navigation session does, and prints what it got: provider,
// distance, duration, number of path points, warnings and the provider's last
// diagnostic. The request log goes to standard error.
int RunRouteCommand(const std::vector<std::string>& args);

}  // namespace Pexor::App
