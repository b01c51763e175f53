/*
 * Assembles the whole app scene in one constructor and afterwards answers questions about it.
 * Screen size and safe area are set first, then come the AR objects, the route spawner and the
 * shell, and a single engine step of zero seconds starts them. The class keeps references to just
 * the shell and the spawner; the router, the session and the shown screen are reached through the
 * shell at each call, and a missing link gives null or an empty text.
 */
#include "app/app_scene.h"

#include "app/walk_setup.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/screen.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::App {

namespace {

constexpr float StatusBarUnits = 24;
constexpr float GestureBarUnits = 16;

// The canvas scaler's factor for a screen: the shell scales from 390 x 844
// matching width and height half and half.
double CanvasScale(int width, int height) {
    using Features::UI::PexorDemoUiBootstrap;
    // The square root of the product is the geometric mean of both ratios: 780 x 1688 gives 2 and
    // 2, so 2, while 780 x 844 gives 2 and 1, so about 1.41.
    return std::sqrt(width / static_cast<double>(PexorDemoUiBootstrap::ReferenceWidth) *
                     (height / static_cast<double>(PexorDemoUiBootstrap::ReferenceHeight)));
}

}  // namespace

// At 780 x 1688 the scale is 2, so the bars take 48 and 32 pixels and the area is {0, 32, 780,
// 1608}. Since y points up, the lower bar sets the rectangle's origin and the upper one only
// shortens its height.
Engine::UI::Rect AppScene::DefaultSafeArea(int width, int height) {
    const double scale = CanvasScale(width, height);
    const float top = static_cast<float>(std::round(StatusBarUnits * scale));
    const float bottom = static_cast<float>(std::round(GestureBarUnits * scale));
    // A screen lower than its two bars together gets a height of zero, not a negative one.
    return {0, bottom, static_cast<float>(width), std::max(0.0f, height - top - bottom)};
}

AppScene::AppScene(const Options& options) {
    Engine::UI::Screen::SetResolution(options.width, options.height);
    Engine::UI::Screen::SetSafeArea(options.safeArea ? *options.safeArea
                                                     : DefaultSafeArea(options.width, options.height));

    // The AR objects are switched off as the scene has them before a walk:
    // the shell switches the session, the camera and the extension on when a
    // walk's start is validated. Their subsystems are made at that first
    // enabling, so the objects are built inactive.
    Engine::GameObject* sessionObject = Engine::GameObject::Create("AR Session");
    Engine::GameObject* origin = Engine::GameObject::Create("XR Origin");
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera", origin);
    sessionObject->SetActive(false);
    cameraObject->SetActive(false);
    auto* session = sessionObject->AddComponent<Engine::XR::ARSession>();
    auto* extension = sessionObject->AddComponent<Engine::XR::ARGeospatialExtension>();
    origin->AddComponent<Engine::XR::AREarthManager>();
    origin->AddComponent<Engine::XR::ARAnchorManager>();
    cameraObject->AddComponent<Engine::Camera>()->tag = Engine::Camera::MainCameraTag;
    auto* cameraManager = cameraObject->AddComponent<Engine::XR::ARCameraManager>();
    auto* cameraBackground = cameraObject->AddComponent<Engine::XR::ARCameraBackground>();
    // These four are disabled while their objects are still inactive, so activating the objects
    // below does not enable them. The camera component and the two managers on the origin are left
    // enabled.
    for (Engine::Component* c :
         std::initializer_list<Engine::Component*>{session, extension, cameraManager, cameraBackground})
        c->SetEnabled(false);
    sessionObject->SetActive(true);
    cameraObject->SetActive(true);

    // Before the shell, which takes the first spawner of the scene at its creation.
    Engine::GameObject* spawnerObject = Engine::GameObject::Create("GeospatialRouteSpawner");
    _spawner = spawnerObject->AddComponent<Features::AR::GeospatialRouteSpawner>();

    Engine::GameObject* app = Engine::GameObject::Create(ShellPath);
    // The shell's object stays inactive while it is put together, so the route service and the
    // start-up route are in place before activation lets the shell run.
    app->SetActive(false);
    UseOsrmService(*app, options.osrmUrl);
    auto* shell = app->AddComponent<Features::UI::PexorDemoUiBootstrap>();
    if (!options.defaultRouteId.empty()) shell->defaultRouteId = options.defaultRouteId;
    _shell = shell;
    app->SetActive(true);

    // Start of every component.
    Engine::Runtime::Step(0);
}

Features::UI::PexorDemoUiBootstrap* AppScene::Shell() const { return _shell.Get(); }

Engine::GameObject* AppScene::ShellObject() const {
    auto* shell = _shell.Get();
    return shell ? shell->gameObject() : nullptr;
}

Features::UI::ScreenRouter* AppScene::Router() const {
    auto* object = ShellObject();
    return object ? object->GetComponent<Features::UI::ScreenRouter>() : nullptr;
}

// Two links can be missing here: the shell itself, or the controller it refers to.
Features::Navigation::NavigationSessionController* AppScene::Session() const {
    auto* shell = _shell.Get();
    return shell ? shell->navigationSessionController.Get() : nullptr;
}

Features::AR::GeospatialRouteSpawner* AppScene::Spawner() const { return _spawner.Get(); }

std::string AppScene::ShownScreenId() const {
    auto* router = Router();
    return router ? router->ActiveScreenId() : std::string();
}

bool AppScene::IsScreenId(std::string_view id) {
    // The comparison is exact, so "Home" is found and "home" is not.
    for (std::string_view known : ScreenIds)
        if (known == id) return true;
    return false;
}

std::string AppScene::ScreenPath(const std::string& screenId) {
    // The id is appended unchecked: "Home" gives App/PexorCanvas/SafeArea/ScreensRoot/Home, and an
    // unknown id gives a path all the same.
    return std::string(CanvasPath) + "/SafeArea/ScreensRoot/" + screenId;
}

}  // namespace Pexor::App
