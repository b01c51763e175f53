#pragma once
// A scene with the app shell on the small catalogue of tests/fixtures/ui, the
// AR objects of the app's scene when a test wants them, and a script that
// puts the real guidance session into the states a test needs by moving the
// simulated phone (no walk along a route is needed for that).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/io/web_request.h"
#include "engine/sim/simulated_phone.h"
#include "engine/ui/image.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"
#include "support/ui/shell_probe.h"
#include "support/ui/ui_driver.h"

namespace Pexor::Tests::Ui {

using Shell = Features::UI::PexorDemoUiBootstrap;
using ShellProbe = Features::UI::PexorDemoUiBootstrapProbe;
using Features::Navigation::NavigationSessionController;

// The AR session objects, switched off as the app's scene has them before a
// walk: a session object with the geospatial extension and the AR camera with
// its manager and background. None of them has been enabled yet, so their
// subsystems do not exist.
struct ArRig {
    Engine::XR::ARSession* session = nullptr;
    Engine::XR::ARGeospatialExtension* extension = nullptr;
    Engine::XR::ARCameraManager* cameraManager = nullptr;
    Engine::XR::ARCameraBackground* cameraBackground = nullptr;

    ArRig() {
        Engine::GameObject* sessionObject = Engine::GameObject::Create("AR Session");
        Engine::GameObject* cameraObject = Engine::GameObject::Create("AR Camera");
        sessionObject->SetActive(false);
        cameraObject->SetActive(false);
        session = sessionObject->AddComponent<Engine::XR::ARSession>();
        extension = sessionObject->AddComponent<Engine::XR::ARGeospatialExtension>();
        cameraManager = cameraObject->AddComponent<Engine::XR::ARCameraManager>();
        cameraBackground = cameraObject->AddComponent<Engine::XR::ARCameraBackground>();
        for (Engine::Component* c : std::initializer_list<Engine::Component*>{session, extension, cameraManager,
                                                                              cameraBackground})
            c->SetEnabled(false);
        sessionObject->SetActive(true);
        cameraObject->SetActive(true);
    }

    // Session, extension, camera manager, camera background.
    std::string EnabledFlags() const {
        auto flag = [](const Engine::Component* c) { return c->enabled() ? '1' : '0'; };
        return {flag(session), flag(extension), flag(cameraManager), flag(cameraBackground)};
    }
};

class ShellTest : public ::testing::Test {
protected:
    static constexpr const char* Kremlin = "kazan-20-kremlin";
    static constexpr const char* Baumana = "kazan-40-kremlin-baumana";
    static constexpr const char* Tatar = "kazan-60-kremlin-baumana-tatar";
    static constexpr const char* CampusTest = "kazan-campus-test";
    static constexpr const char* NightWalk = "kazan-night-walk";  // neither public nor a test route

    void SetUp() override {
        Engine::Resources::SetRoot(PEXOR_FIXTURES_DIR "/ui");
        Engine::Preferences::UseMemory();
        Features::Routes::RouteSelectionState::ResetForTests();
        log = std::make_unique<Engine::LogCapture>();
    }

    void TearDown() override {
        Engine::Runtime::Reset();
        Features::Routes::RouteSelectionState::ResetForTests();
        Engine::Resources::SetRoot({});
        log.reset();
    }

    // Creates the shell's object "App" and the shell, lets `configure` set
    // what a scene would, and then creates the shell (its start-up runs).
    Shell* StartShell(const std::function<void(Shell&)>& configure = {}) {
        KeepRequestsInProcess();
        app = Engine::GameObject::Create("App");
        app->SetActive(false);
        shell = app->AddComponent<Shell>();
        if (configure) configure(*shell);
        app->SetActive(true);
        return shell;
    }

    ShellProbe Probe() { return ShellProbe{*shell}; }

    // The map screen's tile loads (and any other request) never leave the
    // process: every address answers "not found" at once. The runtime's reset
    // removes the handler, so each scene sets it again.
    static void KeepRequestsInProcess() {
        Engine::WebRequest::SetTransport([](const Engine::WebRequest::TransportRequest&) {
            Engine::WebRequest::TransportResponse notFound;
            notFound.code = 404;
            return std::optional<Engine::WebRequest::TransportResponse>(notFound);
        });
    }

    Engine::GameObject* Canvas() const { return Find("App/PexorCanvas"); }
    Engine::GameObject* ScreenRoot(std::string_view id) const {
        return Find("App/PexorCanvas/SafeArea/ScreensRoot/" + std::string(id));
    }
    Engine::GameObject* Tab(std::string_view name) const {
        return Find("App/PexorCanvas/SafeArea/BottomNav/Controls/" + std::string(name));
    }
    Features::UI::ScreenRouter* Router() const { return app->GetComponent<Features::UI::ScreenRouter>(); }
    std::string Shown() const { return Router() ? Router()->ActiveScreenId() : std::string(); }
    NavigationSessionController* Session() const { return app->GetComponent<NavigationSessionController>(); }
    bool BackdropShown() const {
        Engine::GameObject* background = Find("App/PexorCanvas/Background");
        return background && background->GetComponent<Engine::UI::Image>()->enabled();
    }
    bool BottomBarShown() const {
        Engine::GameObject* bar = Find("App/PexorCanvas/SafeArea/BottomNav");
        return bar && bar->activeSelf();
    }

    // One frame, after which deferred destruction has completed.
    static void Frame() { Engine::Runtime::Step(1.0 / 30.0); }
    static bool RunUntil(const std::function<bool()>& done, double seconds = 15.0) {
        return Engine::Runtime::RunUntil(done, seconds);
    }

    // --- the session's states, through the simulated phone --------------------

    // The visitor stands at a place: metres north of a route point.
    static void StandNear(const Data::RouteDefinition& route, std::size_t pointIndex, double metersNorth = 0.0) {
        const Data::GeoPoint& geo = route.points.at(pointIndex).geo;
        Engine::Sim::SimulatedPhone::Instance().SetPosition(
            {geo.latitude + metersNorth / 111320.0, geo.longitude, geo.altitude});
    }
    // Far outside the start range of every route (Moscow).
    static void StandFarAway() { Engine::Sim::SimulatedPhone::Instance().SetPosition({55.7558, 37.6173, 150.0}); }

    // Runs frames until the session has validated the start of its walk.
    bool RunUntilStartValidated() {
        return RunUntil([this] { return Session() && Session()->IsStartLocationValidated(); });
    }
    bool RunUntilBlockedByDistance() {
        return RunUntil([this] { return Session() && Session()->StartBlockedByDistance(); });
    }

    Data::RouteRef PublicRoute(std::string_view id) { return Probe().GetRouteById(id); }
    static Data::PointRef PointOf(const Data::RouteRef& route, std::size_t index) {
        return Data::PointRef(route, &route->points.at(index));
    }
    static void MarkVisited(std::string_view routeId, std::string_view pointId) {
        auto state = Features::Navigation::NavigationVisitedStateStore::Load(routeId);
        Features::Navigation::NavigationVisitedStateStore::MarkVisited(&state, pointId);
    }

    std::unique_ptr<Engine::LogCapture> log;
    Engine::GameObject* app = nullptr;
    Shell* shell = nullptr;
};

}  // namespace Pexor::Tests::Ui
