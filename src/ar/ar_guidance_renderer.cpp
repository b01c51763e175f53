/*
 * Draws walking guidance in the AR scene: a line along the route and a pulsing sphere at its
 * target. Each Render call first builds whatever scene objects are still lacking, then samples the
 * route, projects the samples into world space and views them from the camera to choose which ones
 * the line joins. The choice is made on camera-local positions but drawn from the world ones, so
 * both lists must keep the same order and length. The sphere is placed from the target's own
 * coordinates and does not depend on that choice. Clearing hides both objects and keeps them for
 * the next call.
 */
#include "src/ar/ar_guidance_renderer.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/collider.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/camera.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/ar/runtime_material.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::AR {
namespace {

// Height is left out: (3, 10, 4) has length 5.
float HorizontalLength(const Engine::Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

std::shared_ptr<Engine::Render::Material> ArGuidanceRenderer::CreateMaterial(const Engine::UI::Color& color) {
    // The result may be null, so callers test it before handing it to a renderer.
    auto material = CreateRuntimeMaterial(color);
    if (!material) Engine::Log::Error("[Pexor] No runtime shader found for AR guidance materials.");
    return material;
}

// Each part is guarded by its own handle, so repeated calls create only what is absent. The order
// matters: the line needs the root as its parent and takes its material only when it is created.
void ArGuidanceRenderer::EnsureResources() {
    if (!_cameraTransform) {
        if (Engine::Camera* main = Engine::Camera::Main()) {
            _cameraTransform.Reset(main->transform());
        } else if (auto* manager = Engine::FindFirstObjectByType<Engine::XR::ARCameraManager>()) {
            if (auto* camera = manager->GetComponent<Engine::Camera>()) _cameraTransform.Reset(camera->transform());
        }
    }

    // A child that already has this name is adopted, unless it is being destroyed, so a second
    // root is not made beside it.
    if (!_worldRoot) {
        Engine::GameObject* root = gameObject()->FindChild(WorldRootName);
        if (!root || root->IsDestroying()) root = Engine::GameObject::Create(WorldRootName, gameObject());
        _worldRoot.Reset(root);
    }

    // The line's renderer multiplies its gradient by its material's colour: a
    // white material leaves the gradient, which carries the route colour and
    // the fade, as it is.
    if (Engine::Render::Material::IsMissing(_routeMaterial)) _routeMaterial = CreateMaterial(Engine::UI::Color::White());
    if (Engine::Render::Material::IsMissing(_targetMaterial)) _targetMaterial = CreateMaterial(TargetColor);

    if (!_routeLine && _worldRoot) {
        Engine::GameObject* lineObject = Engine::GameObject::Create(RouteLineName, _worldRoot.Get());
        auto* line = lineObject->AddComponent<Engine::Render::LineRenderer>();
        line->useWorldSpace = true;
        if (_routeMaterial) line->SetSharedMaterial(_routeMaterial);
        line->textureMode = Engine::Render::LineTextureMode::Tile;
        line->alignment = Engine::Render::LineAlignment::View;
        line->numCapVertices = 8;
        line->numCornerVertices = 6;
        line->widthMultiplier = routeLineWidthMeters;
        line->SetPositionCount(0);
        line->SetEnabled(false);
        // The second list pairs opacity with a fraction of the line: 0.15 at both ends, full from
        // 0.12 to 0.88. A 50 m line thus fades over its first and last 6 m.
        line->colorGradient.SetKeys({{RouteColor, 0.0f}, {RouteColor, 1.0f}},
                                    {{0.15f, 0.0f}, {1.0f, 0.12f}, {1.0f, 0.88f}, {0.15f, 1.0f}});
        _routeLine.Reset(line);
    }
}

// Returns ascending indexes into the given list. There may be fewer than two, for instance when
// all samples lie far behind the camera, and Render then hides the line.
std::vector<std::size_t> ArGuidanceRenderer::SelectVisibleSamples(const std::vector<Engine::Vector3>& local) const {
    std::vector<std::size_t> visible;
    // Negative z is behind the camera. With a tolerance of 2, a sample at z = -1.5 stays and one
    // at -3 is dropped.
    for (std::size_t i = 0; i < local.size(); ++i)
        if (HorizontalLength(local[i]) <= maxRenderDistanceMeters && local[i].z >= -behindCameraToleranceMeters)
            visible.push_back(i);

    // A line needs two points, so a lone visible sample is replaced by a whole segment. The
    // distance limit does not apply here: a route that starts far away still shows its nearest
    // segment.
    if (visible.size() < 2 && local.size() >= 2) {
        // The nearest segment with at least one end in front of the camera.
        float best = std::numeric_limits<float>::infinity();
        std::size_t bestIndex = 0;
        bool found = false;
        for (std::size_t i = 1; i < local.size(); ++i) {
            if (local[i - 1].z < 0 && local[i].z < 0) continue;
            // A segment counts as near as its nearer end, so ends at 30 and 12 give 12. On a tie
            // the earlier segment wins.
            const float distance = std::min(HorizontalLength(local[i - 1]), HorizontalLength(local[i]));
            if (!found || distance < best) {
                best = distance;
                bestIndex = i;
                found = true;
            }
        }
        // The stored index is the segment's second end, hence at least 1, and subtracting one
        // cannot wrap around.
        if (found) visible = {bestIndex - 1, bestIndex};
    }
    return visible;
}

void ArGuidanceRenderer::Render(const Navigation::NavigationRoute* route,
                                const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
                                double groundAltitudeMeters) {
    // This must come before the check, which reads the camera and root it looks up. If no camera
    // is found, the guidance is hidden and the next call searches again.
    EnsureResources();
    if (!route || !earthManager || route->polylinePoints.empty() || !_cameraTransform || !_worldRoot) {
        Clear();
        return;
    }

    using Navigation::NavigationRouteProjector;
    const auto samples = NavigationRouteProjector::SamplePolyline(route->polylinePoints, markerSpacingMeters);
    const auto world = NavigationRouteProjector::ProjectToMaeloWorld(samples, earthManager, groundAltitudeMeters);
    // The camera-local positions are the world ones seen from the camera:
    // one pass through the earth per frame serves both.
    const Engine::Matrix4 worldToCamera = glm::inverse(_cameraTransform->localToWorldMatrix());
    std::vector<Engine::Vector3> local;
    local.reserve(world.size());
    for (const Engine::Vector3& p : world) local.emplace_back(worldToCamera * Engine::Vector4(p, 1.0f));

    const std::vector<std::size_t> visible = SelectVisibleSamples(local);
    if (Engine::Render::LineRenderer* line = _routeLine.Get()) {
        // Indexes chosen from the projected points match the samples only if the projection
        // returned one point for each.
        if (visible.size() > 1 && world.size() == samples.size()) {
            line->SetEnabled(true);
            line->SetPositionCount(static_cast<int>(visible.size()));
            line->widthMultiplier = routeLineWidthMeters;
            for (std::size_t k = 0; k < visible.size(); ++k)
                line->SetPosition(static_cast<int>(k),
                                  world[visible[k]] + Engine::VectorUp * markerVerticalOffsetMeters);
        } else {
            line->SetEnabled(false);
            line->SetPositionCount(0);
        }
    }

    PlaceTargetBeacon(*route, *earthManager, groundAltitudeMeters);
}

void ArGuidanceRenderer::PlaceTargetBeacon(const Navigation::NavigationRoute& route,
                                           const Engine::XR::AREarthManager& earth, double groundAltitudeMeters) {
    if (Navigation::IsBlankText(route.target.pointId) || !_worldRoot) {
        if (Engine::GameObject* beacon = _targetBeacon.Get()) beacon->SetActive(false);
        return;
    }

    if (!_targetBeacon) {
        Engine::GameObject* beacon = Engine::Render::Primitives::CreatePrimitive(Engine::Render::PrimitiveType::Sphere);
        beacon->name = TargetBeaconName;
        beacon->SetParent(_worldRoot.Get(), false);
        if (auto* collider = beacon->GetComponent<Engine::Render::Collider>()) Engine::Destroy(collider);
        auto* renderer = beacon->GetComponent<Engine::Render::Renderer>();
        if (renderer && _targetMaterial) renderer->SetSharedMaterial(_targetMaterial);
        beacon->AddComponent<MonumentPulseAnimator>();
        _targetBeacon.Reset(beacon);
    }

    Engine::XR::GeospatialPose pose;
    pose.latitude = route.target.geo.latitude;
    pose.longitude = route.target.geo.longitude;
    // The height comes from the ground altitude passed in, not from the target's own: ground at
    // 120 with an offset of 1.5 gives 121.5.
    pose.altitude = groundAltitudeMeters + targetVerticalOffsetMeters;
    const Engine::Pose world = earth.Convert(pose);

    Engine::GameObject* beacon = _targetBeacon.Get();
    // An earlier Clear or a blank target id may have switched the beacon off.
    beacon->SetActive(true);
    beacon->transform()->SetPosition(world.position);
    beacon->transform()->localScale = Engine::Vector3(targetBeaconScale, targetBeaconScale, targetBeaconScale);
}

void ArGuidanceRenderer::Clear() {
    if (Engine::GameObject* beacon = _targetBeacon.Get()) beacon->SetActive(false);
    if (Engine::Render::LineRenderer* line = _routeLine.Get()) {
        line->SetEnabled(false);
        line->SetPositionCount(0);
    }
}

}  // namespace Pexor::Features::AR
