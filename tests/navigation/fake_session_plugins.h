/*
 * Counts and records the calls a navigation session makes to its renderer and tile preloader,
 * without drawing or loading anything. Tests read the public fields after running frames; nothing
 * resets them, so the counts cover the whole life of the component.
 */
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "src/navigation/i_navigation_guidance_renderer.h"
#include "src/navigation/i_route_tile_preloader.h"

namespace Pexor::Features::Navigation::Testing {

// Records what the session asks of the AR guidance renderer.
class FakeGuidanceRenderer : public Engine::Component, public INavigationGuidanceRenderer {
public:
    int renders = 0;
    int clears = 0;
    // NaN equals nothing, not even itself, so it cannot pass for a recorded altitude.
    double lastGroundAltitudeMeters = std::numeric_limits<double>::quiet_NaN();
    std::string lastTargetPointId;

    void Render(const NavigationRoute* route, const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
                double groundAltitudeMeters) override {
        ++renders;
        lastGroundAltitudeMeters = groundAltitudeMeters;
        // Empty when either the route or the earth manager is missing.
        lastTargetPointId = route && earthManager ? route->target.pointId : "";
    }
    void Clear() override { ++clears; }
};

// Records the routes the session asks to preload.
class FakeTilePreloader : public Engine::Component, public IRouteTilePreloader {
public:
    std::vector<std::string> preloaded;

    void PreloadRoute(const std::string& routeId) override { preloaded.push_back(routeId); }
};

}  // namespace Pexor::Features::Navigation::Testing
