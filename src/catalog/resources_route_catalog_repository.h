#pragma once

#include <string>

#include "src/catalog/i_route_catalog_repository.h"
#include "src/catalog/route_catalog.h"

namespace Pexor::Data {

// Reads the catalogue from a packaged text resource; while the interface
// language is Tatar, from its variant with ".tt" appended when that exists.
class ResourcesRouteCatalogRepository : public IRouteCatalogRepository {
public:
    explicit ResourcesRouteCatalogRepository(std::string resourcePath);

    // Reads the resource anew on each call. A missing, empty or malformed
    // resource gives an empty catalogue (the missing and the malformed one
    // with an error line).
    RouteCatalog Load() const override;

private:
    std::string _resourcePath;
};

}  // namespace Pexor::Data
