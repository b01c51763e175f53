#pragma once

#include "engine/core/ref.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/navigation_route.h"

namespace Pexor::Features::Navigation {

// Draws the current walking route in the camera view. Implemented by a
// component of the AR module; the session drives it on every tick that has a
// route while earth tracking runs.
class INavigationGuidanceRenderer {
public:
    virtual ~INavigationGuidanceRenderer() = default;

    // Draws the route's ground line at groundAltitudeMeters and its target
    // beacon; a null route or no earth manager clears instead.
    virtual void Render(const NavigationRoute* route,
                        const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
                        double groundAltitudeMeters) = 0;

    // Hides whatever Render drew.
    virtual void Clear() = 0;
};

}  // namespace Pexor::Features::Navigation
