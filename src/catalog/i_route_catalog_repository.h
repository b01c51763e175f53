#pragma once

#include "src/catalog/route_catalog.h"

namespace Pexor::Data {

// A source of the route catalogue.
class IRouteCatalogRepository {
public:
    virtual ~IRouteCatalogRepository() = default;

    // Reads the catalogue anew on every call; never fails, an unreadable
    // catalogue comes back empty.
    virtual RouteCatalog Load() const = 0;
};

}  // namespace Pexor::Data
