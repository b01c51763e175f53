/*
 * Passes the concrete route provider to the navigation session plug-ins as a template type, with
 * no object built here.
 */
#include "src/routing/register_route_provider.h"

#include "src/navigation/navigation_session_plugins.h"
#include "src/routing/google_routes_direct_provider.h"

namespace Pexor::Features::Routes {

void RegisterRouteProvider() {
    Navigation::NavigationSessionPlugins::RegisterRouteProvider<GoogleRoutesDirectProvider>();
}

}  // namespace Pexor::Features::Routes
