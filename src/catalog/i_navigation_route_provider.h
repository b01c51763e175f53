#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "src/catalog/navigation_route_request.h"
#include "src/catalog/navigation_route_result.h"

namespace Pexor::Features::Navigation {

// A source of walking routes.
class INavigationRouteProvider {
public:
    using CompletedCallback = std::function<void(const NavigationRouteResult&)>;

    virtual ~INavigationRouteProvider() = default;

    // Returns a routine that has not started and does the work when the
    // caller runs it. When it completes it calls onCompleted exactly once,
    // failures included; stopped before that, it never calls back. The
    // request is taken by value because the routine outlives the call.
    virtual Engine::Routine GetNearestRoute(NavigationRouteRequest request, CompletedCallback onCompleted) = 0;
};

}  // namespace Pexor::Features::Navigation
