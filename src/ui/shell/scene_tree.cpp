// The app shell's scene tree, the screen refresh, showing a screen and the
// camera chrome (when the backdrop gives way to the AR camera image).

#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "src/map/osm_tile_map_view.h"
#include "src/ui/kit/pexor_safe_area_fitter.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::Features::UI {

using Engine::UI::Color;
using Engine::UI::Image;
using Engine::UI::RectTransform;

namespace {

// Builds the shell's object tree and keeps the screens in step with the app's state. An overlay
// canvas carries a backdrop and a safe area; the other builders take a parent and hang the screen
// column, the bottom bar and the screen roots under it. Each screen root goes both into its field,
// where the refresh finds it, and into a binding for the router. ShowScreen then switches the
// router, rebuilds the screens and sets the backdrop, in that order. The canvas, router and screen
// roots must exist before the first refresh.
constexpr int CanvasSortingOrder = 100;
// Halfway between matching the width and matching the height, so neither side alone decides the
// scale.
constexpr float ScalerMatch = 0.5f;

// The screens in creation order; every root is opaque but "PointReached".
struct ScreenRootSpec {
    // The same string names the root object, registers the screen with the router and is compared
    // in IsScreenActive, so the spellings must agree.
    const char* id;
    // A pointer to the member that receives the root, which lets a single loop fill a different
    // field for each screen.
    Engine::Ref<RectTransform> PexorDemoUiBootstrap::*field;
};

}  // namespace

RectTransform* PexorDemoUiBootstrap::BuildCanvasRoot() {
    Engine::GameObject* canvasObject = Engine::GameObject::Create("PexorCanvas", gameObject());
    auto* canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
    canvas->renderMode = Engine::UI::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = CanvasSortingOrder;
    auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
    scaler->uiScaleMode = Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {ReferenceWidth, ReferenceHeight};
    scaler->matchWidthOrHeight = ScalerMatch;
    canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
    auto* canvasRect = canvasObject->GetComponent<RectTransform>();

    // Created before the safe area and directly under the canvas, so it is drawn behind the
    // screens and also covers the margins outside the safe area.
    RectTransform* background = PexorWidgetBuilders::Rect(canvasRect, "Background", 0, 0, 0, 0);
    PexorWidgetBuilders::Stretch(background);
    auto* backdrop = background->gameObject()->AddComponent<Image>();
    backdrop->color = PexorUiTheme::Background;
    // Kept because UpdateCameraChrome later switches this image off to let the camera show
    // through.
    _canvasBackground = backdrop;

    // Stretched first, so that the fitter's anchors, applied as it is added, win.
    RectTransform* safeArea = PexorWidgetBuilders::Rect(canvasRect, "SafeArea", 0, 0, 0, 0);
    PexorWidgetBuilders::Stretch(safeArea);
    safeArea->gameObject()->AddComponent<PexorSafeAreaFitter>();
    return safeArea;
}

RectTransform* PexorDemoUiBootstrap::BuildScreensRoot(RectTransform* parent) {
    RectTransform* column = PexorWidgetBuilders::Rect(parent, "ScreensRoot", 0, 0, PageWidth, 0);
    // Both horizontal anchors sit at the middle, so the column keeps PageWidth and stays centred;
    // the vertical anchors span the parent, so a height delta of 0 means full height.
    column->anchorMin = {0.5f, 0};
    column->anchorMax = {0.5f, 1};
    column->pivot = {0.5f, 0.5f};
    column->sizeDelta = {PageWidth, 0};
    column->anchoredPosition = {0, 0};
    return column;
}

RectTransform* PexorDemoUiBootstrap::BuildNavRoot(RectTransform* parent) {
    RectTransform* bar = PexorWidgetBuilders::Rect(parent, "BottomNav", 0, 0, 0, BottomNavHeight);
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    // With the anchors on the parent's bottom edge, these offsets make the bar as wide as the
    // parent and exactly BottomNavHeight tall.
    bar->SetOffsetMin({0, 0});
    bar->SetOffsetMax({0, BottomNavHeight});
    bar->gameObject()->AddComponent<Image>()->color = PexorUiTheme::Surface;
    _bottomNavRoot = bar;

    RectTransform* row = PexorWidgetBuilders::RectBottom(bar, "Controls", 0, 0, PageWidth, BottomNavHeight);
    // The bar's colour runs the full width, while its controls stay in a centred strip of
    // PageWidth, in line with the screen column above.
    row->anchorMin = {0.5f, 0};
    row->anchorMax = {0.5f, 0};
    row->pivot = {0.5f, 0};
    return row;
}

RectTransform* PexorDemoUiBootstrap::CreateScreenRoot(std::string_view id, RectTransform* parent, bool opaque) {
    RectTransform* root = PexorWidgetBuilders::Rect(parent, id, 0, 0, 0, 0);
    PexorWidgetBuilders::Stretch(root);
    // A clear image, unlike one in the background colour, leaves visible what lies behind the
    // screen.
    root->gameObject()->AddComponent<Image>()->color = opaque ? PexorUiTheme::Background : Color::Clear();
    return root;
}

