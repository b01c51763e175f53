#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/ui/color.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/navigation_route.h"
#include "src/navigation/i_navigation_guidance_renderer.h"

namespace Pexor::Features::AR {

// Draws the current walking route in the camera view: a wide, softly faded
// line on the ground along the part of the route near the visitor and in
// front of the camera, and a small pulsing sphere, the target beacon,
// hovering above the target point. It does nothing by itself: the guidance
// session calls Render on every tick that has a route while earth tracking
// runs, and Clear when it drops its route.
//
// The line, the beacon, their root and their materials are made at the first
// Render and kept (made again when someone destroyed them); Clear hides them.
// The line is drawn in RouteColor by its gradient, over a white material; the
// beacon in TargetColor by its material.
// A route without a target point id has no target.
class ArGuidanceRenderer : public Engine::Component, public Navigation::INavigationGuidanceRenderer {
public:
    static constexpr const char* WorldRootName = "NavigationGuidanceRoot";
    static constexpr const char* RouteLineName = "RouteGroundLine";
    static constexpr const char* TargetBeaconName = "NavigationTargetBeacon";
    static constexpr Engine::UI::Color RouteColor{0.99f, 0.77f, 0.16f, 1.0f};
    static constexpr Engine::UI::Color TargetColor{1.0f, 0.28f, 0.34f, 1.0f};

    float markerSpacingMeters = 4.0f;
    float maxRenderDistanceMeters = 26.0f;
    float behindCameraToleranceMeters = 1.5f;
    float markerVerticalOffsetMeters = 0.08f;
    float routeLineWidthMeters = 0.22f;
    float targetVerticalOffsetMeters = 2.2f;
    float targetBeaconScale = 0.45f;

    void Render(const Navigation::NavigationRoute* route, const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
                double groundAltitudeMeters) override;
    void Clear() override;

    // What Render made, for inspection; none before the first Render.
    Engine::Transform* CameraTransform() const { return _cameraTransform.Get(); }
    Engine::GameObject* WorldRoot() const { return _worldRoot.Get(); }
    Engine::Render::LineRenderer* RouteLine() const { return _routeLine.Get(); }
    Engine::GameObject* TargetBeacon() const { return _targetBeacon.Get(); }
    const std::shared_ptr<Engine::Render::Material>& RouteMaterial() const { return _routeMaterial; }
    const std::shared_ptr<Engine::Render::Material>& TargetMaterial() const { return _targetMaterial; }

    // The indices of the samples to draw, from their camera-local positions.
    std::vector<std::size_t> SelectVisibleSamples(const std::vector<Engine::Vector3>& local) const;

private:
    void EnsureResources();
    static std::shared_ptr<Engine::Render::Material> CreateMaterial(const Engine::UI::Color& color);
    void PlaceTargetBeacon(const Navigation::NavigationRoute& route, const Engine::XR::AREarthManager& earth,
                           double groundAltitudeMeters);

    Engine::Ref<Engine::Transform> _cameraTransform;
    Engine::Ref<Engine::GameObject> _worldRoot;
    Engine::Ref<Engine::Render::LineRenderer> _routeLine;
    Engine::Ref<Engine::GameObject> _targetBeacon;
    std::shared_ptr<Engine::Render::Material> _routeMaterial;
    std::shared_ptr<Engine::Render::Material> _targetMaterial;
};

}  // namespace Pexor::Features::AR
