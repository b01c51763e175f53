#pragma once

#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "src/catalog/route_definition.h"

namespace Pexor::Data {

// The root of the route catalogue. Read-only for all its users once loaded.
struct RouteCatalog {
    std::string version = "1.0";
    std::string locale = "ru-RU";
    std::vector<RouteDefinition> routes;  // the first one is the fallback route
};

PEXOR_JSON_RECORD(RouteCatalog, version, locale, routes)

}  // namespace Pexor::Data