std::vector<ScreenBinding> PexorDemoUiBootstrap::BuildScreenRoots(RectTransform* screensRoot) {
    // The array size has to equal the number of entries: a larger size would add entries with a
    // null id, which the loop below cannot turn into a string view.
    const std::array<ScreenRootSpec, 10> specs{{
        {"Home", &PexorDemoUiBootstrap::_homeScreen},
        {"Routes", &PexorDemoUiBootstrap::_routesScreen},
        {"RouteDetails", &PexorDemoUiBootstrap::_routeDetailsScreen},
        {"PointHistory", &PexorDemoUiBootstrap::_pointHistoryScreen},
        {"ArSession", &PexorDemoUiBootstrap::_arScreen},
        {"ArDisclosure", &PexorDemoUiBootstrap::_arDisclosureScreen},
        {"NavigationMap", &PexorDemoUiBootstrap::_navigationMapScreen},
        {"PointReached", &PexorDemoUiBootstrap::_pointReachedScreen},
        {"Achievements", &PexorDemoUiBootstrap::_achievementsScreen},
        {"Settings", &PexorDemoUiBootstrap::_settingsScreen},
    }};
    std::vector<ScreenBinding> bindings;
    bindings.reserve(specs.size());
    for (const ScreenRootSpec& screen : specs) {
        const bool opaque = std::string_view(screen.id) != "PointReached";
        RectTransform* root = CreateScreenRoot(screen.id, screensRoot, opaque);
        // Writes the field named by this entry, for example _homeScreen for "Home".
        this->*screen.field = root;
        bindings.push_back({screen.id, root->gameObject()});
    }
    return bindings;
}

void PexorDemoUiBootstrap::ConfigureScreenRouter(std::vector<ScreenBinding> bindings) {
    // Reuses a router already on this object, so configuring again does not add a second one.
    ScreenRouter* router = gameObject()->GetOrAddComponent<ScreenRouter>();
    _screenRouter = router;
    router->Configure(std::move(bindings), "Home");
}

// Every builder empties its root first (old widgets deactivated at once and
// destroyed at the end of the frame) and builds anew from the current state.
// The map screen is built only while it is shown and is updated in place
// there; while another screen is shown its content is forgotten.
void PexorDemoUiBootstrap::RefreshAllScreens() {
    BuildHomeScreen();
    BuildRoutesScreen();
    BuildRouteDetailsScreen();
    BuildPointHistoryScreen();
    BuildArScreen();
    BuildArDisclosureScreen();
    if (!IsScreenActive("NavigationMap")) {
        // The references are dropped before the root is emptied, so none of them is left pointing
        // at a widget that is about to go.
        ResetNavigationMapScreenState();
        PexorWidgetBuilders::PrepareScreen(_navigationMapScreen.Get(), PexorUiTheme::Background);
    } else {
        BuildNavigationMapScreen();
    }
    BuildPointReachedScreen();
    BuildAchievementsScreen();
    BuildSettingsScreen();
}

void PexorDemoUiBootstrap::ShowScreen(std::string_view requestedId) {
    ScreenRouter* router = _screenRouter.Get();
    // Without a router the request is dropped whole: nothing is refreshed and the backdrop stays
    // as it was.
    if (!router) return;
    const std::string id(requestedId);  // the handlers below may change what the view points into
    // The router has to switch first, because the refresh asks IsScreenActive whether to build the
    // map or to clear it.
    router->Show(id);
    RefreshAllScreens();
    UpdateCameraChrome(id);
}

bool PexorDemoUiBootstrap::IsScreenActive(std::string_view id) const {
    const ScreenRouter* router = _screenRouter.Get();
    return router && router->ActiveScreenId() == id;
}

// Returns a copy, so the caller's id stays valid if the router changes screens afterwards. The
// fallback serves only when there is no router.
std::string PexorDemoUiBootstrap::ShownScreenIdOr(std::string_view fallback) const {
    const ScreenRouter* router = _screenRouter.Get();
    return router ? router->ActiveScreenId() : std::string(fallback);
}

// Only forgets the map's widgets; destroying them is left to whoever empties the screen root.
void PexorDemoUiBootstrap::ResetNavigationMapScreenState() {
    _navigationMapView = nullptr;
    _navigationMapTargetLabel = nullptr;
    _navigationMapMetaLabel = nullptr;
    _navigationMapStatusLabel = nullptr;
    _navigationMapLoadingOverlay = nullptr;
    _navigationMapBuilt = false;
}

void PexorDemoUiBootstrap::UpdateCameraChrome(std::string_view activeScreenId) {
    Image* backdrop = _canvasBackground.Get();
    if (!backdrop) return;
    // The point-reached page always uncovers what is behind it, its own root being clear. The AR
    // page does so only once IsArCameraVisibleUi agrees; until then the backdrop stays on.
    const bool cameraShows =
        activeScreenId == "PointReached" || (activeScreenId == "ArSession" && IsArCameraVisibleUi());
    backdrop->SetEnabled(!cameraShows);
}

bool PexorDemoUiBootstrap::IsArCameraVisibleUi() const {
    const Navigation::NavigationSessionController* controller = navigationSessionController.Get();
    // A validated start is required in either case. Running guidance counts beside the request
    // flag because ShowNavigationMap clears that flag while guidance goes on.
    return controller && controller->IsStartLocationValidated() && (_arCameraModeRequested || IsActiveNavigationUi());
}

bool PexorDemoUiBootstrap::IsActiveNavigationUi() const {
    const Navigation::NavigationSessionController* controller = navigationSessionController.Get();
    return controller && controller->IsNavigating();
}

}  // namespace Pexor::Features::UI
