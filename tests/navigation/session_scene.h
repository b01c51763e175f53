#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_session_plugins.h"
#include "tests/navigation/fake_route_provider.h"
#include "tests/navigation/fake_session_plugins.h"

namespace Pexor::Features::Navigation::Testing {

// A guided-walk scene on the simulated phone, over the small navigation
// catalogue of the fixtures: an AR earth manager, and a session controller
// added on request, with the phone's fine-location permission granted and
// earth tracking possible wherever the phone stands (no AR session needed).
// Nothing plugs into the session unless the test registers it.
class SessionScene : public ::testing::Test {
protected:
    static constexpr double FrameSeconds = 1.0 / 30.0;

    void SetUp() override {
        Engine::Preferences::UseMemory();
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/navigation");
        Routes::RouteSelectionState::ResetForTests();
        NavigationSessionPlugins::Clear();
        phone().SetTrackingRequiresArSession(false);
        phone().SetPermissionGranted(Engine::Device::Permissions::FineLocation, true);
        earth = Engine::GameObject::Create("AR Earth")->AddComponent<Engine::XR::AREarthManager>();
    }

    void TearDown() override {
        Engine::Runtime::Reset();
        NavigationSessionPlugins::Clear();
        Routes::RouteSelectionState::ResetForTests();
        Engine::Resources::SetRoot({});
    }

    static Engine::Sim::SimulatedPhone& phone() { return Engine::Sim::SimulatedPhone::Instance(); }

    // Adds the controller on its own object; configure runs before its creation.
    NavigationSessionController& AddController(
        const std::function<void(NavigationSessionController&)>& configure = {}) {
        auto* object = Engine::GameObject::Create("Navigation");
        object->SetActive(false);
        controller = object->AddComponent<NavigationSessionController>();
        if (configure) configure(*controller);
        object->SetActive(true);
        stateChanges = 0;
        controller->StateChanged.Subscribe([this] { ++stateChanges; });
        return *controller;
    }

    // Adds the controller with the fake provider registered, and returns the provider.
    FakeRouteProvider& AddControllerWithFakeProvider(
        const std::function<void(NavigationSessionController&)>& configure = {}) {
        NavigationSessionPlugins::RegisterRouteProvider<FakeRouteProvider>();
        AddController(configure);
        return *controller->gameObject()->GetComponent<FakeRouteProvider>();
    }

    static void SelectRoute(const std::string& routeId) {
        Routes::RouteSelectionState::SetSelectedRoute(routeId);
    }

    // A catalogue route of the fixtures, read as the controller reads it.
    static Data::RouteRef FixtureRoute(const std::string& routeId) {
        Routes::RouteService service(
            std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
        return service.GetRouteOrFirst(routeId);
    }
    static const Data::RoutePointDefinition& FixturePoint(const std::string& routeId,
                                                          const std::string& pointId) {
        // Kept for the whole run, so the reference stays good.
        static std::map<std::string, Data::RouteRef> routes;
        auto& route = routes[routeId];
        if (!route) route = FixtureRoute(routeId);
        for (const auto& point : route->points)
            if (point.id == pointId) return point;
        throw std::runtime_error("no fixture point " + pointId);
    }

    // A place the given metres north and east of a point, on the same local
    // plane the system measures horizontal distances on.
    static Engine::Sim::GeoCoordinate Offset(const Data::GeoPoint& from, double northMeters,
                                             double eastMeters) {
        const double degreeFactor = static_cast<double>(static_cast<float>(3.14159265358979323846 / 180.0));
        constexpr double radius = 6378137.0;
        Engine::Sim::GeoCoordinate place;
        place.latitude = from.latitude + northMeters / (radius * degreeFactor);
        place.longitude =
            from.longitude + eastMeters / (radius * degreeFactor * std::cos(from.latitude * degreeFactor));
        place.altitude = from.altitude;
        return place;
    }

    static void StandAt(const Engine::Sim::GeoCoordinate& place) { phone().SetPosition(place); }
    static void StandAt(const Data::GeoPoint& point, double northMeters = 0.0, double eastMeters = 0.0) {
        StandAt(Offset(point, northMeters, eastMeters));
    }

    static void Run(double seconds) { Engine::Runtime::Run(seconds, FrameSeconds); }
    static void Frame() { Engine::Runtime::Step(FrameSeconds); }
    static bool RunUntil(const std::function<bool()>& predicate, double maxSeconds) {
        return Engine::Runtime::RunUntil(predicate, maxSeconds, FrameSeconds);
    }
    bool RunUntilStatus(NavigationSessionStatus status, double maxSeconds = 10.0) {
        return RunUntil([&] { return controller->Status() == status; }, maxSeconds);
    }

    Engine::XR::AREarthManager* earth = nullptr;
    NavigationSessionController* controller = nullptr;
    int stateChanges = 0;
};

}  // namespace Pexor::Features::Navigation::Testing
