// The content of a shown point: one visual per AR model (a packaged model
// asset, or a placeholder shape when there is none), optional name labels,
// the model filter and the content counters.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/anim/model_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "engine/render/text_mesh.h"
#include "src/ar/billboard_to_camera.h"
#include "src/ar/embedded_model_animation_player.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/ar/primitive_monument_factory.h"
#include "src/catalog/blank_text.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::AR {

namespace {
constexpr std::string_view ResourcesPrefix = "Assets/Resources/";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold for bytes
        // outside ASCII, hence the unsigned casts.
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

}  // namespace

// Builds the content but does not register it: the caller must store the result in _spawnedPoints
// and then refresh the counters.
GeospatialRouteSpawner::SpawnedPointContent GeospatialRouteSpawner::CreatePointContent(
    const Data::RoutePointDefinition& point, Engine::Transform* anchor) {
    Engine::GameObject* contentRoot = Engine::GameObject::Create("Content_" + point.id, anchor->gameObject());

    SpawnedPointContent content;
    content.anchor = anchor;
    content.contentRoot = contentRoot;

    const std::vector<Data::ArModelContent> models = GetModelContents(point);
    for (std::size_t index = 0; index < models.size(); ++index) {
        const Data::ArModelContent& model = models[index];
        bool isModelAsset = false;
        Engine::GameObject* visual = CreateVisualForModel(point, model, static_cast<int>(index), isModelAsset);
        visual->SetParent(contentRoot, false);

        Engine::Transform* transform = visual->transform();
        // Set after parenting, so the offsets are relative to the content root and therefore to
        // the anchor.
        transform->localPosition = GetVisualLocalPosition(model, isModelAsset);
        // Yaw about the up axis; positive turns the visual's forward from north towards east.
        transform->localRotation = Engine::Euler(0.0f, model.yawDegrees, 0.0f);
        // Placeholders are left out because their scale was already given to the factory in
        // CreateVisualForModel.
        if (isModelAsset) transform->localScale = Engine::Vector3(1.0f, 1.0f, 1.0f);

        if (createNameLabels) CreateLabel(visual, model.displayName);
        // A later model with the same id takes the entry; the earlier visual
        // stays under the root, outside the filter and the counters.
        content.modelObjects[model.id] = visual;
    }

    // The overload for a single point is needed here because this content is not in _spawnedPoints
    // yet. Without it a new point would show every model until the filter next changed.
    ApplyModelVisibilityFilter(content);
    return content;
}

// A non-empty model list wins outright, and the single-model fields of the point are then ignored.
// Otherwise one model is made up from those fields, so the result is never empty.
std::vector<Data::ArModelContent> GeospatialRouteSpawner::GetModelContents(const Data::RoutePointDefinition& point) {
    if (!point.ar.models.empty()) return point.ar.models;

    Data::ArModelContent model;
    // The point's id doubles as the model id, so a visibility filter has to name the point to
    // single out this model.
    model.id = point.id;
    model.displayName = point.name;
    model.placeholderShape = point.ar.placeholderShape;
    model.modelAddress = point.ar.modelAddress;
    model.fallbackScale = point.ar.scale;
    model.heightOffsetMeters = point.ar.heightOffsetMeters;
    model.offsetEastMeters = point.ar.offsetEastMeters;
    model.offsetNorthMeters = point.ar.offsetNorthMeters;
    model.yawDegrees = point.ar.yawDegrees;
    model.playEmbeddedAnimation = point.ar.playEmbeddedAnimation;
    return {model};
}

// Returns a model asset instance when the address loads, else a placeholder. isModelAsset tells
// the caller which one it got, and that decides the lift and the scale it applies.
Engine::GameObject* GeospatialRouteSpawner::CreateVisualForModel(const Data::RoutePointDefinition& point,
                                                                 const Data::ArModelContent& content, int modelIndex,
                                                                 bool& isModelAsset) {
    isModelAsset = false;
    const std::string path = NormalizeResourceAddress(content.modelAddress);
    // Order 3, index 0 and the name "Tower" give "03_01_Tower"; the model number starts at one.
    const std::string instanceName =
        Engine::Invariant::Format("{0:00}_{1:00}_{2}", {point.order, modelIndex + 1, content.displayName});

    // A blank address goes to the placeholder without a word; only an address that fails to load
    // is logged.
    if (!path.empty()) {
        if (const auto asset = Engine::Anim::ModelAsset::Load(path)) {
            Engine::GameObject* instance = asset->Instantiate();
            instance->name = instanceName;
            instance->transform()->localScale = Engine::Vector3(1.0f, 1.0f, 1.0f);
            isModelAsset = true;
            if (content.playEmbeddedAnimation) {
                instance->AddComponent<EmbeddedModelAnimationPlayer>()->Configure(path, content.animationClipNames);
            }
            return instance;
        }
        Engine::Log::Warning("[Pexor] Model '" + path + "' was not found in Resources. Using placeholder.");
    }

    // The global multiplier affects placeholders only: a fallbackScale of 2 with the default 2.5
    // gives 5, while a loaded asset stays at scale 1.
    return PrimitiveMonumentFactory::Create(content.placeholderShape, instanceName, placeholderMaterial,
                                            content.fallbackScale * globalScaleMultiplier);
}

