#pragma once

#include <memory>
#include <string_view>

#include "src/catalog/i_route_catalog_repository.h"
#include "src/catalog/route_catalog.h"
#include "src/catalog/route_definition.h"

namespace Pexor::Features::Routes {

// Cached access to the route catalogue of one repository. Each component that
// needs routes keeps its own; Reload drops the cache (after a language switch)
// and the next access reads the catalogue again. Routes handed out share
// ownership of the catalogue they come from, so they stay valid across a
// Reload. Main thread only.
class RouteService {
public:
    explicit RouteService(std::shared_ptr<const Data::IRouteCatalogRepository> repository);

    // The catalogue's route list itself (no copy), loading it first if needed.
    // Hold the result in a variable while iterating it.
    Data::RouteListRef GetAllRoutes();

    // The first route whose id equals routeId (ordinal), else the first route
    // of the catalogue; null only when the catalogue has no routes.
    Data::RouteRef GetRouteOrFirst(std::string_view routeId);

    // Drops the cache; nothing is read until the next access.
    void Reload();

private:
    const std::shared_ptr<const Data::RouteCatalog>& Catalog();

    std::shared_ptr<const Data::IRouteCatalogRepository> _repository;
    std::shared_ptr<const Data::RouteCatalog> _cachedCatalog;  // null until loaded and after Reload
};

}  // namespace Pexor::Features::Routes
