#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/catalog/ar_model_content.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/route_notification_presenter.h"
#include "src/ui/kit/pexor_widget_builders.h"
#include "src/ui/screen_binding.h"

namespace Engine::UI {
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace Engine::UI

namespace Pexor::Features::Routes {
class RouteService;
}

namespace Pexor::Features::UI {

class OsmTileMapView;
class PexorLineIcon;
class ScreenRouter;

// The top component of the app. At its creation it builds the whole interface
// in code (one overlay canvas with a backdrop, a safe area, a column of ten
// screen roots and a bottom bar of five tabs), finds or adds the components it
// drives (the navigation session controller, the route notification
// presenter, the screen router, the AR camera guard, the debug overlay),
// keeps its own list of the public routes, selects the default route and
// subscribes to the events that keep the screens current.
//
// It owns the screens: every screen but the map is rebuilt from scratch on
// each refresh, and old widgets are deactivated at once and destroyed at the
// end of the frame, so a button may rebuild its own screen from its click.
// It alone switches the AR session and the AR camera on and off.
//
// The member functions are spread over src/ui/shell/ (start-up, scene tree,
// bottom bar, flows, event handlers, rules) and src/ui/screens/ (one file per
// screen).
class PexorDemoUiBootstrap : public Engine::Component {
public:
    // One tab of the bottom bar.
    struct BottomNavItem {
        std::string screenId;
        Engine::Ref<PexorLineIcon> icon;
        Engine::Ref<Engine::UI::Text> label;
    };

    // Settings (the scene may set them before the component is created).
    std::string catalogResourcePath = "Pexor/routes.demo";
    std::string defaultRouteId = "kazan-20-kremlin";
    Engine::Ref<AR::GeospatialRouteSpawner> geospatialRouteSpawner;                 // found at creation when empty
    Engine::Ref<Navigation::NavigationSessionController> navigationSessionController;  // found or added when empty
    bool enableRuntimeDebugHud = false;  // honoured in debug builds only
    bool startNavigationOnLaunch = false;
    Engine::UI::Font manropeFont;  // none: the font resource

    static constexpr const char* NotificationsPrefKey = "pexor.settings.notifications";
    static constexpr const char* DefaultUiRouteId = "kazan-20-kremlin";
    static constexpr const char* PrivacyUrl = "https://docs.pexor.app/ru/privacy";
    static constexpr const char* TermsUrl = "https://docs.pexor.app/ru/terms";
    static constexpr const char* GoogleArDataUrl =
        "https://support.google.com/ar?p=how-google-play-services-for-ar-handles-your-data";
    static constexpr const char* GooglePrivacyUrl = "https://policies.google.com/privacy";
    static constexpr float ReferenceWidth = 390;
    static constexpr float ReferenceHeight = 844;
    static constexpr float BottomNavHeight = 72;
    static constexpr float PageWidth = 390;
    static constexpr float Margin = 20;
    static constexpr float ContentWidth = 350;
    static constexpr Engine::UI::Color HomeTextColor = PexorWidgetBuilders::HomeTextColor;

    PexorDemoUiBootstrap();
    ~PexorDemoUiBootstrap() override;

    // One of the three routes the interface offers ("kazan-20-kremlin",
    // "kazan-40-kremlin-baumana", "kazan-60-kremlin-baumana-tatar"); false for none.
    static bool IsPublicKazanRoute(const Data::RouteDefinition* route);
    // The story of a point: its inspection text, else a text chosen by its id,
    // else its short description, else the default text.
    static std::string GetReachedDescription(const Data::RoutePointDefinition* point);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Tests reach the private operations through this.
    friend struct PexorDemoUiBootstrapProbe;

    // --- start-up (shell/startup.cpp) -----------------------------------------
    void EnsureEventSystem();
    void EnsureArCameraGuardAndDebugHud();
    void ChooseFonts();
    void SelectDefaultRoute();
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
    static bool IsDebugBuild();

