/*
 * Lets a test drive one running shell and look at what the calls did to it. ShellTest::StartShell
 * creates the shell, Probe() wraps it, and the forwarders hand their arguments to the shell and
 * its result back. Flow and screen calls change the shell, the state accessors then read its
 * fields directly, and the static rules work from a route or plain numbers with no shell at all.
 * StartShell has to come first, because Probe() dereferences a pointer that is null until then.
 */
#pragma once
// The app shell's private operations and state, for its tests.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/scroll_rect.h"
#include "src/map/osm_tile_map_view.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

// An aggregate without a constructor, so ShellProbe{*shell} is enough to make one. It keeps no
// copy of the shell's state, which is why tests can make a fresh probe for each call and still see
// the same shell.
struct PexorDemoUiBootstrapProbe {
    // Not owned: the shell must outlive the probe. A const method here can still reach a mutable
    // shell, since const does not pass through a reference member.
    PexorDemoUiBootstrap& shell;

    // Flows.
    void BeginArWalk() { shell.BeginArWalk(); }
    void ContinueAfterArDisclosure() { shell.ContinueAfterArDisclosure(); }
    void CancelArDisclosure() { shell.CancelArDisclosure(); }
    void StopNavigationGuidance() { shell.StopNavigationGuidance(); }
    void ShowNavigationMap() { shell.ShowNavigationMap(); }
    void ReturnFromMap() { shell.ReturnFromMap(); }
    // ShellTest::PointOf builds a matching point from the same route reference and an index; its
    // at() throws when the index is past the last point.
    void CompleteInspectionAndContinue(const Data::RouteRef& route, const Data::PointRef& point) {
        shell.CompleteInspectionAndContinue(route, point);
    }
    void ResetNavigationProgress() { shell.ResetNavigationProgress(); }
    void ToggleNotifications() { shell.ToggleNotifications(); }
    bool IsNotificationsOn() const { return shell.IsNotificationsOn(); }
    void OpenPointHistory(std::string_view routeId, std::string_view pointId) {
        shell.OpenPointHistory(routeId, pointId);
    }
    void ShowScreen(std::string_view id) { shell.ShowScreen(id); }
    void UpdateBottomNavigation(std::string_view id) { shell.UpdateBottomNavigation(id); }
    void UpdateCameraChrome(std::string_view id) { shell.UpdateCameraChrome(id); }
    std::string GetBottomNavGroup(std::string_view id) const { return shell.GetBottomNavGroup(id); }

    // State.
    bool ArCameraModeRequested() const { return shell._arCameraModeRequested; }
    bool ArDisclosureAccepted() const { return shell._arDisclosureAccepted; }
    const std::string& ArDisclosureReturnScreenId() const { return shell._arDisclosureReturnScreenId; }
    // A mutable reference, so a test can set the flag as well as read it. Writing it changes the
    // field alone and runs none of the shell's flow code.
    bool& ReturnToArFromMap() { return shell._returnToArFromMap; }
    bool& InspectionExpanded() { return shell._inspectionExpanded; }
    const Data::RouteRef& LastReachedRoute() const { return shell._lastReachedRoute; }
    const Data::PointRef& LastReachedPoint() const { return shell._lastReachedPoint; }
    // Refers to the shell's live field, not a snapshot. A reference taken before OpenPointHistory
    // shows whatever the field holds afterwards, so copy the string to compare before and after.
    const std::string& HistoryRouteId() const { return shell._historyRouteId; }
    const std::string& HistoryPointId() const { return shell._historyPointId; }
    // Assigning here changes the field without redrawing anything by itself.
    std::string& RouteFilter() { return shell._routeFilter; }
    const Engine::UI::Font& Font() const { return shell._ui.font; }
    const Engine::UI::Font& HomeTextFont() const { return shell._ui.homeTextFont; }
    std::size_t BottomNavItemCount() const { return shell._bottomNavItems.size(); }

