// Start-up, the start rule and tear-down of the app shell.

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "src/ar/ar_runtime_debug_hud.h"
#include "src/ar/pexor_ar_camera_runtime_guard.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::Features::UI {

using Navigation::NavigationSessionController;
using Navigation::RouteNotificationPresenter;

namespace {
constexpr const char* ManropeFontResource = "Pexor/Fonts/Manrope";
}

PexorDemoUiBootstrap::PexorDemoUiBootstrap() = default;
PexorDemoUiBootstrap::~PexorDemoUiBootstrap() = default;

// The order matters: the presenter subscribes to the session before the shell
// does, so the notice is refreshed before the screens are rebuilt; the
// default route is selected before the shell listens, so only the presenter
// hears it; the screens are built before any handler can refresh them.
void PexorDemoUiBootstrap::Awake() {
    // 1. The shell's own catalogue access; nothing is read yet.
    _routeService = std::make_unique<Routes::RouteService>(
        std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));

    // 2. The route spawner, unless the scene set one.
    if (!geospatialRouteSpawner) geospatialRouteSpawner = Engine::FindFirstObjectByType<AR::GeospatialRouteSpawner>();

    // 3. The session controller, unless the scene set one.
    if (!navigationSessionController)
        navigationSessionController = gameObject()->GetOrAddComponent<NavigationSessionController>();

    // 4. The notification presenter, always, with whatever controller is held now.
    _routeNotifications = gameObject()->GetOrAddComponent<RouteNotificationPresenter>();
    _routeNotifications->Initialize(navigationSessionController.Get());

    // 5. and 6.
    EnsureEventSystem();
    EnsureArCameraGuardAndDebugHud();

    // 7. Fonts.
    ChooseFonts();

    // 8. and 9. The public routes (the first catalogue load) and the default route.
    CacheRoutes();
    SelectDefaultRoute();

    // 10. The scene tree and the ten screen roots.
    Engine::UI::RectTransform* safeArea = BuildCanvasRoot();
    _safeAreaRoot = safeArea;
    Engine::UI::RectTransform* screensRoot = BuildScreensRoot(safeArea);
    Engine::UI::RectTransform* navRow = BuildNavRoot(safeArea);
    std::vector<ScreenBinding> screens = BuildScreenRoots(screensRoot);

    // 11. The router shows "Home"; nobody hears its first ScreenChanged.
    ConfigureScreenRouter(std::move(screens));

    // 12. to 14.
    BuildBottomNavigation(navRow);
    RefreshAllScreens();
    UpdateBottomNavigation("Home");
    UpdateCameraChrome("Home");

    // 15.
    SubscribeToEvents();
}

void PexorDemoUiBootstrap::Start() {
    if (startNavigationOnLaunch) BeginArWalk();
}

void PexorDemoUiBootstrap::OnDestroy() { UnsubscribeFromEvents(); }

void PexorDemoUiBootstrap::EnsureEventSystem() {
    if (Engine::FindFirstObjectByType<Engine::UI::EventSystem>()) return;
    Engine::GameObject* eventSystem = Engine::GameObject::Create("EventSystem");
    eventSystem->AddComponent<Engine::UI::EventSystem>();
    eventSystem->SetParent(gameObject(), false);
}

void PexorDemoUiBootstrap::EnsureArCameraGuardAndDebugHud() {
    if (!Engine::FindFirstObjectByType<AR::PexorArCameraRuntimeGuard>())
        gameObject()->AddComponent<AR::PexorArCameraRuntimeGuard>();

    // An overlay the scene put on this object is switched off unless wanted;
    // none is ever added to a release build.
    const bool wanted = enableRuntimeDebugHud && IsDebugBuild();
    AR::ArRuntimeDebugHud* hud = gameObject()->GetComponent<AR::ArRuntimeDebugHud>();
    if (!hud && wanted) hud = gameObject()->AddComponent<AR::ArRuntimeDebugHud>();
    if (hud) hud->SetEnabled(wanted);
}

bool PexorDemoUiBootstrap::IsDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void PexorDemoUiBootstrap::ChooseFonts() {
    Engine::UI::Font font = manropeFont;
    if (!font) font = Engine::UI::Font::Load(ManropeFontResource);
    if (!font) font = Engine::UI::Font::BuiltinDefault();
    Engine::UI::Font homeTextFont = Engine::UI::Font::BuiltinDefault();
    if (!homeTextFont) homeTextFont = font;
    _ui.font = font;
    _ui.homeTextFont = homeTextFont;
}

void PexorDemoUiBootstrap::SelectDefaultRoute() {
    const Data::RouteRef route = _routeService->GetRouteOrFirst(defaultRouteId);
    if (route) Routes::RouteSelectionState::SetSelectedRoute(route->id);
}

void PexorDemoUiBootstrap::SubscribeToEvents() {
    if (ScreenRouter* router = _screenRouter.Get()) {
        _screenChangedToken = router->ScreenChanged.Subscribe([this](const std::string& id) { OnScreenChanged(id); });
    }
    _selectedRouteToken = Routes::RouteSelectionState::SelectedRouteChanged().Subscribe(
        [this](const std::string& routeId) { OnSelectedRouteChanged(routeId); });
    _languageToken = Data::PexorLanguageState::LanguageChanged().Subscribe([this] { OnLanguageChanged(); });

    // A controller the scene set and destroyed before now is not listened to.
    if (NavigationSessionController* controller = navigationSessionController.Get()) {
        _subscribedController = controller;
        _stateChangedToken = controller->StateChanged.Subscribe([this] { OnNavigationStateChanged(); });
        _startValidatedToken = controller->StartLocationValidated.Subscribe([this] { OnStartLocationValidated(); });
        _pointReachedToken = controller->PointReached.Subscribe(
            [this](Data::RouteRef route, Data::PointRef point) { OnPointReached(route, point); });
    }
}

void PexorDemoUiBootstrap::UnsubscribeFromEvents() {
    if (ScreenRouter* router = _screenRouter.Get()) router->ScreenChanged.Unsubscribe(_screenChangedToken);
    Routes::RouteSelectionState::SelectedRouteChanged().Unsubscribe(_selectedRouteToken);
    Data::PexorLanguageState::LanguageChanged().Unsubscribe(_languageToken);
    if (NavigationSessionController* controller = _subscribedController.Get()) {
        controller->StateChanged.Unsubscribe(_stateChangedToken);
        controller->StartLocationValidated.Unsubscribe(_startValidatedToken);
        controller->PointReached.Unsubscribe(_pointReachedToken);
    }
    _screenChangedToken = _selectedRouteToken = _languageToken = 0;
    _stateChangedToken = _startValidatedToken = _pointReachedToken = 0;
    _subscribedController = nullptr;
}

}  // namespace Pexor::Features::UI
