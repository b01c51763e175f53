#pragma once

#include <memory>
#include <optional>
#include <string>

#include "src/catalog/navigation_route.h"

namespace Pexor::Features::Navigation {

// What a route provider reports.
struct NavigationRouteResult {
    bool isSuccess = false;
    std::string errorMessage;
    std::shared_ptr<NavigationRoute> route;  // null unless isSuccess

    // Succeeds exactly when route is not null; a null route is a failure
    // with "Route is null.".
    static NavigationRouteResult Success(std::shared_ptr<NavigationRoute> route);

    // A failure with the message as given (also ""), or
    // "Unknown navigation error." when there is none.
    static NavigationRouteResult Failure(std::optional<std::string> errorMessage);
};

}  // namespace Pexor::Features::Navigation