    // --- scene tree, refresh and camera chrome (shell/scene_tree.cpp) ---------
    Engine::UI::RectTransform* BuildCanvasRoot();
    Engine::UI::RectTransform* BuildScreensRoot(Engine::UI::RectTransform* parent);
    Engine::UI::RectTransform* BuildNavRoot(Engine::UI::RectTransform* parent);
    Engine::UI::RectTransform* CreateScreenRoot(std::string_view id, Engine::UI::RectTransform* parent, bool opaque);
    std::vector<ScreenBinding> BuildScreenRoots(Engine::UI::RectTransform* screensRoot);  // in creation order
    void ConfigureScreenRouter(std::vector<ScreenBinding> bindings);
    void RefreshAllScreens();
    void ShowScreen(std::string_view id);
    bool IsScreenActive(std::string_view id) const;
    std::string ShownScreenIdOr(std::string_view fallback) const;
    void ResetNavigationMapScreenState();
    void UpdateCameraChrome(std::string_view activeScreenId);
    bool IsArCameraVisibleUi() const;
    bool IsActiveNavigationUi() const;

    // --- bottom navigation (shell/bottom_navigation.cpp) ----------------------
    void BuildBottomNavigation(Engine::UI::RectTransform* navRoot);
    // The tab's icon and caption are those of its screen (GetBottomNavIconId, GetBottomNavLabel).
    void NavItem(Engine::UI::RectTransform* parent, int index, std::string_view screenId,
                 PexorWidgetBuilders::Action onClick);
    void UpdateBottomNavigation(std::string_view activeScreenId);
    std::string GetBottomNavGroup(std::string_view screenId) const;
    static std::string GetBottomNavIconId(std::string_view screenId);
    static std::string GetBottomNavLabel(std::string_view screenId);

    // --- walk flows (shell/flows.cpp) -----------------------------------------
    void BeginArWalk();
    void ContinueAfterArDisclosure();
    void CancelArDisclosure();
    void ActivateArWalk();
    void StartNavigationGuidance();
    void StopNavigationGuidance();
    bool RequestGeospatialRouteSpawn();
    void StopArRouteContent();
    void ShowNavigationMap();
    void ReturnFromMap();
    void CompleteInspectionAndContinue(const Data::RouteRef& route, const Data::PointRef& point);
    void MarkPointVisited(const Data::RouteRef& route, const Data::PointRef& point);
    void ResetNavigationProgress();
    void ToggleNotifications();
    bool IsNotificationsOn() const;
    void OpenPointHistory(std::string_view routeId, std::string_view pointId);
    Navigation::NavigationSessionController* GetNavigationSessionController();

    // --- event handlers (shell/event_handlers.cpp) ----------------------------
    void OnScreenChanged(const std::string& screenId);
    void OnSelectedRouteChanged(const std::string& routeId);
    void OnLanguageChanged();
    void OnNavigationStateChanged();
    void OnStartLocationValidated();
    void OnPointReached(const Data::RouteRef& route, const Data::PointRef& point);

    // --- route, progress and text rules (shell/rules.cpp, shell/point_texts.cpp)
    void CacheRoutes();
    Data::RouteRef GetRouteById(std::string_view routeId) const;
    Data::RouteRef GetSelectedRoute() const;
    static bool IsTestRoute(const Data::RouteDefinition* route);
    bool RouteMatchesFilter(const Data::RouteDefinition* route) const;
    std::vector<Data::RouteRef> GetFilteredRoutes() const;
    static int GetRouteDuration(const Data::RouteDefinition* route);
    static float GetRouteDistance(const Data::RouteDefinition* route);
    static std::string FormatDistance(float meters);
    static std::string GetRouteBadge(const Data::RouteDefinition* route);
    static std::string FormatRouteCardTitle(const Data::RouteDefinition* route);
    std::string FormatHeroRouteTitle(const Data::RouteDefinition* route) const;
    static std::string FormatRouteDescription(const Data::RouteDefinition* route);
    int GetRouteIndex(const Data::RouteDefinition* route) const;
    static int GetVisitedCount(const Data::RouteDefinition* route);
    static float GetProgress01(const Data::RouteDefinition* route);
    static int GetRemainingMinutes(const Data::RouteDefinition* route, int visitedCount);
    static const Data::RoutePointDefinition* GetCurrentPoint(const Data::RouteDefinition* route);
    int GetTotalUniquePoints() const;
    int GetTotalVisitedUniquePoints() const;
    bool IsRouteComplete(std::string_view routeId) const;
    bool AreAllRoutesComplete() const;
    static std::string GetPointSubtitle(const Data::RouteDefinition* route, const Data::RoutePointDefinition* point);

