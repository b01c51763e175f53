/*
 * Binds concrete types to the navigation session's plugin slots through template arguments, while
 * the route provider registers itself through its own function; registration should come before a
 * session needs them.
 */
#include "app/plugins.h"

#include "src/ar/ar_guidance_renderer.h"
#include "src/map/offline_route_tile_preloader.h"
#include "src/navigation/navigation_session_plugins.h"
#include "src/routing/register_route_provider.h"

namespace Pexor::App {

void RegisterSystemPlugins() {
    using Features::Navigation::NavigationSessionPlugins;
    Features::Routes::RegisterRouteProvider();
    NavigationSessionPlugins::RegisterGuidanceRenderer<Features::AR::ArGuidanceRenderer>();
    NavigationSessionPlugins::RegisterRouteTilePreloader<Features::UI::OfflineRouteTilePreloader>();
}

}  // namespace Pexor::App