Engine::Vector3 GeospatialRouteSpawner::GetVisualLocalPosition(const Data::ArModelContent& content,
                                                               bool isModelAsset) const {
    // X is east, Y up and Z north. With a height offset of 0.5 and the default lift of 1.4, a
    // placeholder sits at 1.9 and a model asset at 0.5.
    const float lift = isModelAsset ? 0.0f : visualHeightOffsetMeters;
    return {content.offsetEastMeters, lift + content.heightOffsetMeters, content.offsetNorthMeters};
}

std::string GeospatialRouteSpawner::NormalizeResourceAddress(std::string_view modelAddress) {
    if (Navigation::IsBlankText(modelAddress)) return "";

    std::string path(Data::TrimWhiteSpace(modelAddress));
    std::replace(path.begin(), path.end(), '\\', '/');

    if (StartsWithIgnoringCase(path, ResourcesPrefix)) path.erase(0, ResourcesPrefix.size());

    const std::size_t lastDot = path.rfind('.');
    const std::size_t lastSlash = path.rfind('/');
    // Only a dot after the last slash starts an extension, so "pack.v1/tower" is left whole and
    // "pack.v1/tower.glb" loses just ".glb".
    if (lastDot != std::string::npos && (lastSlash == std::string::npos || lastDot > lastSlash))
        path.erase(lastDot);
    return path;
}

// The label is a child of the visual, so hiding the visual through the model filter hides its
// label too.
void GeospatialRouteSpawner::CreateLabel(Engine::GameObject* parent, const std::string& label) {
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

bool GeospatialRouteSpawner::ShouldShowModel(std::string_view modelFilter, std::string_view modelId) {
    // The match is exact and case-sensitive; a filter that fits no model of a point hides all of
    // that point's filtered visuals.
    return Navigation::IsBlankText(modelFilter) || modelFilter == modelId;
}

void GeospatialRouteSpawner::SetModelVisibilityFilter(std::optional<std::string_view> modelId) {
    const std::string_view filter = modelId.value_or(std::string_view());
    // None reads as an empty filter, so clearing one that is already empty ends here. The stored
    // filter also applies to points created later.
    if (filter == _modelVisibilityFilter) return;
    _modelVisibilityFilter.assign(filter);
    ApplyModelVisibilityFilter();
}

void GeospatialRouteSpawner::ApplyModelVisibilityFilter(const SpawnedPointContent& content) {
    for (const auto& [modelId, object] : content.modelObjects) {
        // The reference may no longer lead to an object, hence the test. Visuals are only
        // deactivated, so a later filter can bring them back without loading again.
        if (Engine::GameObject* visual = object.Get()) visual->SetActive(ShouldShowModel(_modelVisibilityFilter, modelId));
    }
}

void GeospatialRouteSpawner::ApplyModelVisibilityFilter() {
    for (const auto& entry : _spawnedPoints) ApplyModelVisibilityFilter(entry.second);
    // The model count covers active visuals only, so it changes with the filter even though no
    // point was added or removed.
    UpdateSpawnCounters();
}

// Recounts from _spawnedPoints instead of adjusting totals, so it can be called after any change.
// One point with three models and a filter matching one of them gives one point and one model.
void GeospatialRouteSpawner::UpdateSpawnCounters() {
    _lastSpawnedCount = static_cast<int>(_spawnedPoints.size());
    if (_lastSpawnedCount == 0) _lastAnchorMode = "none";

    int models = 0;
    for (const auto& entry : _spawnedPoints) {
        for (const auto& model : entry.second.modelObjects) {
            const Engine::GameObject* visual = model.second.Get();
            // activeSelf is the visual's own flag, the one the filter sets, so the count does not
            // depend on whether its parents are active.
            if (visual != nullptr && visual->activeSelf()) ++models;
        }
    }
    _lastSpawnedModelCount = models;
}

}  // namespace Pexor::Features::AR
