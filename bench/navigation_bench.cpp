// One guidance tick of the session on the packaged catalogue's longest route,
// late in the walk (every point but the last visited, so the stored progress
// is as long as it gets), with the route to the target already current.
//
// The controller ticks once a frame here (no wait between ticks), so a
// frame is one tick plus the frame loop's own work; BM_FrameWithoutSession
// measures that work alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_start_range.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace {

using namespace Pexor::Features::Navigation;
using Pexor::Data::RouteRef;

constexpr double FrameSeconds = 1.0 / 30.0;

RouteRef LongestRoute() {
    Pexor::Features::Routes::RouteService service(
        std::make_shared<Pexor::Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
    const auto routes = service.GetAllRoutes();
    const auto longest = std::max_element(routes->begin(), routes->end(), [](const auto& a, const auto& b) {
        return a.distanceMeters != b.distanceMeters ? a.distanceMeters < b.distanceMeters
                                                    : a.points.size() < b.points.size();
    });
    return RouteRef(routes, &*longest);
}

// The scene of a walk on the longest route; false when it could not be set up.
NavigationSessionController* SetUpWalk(bool earthTracking, benchmark::State& state) {
    Engine::Runtime::Reset();
    Engine::Log::SetEchoToStderr(false);
    Engine::Preferences::UseMemory();
    Engine::Resources::SetRoot(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources");
    const RouteRef route = LongestRoute();
    if (!route || route->points.size() < 2) {
        state.SkipWithError("the packaged catalogue has no route to walk");
        return nullptr;
    }
    Pexor::Features::Routes::RouteSelectionState::SetSelectedRoute(route->id);

    // Every point but the one with the highest order is visited.
    auto last = std::max_element(route->points.begin(), route->points.end(),
                                 [](const auto& a, const auto& b) { return a.order < b.order; });
    auto visited = NavigationVisitedStateStore::Load(route->id);
    for (const auto& point : route->points)
        if (&point != &*last) NavigationVisitedStateStore::MarkVisited(&visited, point.id);

    auto& phone = Engine::Sim::SimulatedPhone::Instance();
    phone.SetTrackingRequiresArSession(false);
    phone.SetEarthTrackingAvailable(earthTracking);
    phone.SetPermissionGranted(Engine::Device::Permissions::FineLocation, true);
    // About 110 m north of the target: guided, not arrived.
    phone.SetPosition({last->geo.latitude + 0.001, last->geo.longitude, last->geo.altitude});

    Engine::GameObject::Create("AR Earth")->AddComponent<Engine::XR::AREarthManager>();
    auto* object = Engine::GameObject::Create("Navigation");
    object->SetActive(false);
    auto* controller = object->AddComponent<NavigationSessionController>();
    controller->updateIntervalSeconds = 0.0f;
    object->SetActive(true);
    controller->StartGuidanceToNextPoi();
    Engine::Runtime::RunUntil([&] { return controller->Status() == NavigationSessionStatus::Active; }, 10.0,
                              FrameSeconds);
    // On device location the next ticks still have to bring the map text.
    Engine::Runtime::Run(2.0, FrameSeconds);
    if (controller->Status() != NavigationSessionStatus::Active || !controller->CurrentRoute()) {
        state.SkipWithError(("the walk did not become active: " + controller->StatusText()).c_str());
        return nullptr;
    }
    return controller;
}

void BM_GuidanceTickArPath(benchmark::State& state) {
    auto* controller = SetUpWalk(true, state);
    if (!controller) return;
    for (auto _ : state) Engine::Runtime::Step(FrameSeconds);
    benchmark::DoNotOptimize(controller->CurrentDistanceMeters());
    if (controller->Status() != NavigationSessionStatus::Active) state.SkipWithError("the walk ended");
    Engine::Runtime::Reset();
}
BENCHMARK(BM_GuidanceTickArPath);

void BM_GuidanceTickDeviceLocationPath(benchmark::State& state) {
    auto* controller = SetUpWalk(false, state);
    if (!controller) return;
    for (auto _ : state) Engine::Runtime::Step(FrameSeconds);
    benchmark::DoNotOptimize(controller->CurrentDistanceMeters());
    if (controller->Status() != NavigationSessionStatus::Active) state.SkipWithError("the walk ended");
    Engine::Runtime::Reset();
}
BENCHMARK(BM_GuidanceTickDeviceLocationPath);

void BM_FrameWithoutSession(benchmark::State& state) {
    auto* controller = SetUpWalk(true, state);
    if (!controller) return;
    controller->StopGuidance();
    for (auto _ : state) Engine::Runtime::Step(FrameSeconds);
    Engine::Runtime::Reset();
}
BENCHMARK(BM_FrameWithoutSession);

// The parts of a tick that grow with the route: the stored progress and the start range.
void BM_LoadVisitedStateOfTheLongestRoute(benchmark::State& state) {
    if (!SetUpWalk(true, state)) return;
    const std::string routeId = Pexor::Features::Routes::RouteSelectionState::SelectedRouteId();
    for (auto _ : state) benchmark::DoNotOptimize(NavigationVisitedStateStore::Load(routeId));
    Engine::Runtime::Reset();
}
BENCHMARK(BM_LoadVisitedStateOfTheLongestRoute);

void BM_NearestDistanceOnTheLongestRoute(benchmark::State& state) {
    Engine::Resources::SetRoot(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources");
    const RouteRef route = LongestRoute();
    const Pexor::Data::GeoPoint user{55.7990, 49.1060, 60.0};
    for (auto _ : state) {
        double distance = 0.0;
        benchmark::DoNotOptimize(
            NavigationStartRange::TryGetNearestDistanceMeters(route.get(), &user, distance));
        benchmark::DoNotOptimize(distance);
    }
}
BENCHMARK(BM_NearestDistanceOnTheLongestRoute);

}  // namespace
