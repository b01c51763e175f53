#include "src/ar/route_demo_spawner.h"

#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "engine/render/text_mesh.h"
#include "src/ar/billboard_to_camera.h"
#include "src/ar/local_projection_anchor_provider.h"
#include "src/ar/primitive_monument_factory.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"

namespace Pexor::Features::AR {

void RouteDemoSpawner::Start() {
    Routes::RouteService routeService(std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    const Data::RouteRef route = routeService.GetRouteOrFirst(routeId);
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
        const std::string objectName = Engine::Invariant::Format("{0:00}_{1}", {point.order, point.name});
        Engine::GameObject* placeholder = PrimitiveMonumentFactory::Create(
            point.ar.placeholderShape, objectName, placeholderMaterial, point.ar.scale * globalScaleMultiplier);
        placeholder->SetParent(anchor->gameObject(), false);
        placeholder->transform()->localPosition = Engine::Vector3(0.0f, 0.0f, 0.0f);
        if (createNameLabels) CreateLabel(placeholder, point.name);
    }

    Engine::Log::Info(Engine::Invariant::Format("Route '{0}' loaded. Spawned {1} points.",
                                                {route->title, static_cast<int>(route->points.size())}));
}

void RouteDemoSpawner::CreateLabel(Engine::GameObject* parent, const std::string& label) {
    Engine::GameObject* object = Engine::GameObject::Create("NameLabel", parent);
    object->transform()->localPosition = Engine::Vector3(0.0f, 1.2f, 0.0f);
    auto* text = object->AddComponent<Engine::Render::TextMesh>();
    text->text = label;
    text->fontSize = 56;
    text->characterSize = 0.07f;
    text->anchor = Engine::UI::TextAnchor::MiddleCenter;
    text->alignment = Engine::Render::TextAlignment::Center;
    text->color = Engine::UI::Color::White();
    object->AddComponent<BillboardToCamera>();
}

}  // namespace Pexor::Features::AR
