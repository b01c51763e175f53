#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"

namespace Pexor::Features::AR::Testing {

// The place the fixture routes are laid out round: most of their first
// points stand here.
inline const Data::GeoPoint Origin{55.798, 49.106, 60.0};

// A place the given metres north and east of a point, on the same local plane
// the system measures horizontal distances on.
inline Data::GeoPoint Offset(const Data::GeoPoint& from, double northMeters, double eastMeters = 0.0) {
    const double degreeFactor = static_cast<double>(static_cast<float>(3.14159265358979323846 / 180.0));
    constexpr double radius = 6378137.0;
    return Data::GeoPoint{
        from.latitude + northMeters / (radius * degreeFactor),
        from.longitude + eastMeters / (radius * degreeFactor * std::cos(from.latitude * degreeFactor)),
        from.altitude};
}

// The AR route spawner on the simulated phone, over the small AR catalogue of
// the fixtures: an object with the AR earth and anchor managers, the phone's
// fine-location permission granted and earth tracking possible wherever the
// phone stands (no AR session needed). Frames are 1/8 s, so the spawner's
// 2 s ticks fall exactly on frames.
class SpawnerScene : public ::testing::Test {
protected:
    static constexpr double FrameSeconds = 0.125;

    void SetUp() override {
        Engine::Preferences::UseMemory();
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar");
        Routes::RouteSelectionState::ResetForTests();
        phone().SetTrackingRequiresArSession(false);
        phone().SetPermissionGranted(Engine::Device::Permissions::FineLocation, true);
        auto* ar = Engine::GameObject::Create("AR");
        earth = ar->AddComponent<Engine::XR::AREarthManager>();
        anchors = ar->AddComponent<Engine::XR::ARAnchorManager>();
        log = std::make_unique<Engine::LogCapture>();
    }

    void TearDown() override {
        Engine::Runtime::Reset();
        log.reset();
        Routes::RouteSelectionState::ResetForTests();
        Engine::Resources::SetRoot({});
    }

    static Engine::Sim::SimulatedPhone& phone() { return Engine::Sim::SimulatedPhone::Instance(); }

    // Adds the spawner on its own object; configure runs before its creation.
    GeospatialRouteSpawner& AddSpawner(const std::function<void(GeospatialRouteSpawner&)>& configure = {}) {
        auto* object = Engine::GameObject::Create("Spawner");
        object->SetActive(false);
        spawner = object->AddComponent<GeospatialRouteSpawner>();
        if (configure) configure(*spawner);
        object->SetActive(true);
        return *spawner;
    }

    // Selects the route and asks the spawner for its content, as the app shell does.
    void Show(const std::string& routeId) {
        Routes::RouteSelectionState::SetSelectedRoute(routeId);
        spawner->SpawnSelectedRoute();
    }

    static void StandAt(const Data::GeoPoint& place) {
        phone().SetPosition(Engine::Sim::GeoCoordinate{place.latitude, place.longitude, place.altitude});
    }
    static void StandNorthOfOrigin(double meters) { StandAt(Offset(Origin, meters)); }

    static void Run(double seconds) { Engine::Runtime::Run(seconds, FrameSeconds); }
    static void Frame() { Engine::Runtime::Step(FrameSeconds); }
    static bool RunUntil(const std::function<bool()>& predicate, double maxSeconds) {
        return Engine::Runtime::RunUntil(predicate, maxSeconds, FrameSeconds);
    }

    // The first live object of that name anywhere in the scene (active or not).
    static Engine::GameObject* FindObject(const std::string& name) {
        std::function<Engine::GameObject*(Engine::GameObject*)> visit = [&](Engine::GameObject* o) -> Engine::GameObject* {
            if (o->IsDestroying()) return nullptr;
            if (o->name == name) return o;
            for (const auto& child : o->children())
                if (auto* found = visit(child.get())) return found;
            return nullptr;
        };
        for (const auto& root : Engine::Runtime::Roots())
            if (auto* found = visit(root.get())) return found;
        return nullptr;
    }
    static bool IsShown(const std::string& pointId) { return FindObject("Content_" + pointId) != nullptr; }

    // How many captured lines are exactly this text.
    int CountLines(const std::string& line) const {
        int count = 0;
        for (const auto& entry : log->Lines())
            if (entry == line) ++count;
        return count;
    }

    // A catalogue route of the fixtures, read as the spawner reads it.
    static Data::RouteRef FixtureRoute(const std::string& routeId) {
        Routes::RouteService service(std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
        return service.GetRouteOrFirst(routeId);
    }

public:  // also for the arrange steps of case tables
    Engine::XR::AREarthManager* earth = nullptr;
    Engine::XR::ARAnchorManager* anchors = nullptr;
    GeospatialRouteSpawner* spawner = nullptr;
    std::unique_ptr<Engine::LogCapture> log;
};

}  // namespace Pexor::Features::AR::Testing
