/*
 * Builds the two outcomes of a route request so that the flag, the message and the route pointer
 * agree with one another.
 */
#include "src/catalog/navigation_route_result.h"

#include <utility>

namespace Pexor::Features::Navigation {

NavigationRouteResult NavigationRouteResult::Success(std::shared_ptr<NavigationRoute> route) {
    NavigationRouteResult result;
    // Must be read before the move below, which leaves the parameter null.
    result.isSuccess = route != nullptr;
    result.errorMessage = result.isSuccess ? "" : "Route is null.";
    result.route = std::move(route);
    return result;
}

NavigationRouteResult NavigationRouteResult::Failure(std::optional<std::string> errorMessage) {
    // The defaults already mean failure: isSuccess is false and route is null.
    NavigationRouteResult result;
    result.errorMessage = errorMessage ? std::move(*errorMessage) : "Unknown navigation error.";
    return result;
}

}  // namespace Pexor::Features::Navigation