    // Rules.
    static bool IsTestRoute(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::IsTestRoute(r); }
    // Static, as are the other route rules in this group, so a test can call it on a hand-made
    // route definition before any shell exists.
    static int GetRouteDuration(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::GetRouteDuration(r); }
    static float GetRouteDistance(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::GetRouteDistance(r); }
    static std::string FormatDistance(float m) { return PexorDemoUiBootstrap::FormatDistance(m); }
    static std::string GetRouteBadge(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::GetRouteBadge(r); }
    static std::string FormatRouteCardTitle(const Data::RouteDefinition* r) {
        return PexorDemoUiBootstrap::FormatRouteCardTitle(r);
    }
    static std::string FormatRouteDescription(const Data::RouteDefinition* r) {
        return PexorDemoUiBootstrap::FormatRouteDescription(r);
    }
    static int GetVisitedCount(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::GetVisitedCount(r); }
    static float GetProgress01(const Data::RouteDefinition* r) { return PexorDemoUiBootstrap::GetProgress01(r); }
    static PexorDemoUiBootstrap::StoryLayout LayOutPointHistoryStory(float needed) {
        return PexorDemoUiBootstrap::LayOutPointHistoryStory(needed);
    }
    // The visited count comes from the caller, so a test can try several counts on one route
    // without storing visits first.
    static int GetRemainingMinutes(const Data::RouteDefinition* r, int visited) {
        return PexorDemoUiBootstrap::GetRemainingMinutes(r, visited);
    }
    static const Data::RoutePointDefinition* GetCurrentPoint(const Data::RouteDefinition* r) {
        return PexorDemoUiBootstrap::GetCurrentPoint(r);
    }
    static std::string GetPointSubtitle(const Data::RouteDefinition* r, const Data::RoutePointDefinition* p) {
        return PexorDemoUiBootstrap::GetPointSubtitle(r, p);
    }
    // The shell's own list by reference, whereas GetFilteredRoutes returns a separate vector that
    // later changes to the shell leave alone. Read this again after CacheRoutes instead of keeping
    // iterators or element references across it.
    const std::vector<Data::RouteRef>& Routes() const { return shell._routes; }
    void CacheRoutes() { shell.CacheRoutes(); }
    Data::RouteRef GetRouteById(std::string_view id) const { return shell.GetRouteById(id); }
    Data::RouteRef GetSelectedRoute() const { return shell.GetSelectedRoute(); }
    bool RouteMatchesFilter(const Data::RouteDefinition* r) const { return shell.RouteMatchesFilter(r); }
    std::vector<Data::RouteRef> GetFilteredRoutes() const { return shell.GetFilteredRoutes(); }
    std::string FormatHeroRouteTitle(const Data::RouteDefinition* r) const { return shell.FormatHeroRouteTitle(r); }
    int GetRouteIndex(const Data::RouteDefinition* r) const { return shell.GetRouteIndex(r); }
    int GetTotalUniquePoints() const { return shell.GetTotalUniquePoints(); }
    int GetTotalVisitedUniquePoints() const { return shell.GetTotalVisitedUniquePoints(); }
    bool IsRouteComplete(std::string_view id) const { return shell.IsRouteComplete(id); }
    bool AreAllRoutesComplete() const { return shell.AreAllRoutesComplete(); }
    std::string FormatContinueLabel() const { return shell.FormatContinueLabel(); }

    // The walk's screens: AR screen, AR disclosure, map and point-reached page.
    void BuildArScreen() { shell.BuildArScreen(); }
    void BuildNavigationMapScreen() { shell.BuildNavigationMapScreen(); }
    // Sets the field directly, so a test can put the shell in either state without going through
    // BeginArWalk.
    void SetArCameraModeRequested(bool on) { shell._arCameraModeRequested = on; }
    // A raw pointer that does not keep the scroll alive; fetch it again after a step that may
    // rebuild the screen.
    Engine::UI::ScrollRect* InspectionScroll() const { return shell._inspectionScroll.Get(); }
    const std::string& InspectionScrollKey() const { return shell._inspectionScrollKey; }
    OsmTileMapView* NavigationMapView() const { return shell._navigationMapView.Get(); }
    static std::string FormatMapMeta(float distanceMeters, float etaSeconds) {
        return PexorDemoUiBootstrap::FormatMapMeta(distanceMeters, etaSeconds);
    }
    std::string GetMapStatusText(const Navigation::NavigationRoute* route,
                                 const Navigation::NavigationSessionController* controller) const {
        return shell.GetMapStatusText(route, controller);
    }

    // Builders.
    Engine::UI::Text* SessionTextLabel(Engine::Transform* parent, std::string_view name, std::string_view value) {
        // Only parent, name and value vary between calls. The numbers, normal style, black colour
        // and upper-left alignment are fixed, so differences between two labels under the same
        // parent come from the name or the value.
        return shell.SessionTextLabel(parent, name, 0, 0, 100, 20, value, 14, 11, Engine::UI::FontStyle::Normal,
                                      Engine::UI::Color::Black(), Engine::UI::TextAnchor::UpperLeft);
    }
};

}  // namespace Pexor::Features::UI