    // --- screens (screens/*.cpp) ----------------------------------------------
    void BuildHomeScreen();
    std::string FormatContinueLabel() const;

    // --- the walk's screens: AR screen (screens/ar_screen.cpp), AR disclosure
    // (screens/ar_disclosure_screen.cpp), map (screens/navigation_map_screen.cpp)
    // and point-reached page (screens/point_reached_screen.cpp) ---------------
    void BuildArScreen();
    void BuildCompletedNavigationFooter(Engine::UI::RectTransform* parent);
    void BuildActiveNavigationFooter(Engine::UI::RectTransform* parent);
    void BuildArModelSelector(Engine::UI::RectTransform* parent);
    // model none: the all-models button.
    void AddArModelSelectorButton(Engine::UI::RectTransform* parent, const Data::ArModelContent* model, float x,
                                  float width, std::string_view activeFilter);
    void BuildRouteStartCheckScreen();
    void BuildArPreflightScreen();
    void AccessRow(Engine::UI::RectTransform* parent, float y, std::string_view label);
    void TrySpawnGeospatialRoute();
    void BuildArDisclosureScreen();
    void BuildNavigationMapScreen();
    void BuildNavigationMapScreenOnce();
    void UpdateNavigationMapScreen(const std::shared_ptr<const Navigation::NavigationRoute>& currentRoute,
                                   const std::optional<Data::GeoPoint>& userPoint, std::string_view targetName,
                                   float distance, float etaSeconds, const std::optional<Data::GeoPoint>& focusPoint);
    static std::string FormatMapMeta(float distanceMeters, float etaSeconds);
    std::string GetMapStatusText(const Navigation::NavigationRoute* currentRoute,
                                 const Navigation::NavigationSessionController* controller) const;
    void BuildPointReachedScreen();
    void SetInspectionExpanded(bool expanded);
    void BuildInspectionActions(Engine::UI::RectTransform* parent, const Data::RouteRef& route,
                                const Data::PointRef& point, float y, float panelWidth);
    void BuildInspectionDescription(Engine::UI::RectTransform* parent, std::string_view description,
                                    float viewportHeight, float panelWidth);

    // --- the route list (screens/routes_screen.cpp), route details and point
    // history (screens/route_details_screen.cpp, screens/point_history_screen.cpp),
    // achievements (screens/achievements_screen.cpp) and settings
    // (screens/settings_screen.cpp) ------------------------------------------
    // One visited point of the achievements' recent list.
    struct RecentVisit {
        std::string pointId;
        std::string pointName;                // where the id was first met
        std::int64_t visitedAtUnixSeconds = 0;  // the latest visit; 0 without a stored time
    };
    void BuildRoutesScreen();
    void FilterButton(Engine::UI::RectTransform* parent, float x, float y, float width, std::string_view key);
    void BuildRouteCard(Engine::UI::RectTransform* parent, const Data::RouteRef& route, int routeIndex, float y);
    void BuildRouteDetailsScreen();
    void BuildTimeline(Engine::UI::RectTransform* parent, const Data::RouteRef& route, float y);
    void BuildPointHistoryScreen();
    // Where the point history's story card ends: the story's height for the
    // height its text needs, the way back below it and the content's height.
    struct StoryLayout {
        float storyHeight = 0;
        float backButtonY = 0;
        float contentHeight = 0;
    };
    static StoryLayout LayOutPointHistoryStory(float neededTextHeight);
    void BuildAchievementsScreen();
    void Badge(Engine::UI::RectTransform* parent, float x, float y, std::string_view title,
               std::string_view subtitle, std::string_view iconId, bool unlocked);
    void BuildRecentRows(Engine::UI::RectTransform* parent, float y);
    void RecentRow(Engine::UI::RectTransform* parent, float y, std::string_view title, std::string_view subtitle);
    std::vector<RecentVisit> GetRecentVisits() const;
    static std::string FormatRecentDate(std::int64_t unixSeconds);
    void BuildSettingsScreen();
    // onClick none: the row takes no taps; accessoryColor none: Ink.
    void SettingsRow(Engine::UI::RectTransform* parent, float y, std::string_view title, std::string_view subtitle,
                     std::string_view accessory, PexorWidgetBuilders::Action onClick,
                     std::optional<Engine::UI::Color> accessoryColor = std::nullopt);
    void SettingsToggle(Engine::UI::RectTransform* parent, float y, std::string_view title,
                        std::string_view subtitle, bool enabled, PexorWidgetBuilders::Action onClick);

