#include "app/plugins.h"

#include "src/map/offline_route_tile_preloader.h"
#include "src/navigation/navigation_session_plugins.h"

namespace Pexor::App {

void RegisterSystemPlugins() {
    using Features::Navigation::NavigationSessionPlugins;
    NavigationSessionPlugins::RegisterRouteTilePreloader<Features::UI::OfflineRouteTilePreloader>();
}

}  // namespace Pexor::App
