/*
 * Lays out one catalogue route as placeholders when the component starts. The route service
 * supplies the route, the anchor provider turns each point's position into an anchor, and
 * PrimitiveMonumentFactory makes the monument placed on it. Of a point's AR settings only
 * placeholderShape and scale are read here.
 */
#include "src/ar/route_demo_spawner.h"

#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/ar/local_projection_anchor_provider.h"
#include "src/ar/primitive_monument_factory.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"

namespace Pexor::Features::AR {

void RouteDemoSpawner::Start() {
    Routes::RouteService routeService(std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    const Data::RouteRef route = routeService.GetRouteOrFirst(routeId);
    // Must come before the provider is made, since front() on an empty list is undefined.
    if (!route || route->points.empty()) {
        Engine::Log::Error("Route is empty. Check route JSON and routeId in RouteDemoSpawner.");
        return;
    }

    LocalProjectionAnchorProvider provider(Engine::Ref<Engine::Transform>(transform()), route->points.front().geo);
    if (!provider.IsReady()) {
        Engine::Log::Error("Anchor provider is not ready.");
        return;
    }

    for (const Data::RoutePointDefinition& point : route->points) {
        Engine::Transform* anchor = provider.CreateAnchor(point.geo, "Anchor_" + point.id);
        // The order is padded to two digits, so order 3 with name "Tower" gives "03_Tower".
        const std::string objectName = Engine::Invariant::Format("{0:00}_{1}", {point.order, point.name});
        // The two scales multiply: 1.5 with a multiplier of 2 gives 3. The lower limit applies to
        // the product, so a multiplier of 0 still leaves monuments at 0.1.
        Engine::GameObject* placeholder = PrimitiveMonumentFactory::Create(
            point.ar.placeholderShape, objectName, placeholderMaterial, point.ar.scale * globalScaleMultiplier);
        placeholder->SetParent(anchor->gameObject(), false);
        // Local coordinates are relative to the parent, so zero puts the monument exactly on its
        // anchor once it is attached.
        placeholder->transform()->localPosition = Engine::Vector3(0.0f, 0.0f, 0.0f);
        if (createNameLabels) CreateLabel(placeholder, point.name);
    }

    Engine::Log::Info(Engine::Invariant::Format("Route '{0}' loaded. Spawned {1} points.",
                                                {route->title, static_cast<int>(route->points.size())}));
}

// The demo's points carry the same name label as the geospatial route's.
void RouteDemoSpawner::CreateLabel(Engine::GameObject* parent, const std::string& label) {
    GeospatialRouteSpawner::CreateLabel(parent, label);
}

}  // namespace Pexor::Features::AR
