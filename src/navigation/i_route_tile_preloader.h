#pragma once

#include <string>

namespace Pexor::Features::Navigation {

// Warms the map tile caches for a route. Implemented by a component of the
// map module; the session asks once a walk's start location is validated.
class IRouteTilePreloader {
public:
    virtual ~IRouteTilePreloader() = default;

    virtual void PreloadRoute(const std::string& routeId) = 0;
};

}  // namespace Pexor::Features::Navigation