    // --- builders (shell/builders.cpp) ----------------------------------------
    // A best-fit label for texts that come from the session (its status text,
    // its warnings): those carry outside words such as a routing service's
    // error message, so markup in them is shown as typed, never interpreted.
    Engine::UI::Text* SessionTextLabel(Engine::Transform* parent, std::string_view name, float x, float y,
                                       float width, float height, std::string_view value, int maxSize, int minSize,
                                       Engine::UI::FontStyle style, const Engine::UI::Color& color,
                                       Engine::UI::TextAnchor anchor) const;

    // --- state ----------------------------------------------------------------
    std::vector<Data::RouteRef> _routes;  // the public routes, catalogue order
    std::vector<BottomNavItem> _bottomNavItems;
    std::unique_ptr<Routes::RouteService> _routeService;
    Engine::Ref<Navigation::RouteNotificationPresenter> _routeNotifications;
    Engine::Ref<ScreenRouter> _screenRouter;
    PexorWidgetBuilders _ui;  // the widget builders with the fonts (_font, _homeTextFont) chosen at start-up
    Engine::Ref<Engine::UI::Image> _canvasBackground;
    Engine::Ref<Engine::UI::RectTransform> _safeAreaRoot;
    Engine::Ref<Engine::UI::RectTransform> _bottomNavRoot;
    Engine::Ref<Engine::UI::RectTransform> _homeScreen, _routesScreen, _routeDetailsScreen, _pointHistoryScreen,
        _arScreen, _arDisclosureScreen, _navigationMapScreen, _pointReachedScreen, _achievementsScreen,
        _settingsScreen;
    Data::RouteRef _lastReachedRoute;
    Data::PointRef _lastReachedPoint;
    Engine::Ref<OsmTileMapView> _navigationMapView;
    Engine::Ref<Engine::UI::Text> _navigationMapTargetLabel, _navigationMapMetaLabel, _navigationMapStatusLabel;
    Engine::Ref<Engine::UI::RectTransform> _navigationMapLoadingOverlay;
    bool _navigationMapBuilt = false;
    std::string _routeFilter = "all";
    std::string _historyRouteId, _historyPointId;
    bool _arCameraModeRequested = false;
    bool _returnToArFromMap = false;
    bool _arDisclosureAccepted = false;
    std::string _arDisclosureReturnScreenId = "RouteDetails";
    Engine::Ref<Engine::UI::ScrollRect> _inspectionScroll;
    std::string _inspectionScrollKey;
    Engine::Ref<Engine::UI::RectTransform> _inspectionCollapsedPanel, _inspectionExpandedPanel;
    bool _inspectionExpanded = false;

    // Subscriptions, removed at tear-down.
    Engine::Ref<Navigation::NavigationSessionController> _subscribedController;
    Engine::EventToken _screenChangedToken = 0;
    Engine::EventToken _selectedRouteToken = 0;
    Engine::EventToken _languageToken = 0;
    Engine::EventToken _stateChangedToken = 0;
    Engine::EventToken _startValidatedToken = 0;
    Engine::EventToken _pointReachedToken = 0;
};

}  // namespace Pexor::Features::UI
