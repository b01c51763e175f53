/*
 * Loads the catalogue on first access and hands out pointers that aim at a part of it but own it
 * whole. Both getters go through Catalog, so either may trigger the load, and lookups are linear
 * in catalogue order.
 */
#include "src/catalog/route_service.h"

#include <utility>

namespace Pexor::Features::Routes {

RouteService::RouteService(std::shared_ptr<const Data::IRouteCatalogRepository> repository)
    : _repository(std::move(repository)) {}

// Returns the member itself, which Reload empties, so results must share ownership instead of
// borrowing it.
const std::shared_ptr<const Data::RouteCatalog>& RouteService::Catalog() {
    if (!_cachedCatalog) {
        // A missing repository reads as an empty catalogue, like a missing resource.
        _cachedCatalog = std::make_shared<const Data::RouteCatalog>(_repository ? _repository->Load()
                                                                                : Data::RouteCatalog{});
    }
    return _cachedCatalog;
}

Data::RouteListRef RouteService::GetAllRoutes() {
    const auto& catalog = Catalog();
    return Data::RouteListRef(catalog, &catalog->routes);
}

Data::RouteRef RouteService::GetRouteOrFirst(std::string_view routeId) {
    const auto& catalog = Catalog();
    if (catalog->routes.empty()) return nullptr;
    for (const auto& route : catalog->routes) {
        if (route.id == routeId) return Data::RouteRef(catalog, &route);
    }
    // An unknown id, such as one from an older selection, lands here.
    return Data::RouteRef(catalog, &catalog->routes.front());
}

void RouteService::Reload() { _cachedCatalog.reset(); }

}  // namespace Pexor::Features::Routes
