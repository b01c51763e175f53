// Which routes the interface lists, how it names, measures and badges them,
// and how far the visitor has got. Progress is read from the visited-points
// store afresh on every call; nothing is cached but the public routes.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "engine/io/invariant_format.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Data::RouteDefinition;
using Data::RoutePointDefinition;
using Navigation::NavigationTargetSelector;
using Navigation::NavigationVisitedStateStore;

namespace {

// Narrows the catalog to the public routes and derives what the screens show about them.
// CacheRoutes fills _routes and must run again after the route service reloads, since lookup by
// id, filtering, numbering and the totals walk that list. Duration and distance come from the
// route data when positive and are otherwise estimated from the number of points; badges, titles
// and remaining time build on that duration. Progress loads a route's visited state and tests the
// route's own points against it, so stored ids that the route no longer has do not count.
int PointCount(const RouteDefinition& route) { return static_cast<int>(route.points.size()); }

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every step and the
// loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

bool PexorDemoUiBootstrap::IsPublicKazanRoute(const RouteDefinition* route) {
    return route && (route->id == "kazan-20-kremlin" || route->id == "kazan-40-kremlin-baumana" ||
                     route->id == "kazan-60-kremlin-baumana-tatar");
}

void PexorDemoUiBootstrap::CacheRoutes() {
    _routes.clear();
    const Data::RouteListRef all = _routeService->GetAllRoutes();
    // The cache is already cleared here, so a missing list leaves no routes instead of the
    // previous ones.
    if (!all) return;
    // Catalog order is kept, and GetRouteIndex turns it into the number shown in titles. Each
    // entry is made from the list's reference and the address of a route inside that list.
    for (const RouteDefinition& route : *all)
        if (IsPublicKazanRoute(&route)) _routes.emplace_back(all, &route);
}

// Looks in the cached public routes only, so an id the catalog knows but the public list lacks
// gives null.
Data::RouteRef PexorDemoUiBootstrap::GetRouteById(std::string_view routeId) const {
    for (const Data::RouteRef& route : _routes)
        if (route->id == routeId) return route;
    return nullptr;
}

// Asks the service and not _routes, so the result may lie outside the public list; GetRouteIndex
// then gives 0 for it.
Data::RouteRef PexorDemoUiBootstrap::GetSelectedRoute() const {
    return _routeService->GetRouteOrFirst(Routes::RouteSelectionState::SelectedRouteId());
}

bool PexorDemoUiBootstrap::IsTestRoute(const RouteDefinition* route) {
    if (!route) return false;
    const std::string& id = route->id;
    // The words match anywhere in the id and in lower case only. None of the three public ids
    // contains one of them.
    return id.find("test") != std::string::npos || id.find("campus") != std::string::npos ||
           id.find("semvar") != std::string::npos;
}

bool PexorDemoUiBootstrap::RouteMatchesFilter(const RouteDefinition* route) const {
    // Answered before the route is looked at, so this filter accepts even a null route.
    if (_routeFilter == "all") return true;
    int minutes = 0;
    const char* begin = _routeFilter.data();
    const char* end = begin + _routeFilter.size();
    const auto [next, error] = std::from_chars(begin, end, minutes);
    // The whole filter has to be a number: "20" passes, while "20min" stops before the end and an
    // empty filter fails to parse, so both match nothing.
    if (error != std::errc() || next != end) return false;
    return route && !IsTestRoute(route) && GetRouteDuration(route) == minutes;
}

std::vector<Data::RouteRef> PexorDemoUiBootstrap::GetFilteredRoutes() const {
    std::vector<Data::RouteRef> matching;
    for (const Data::RouteRef& route : _routes)
        if (RouteMatchesFilter(route.get())) matching.push_back(route);
    return matching;
}

int PexorDemoUiBootstrap::GetRouteDuration(const RouteDefinition* route) {
    if (!route) return 0;
    if (route->estimatedDurationMinutes > 0) return route->estimatedDurationMinutes;
    // Six minutes a point with a floor of ten: one point gives 10, two give 12, five give 30.
    return std::max(10, 6 * PointCount(*route));
}

float PexorDemoUiBootstrap::GetRouteDistance(const RouteDefinition* route) {
    if (!route) return 0.0f;
    if (route->distanceMeters > 0.0f) return route->distanceMeters;
    // One point gives 280 m and three give 840 m; the floor of 120 m takes effect only for a route
    // without points.
    return std::max(120.0f, 280.0f * static_cast<float>(PointCount(*route)));
}

// The unit is chosen before rounding: 999.7 m reads "1000 m".
std::string PexorDemoUiBootstrap::FormatDistance(float meters) {
    if (meters >= 1000.0f)
        return Engine::Invariant::FormatNumber(meters / 1000.0f, "0.0") + " " + PexorWidgetBuilders::T("unit.km");
    return Engine::Invariant::FormatNumber(meters, "0") + " " + PexorWidgetBuilders::T("unit.meter");
}

std::string PexorDemoUiBootstrap::GetRouteBadge(const RouteDefinition* route) {
    if (IsTestRoute(route)) return PexorWidgetBuilders::T("route.badge.test");
    const int minutes = GetRouteDuration(route);
    // Both limits are inclusive: 20 minutes is still easy, 21 to 59 is medium, and 60 is already
    // full.
    if (minutes <= 20) return PexorWidgetBuilders::T("route.badge.easy");
    if (minutes >= 60) return PexorWidgetBuilders::T("route.badge.full");
    return PexorWidgetBuilders::T("route.badge.medium");
}

std::string PexorDemoUiBootstrap::FormatRouteCardTitle(const RouteDefinition* route) {
    // IsTestRoute is false for null, so the title is read only from a real route; a null route
    // takes the numbered form with a duration of 0.
    if (IsTestRoute(route))
        return Navigation::IsBlankText(route->title) ? PexorWidgetBuilders::T("route.testFallback") : route->title;
    return PexorWidgetBuilders::Tf("route.cardTitle", {GetRouteDuration(route)});
}

std::string PexorDemoUiBootstrap::FormatHeroRouteTitle(const RouteDefinition* route) const {
    if (!route) return {};
    const int index = GetRouteIndex(route);
    // Index 0 means the route is not in the public list and has no number to show, so it keeps its
    // own title.
    if (IsTestRoute(route) || index == 0) return route->title;
    return PexorWidgetBuilders::Tf("route.heroTitle", {index, GetRouteDuration(route)});
}

std::string PexorDemoUiBootstrap::FormatRouteDescription(const RouteDefinition* route) {
    if (!route) return {};
    if (route->id == "kazan-20-kremlin") return PexorWidgetBuilders::T("route.kremlinTerritory");
    return ReplaceAll(route->description, "->", "→");
}

// Counts from 1, leaving 0 free to mean "not listed". Ids are compared, not pointers, so a
// separately obtained copy of the same route is still found.
int PexorDemoUiBootstrap::GetRouteIndex(const RouteDefinition* route) const {
    if (!route) return 0;
    for (std::size_t i = 0; i < _routes.size(); ++i)
        if (_routes[i]->id == route->id) return static_cast<int>(i) + 1;
    return 0;
}

int PexorDemoUiBootstrap::GetVisitedCount(const RouteDefinition* route) {
    if (!route) return 0;
    const Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
    return static_cast<int>(std::count_if(route->points.begin(), route->points.end(), [&](const RoutePointDefinition& p) {
        return NavigationTargetSelector::IsVisited(&state, p.id);
    }));
}

float PexorDemoUiBootstrap::GetProgress01(const RouteDefinition* route) {
    if (!route || route->points.empty()) return 0.0f;
    // Two of five visited points give 0.4. The check above keeps an empty route from dividing by
    // zero.
    return std::clamp(static_cast<float>(GetVisitedCount(route)) / static_cast<float>(PointCount(*route)), 0.0f, 1.0f);
}

// A finished route still shows one minute.
int PexorDemoUiBootstrap::GetRemainingMinutes(const RouteDefinition* route, int visitedCount) {
    if (!route || route->points.empty()) return 0;
    // In whole numbers: a product in floating point lands just above a whole
    // minute (10 x (1 - 9/10)) and its ceiling then shows a minute too many.
    const std::int64_t points = PointCount(*route);
    // A visited count above the number of points leaves 0, and a negative one leaves the whole
    // route.
    const std::int64_t left = std::clamp<std::int64_t>(points - visitedCount, 0, points);
    const std::int64_t minutes = GetRouteDuration(route);
    const std::int64_t product = minutes * left;
    // Rounds up: 25 minutes over 4 points with 1 left is 25 / 4 = 6, remainder 1, so 7 minutes.
    const std::int64_t ceiling = product / points + (product % points > 0 ? 1 : 0);
    return static_cast<int>(std::max<std::int64_t>(1, ceiling));
}

// The first unvisited point in list order, which is not always the session's
// target (the unvisited point with the smallest order).
const RoutePointDefinition* PexorDemoUiBootstrap::GetCurrentPoint(const RouteDefinition* route) {
    if (!route || route->points.empty()) return nullptr;
    const Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
    for (const RoutePointDefinition& point : route->points)
        if (!NavigationTargetSelector::IsVisited(&state, point.id)) return &point;
    // Null stands for a finished route as well as for an empty or missing one; callers cannot tell
    // these apart by the result.
    return nullptr;
}

int PexorDemoUiBootstrap::GetTotalUniquePoints() const {
    std::set<std::string, std::less<>> ids;
    for (const Data::RouteRef& route : _routes)
        for (const RoutePointDefinition& point : route->points)
            if (!Navigation::IsBlankText(point.id)) ids.insert(point.id);
    return static_cast<int>(ids.size());
}

// A point that several routes share counts once, whichever route it was visited on.
int PexorDemoUiBootstrap::GetTotalVisitedUniquePoints() const {
    std::set<std::string, std::less<>> ids;
    for (const Data::RouteRef& route : _routes) {
        const Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
        for (const RoutePointDefinition& point : route->points)
            if (NavigationTargetSelector::IsVisited(&state, point.id)) ids.insert(point.id);
    }
    return static_cast<int>(ids.size());
}

bool PexorDemoUiBootstrap::IsRouteComplete(std::string_view routeId) const {
    const Data::RouteRef route = GetRouteById(routeId);
    // Without this check a route with no points would count as complete, because 0 visited is not
    // less than 0 points.
    if (!route || route->points.empty()) return false;
    return GetVisitedCount(route.get()) >= PointCount(*route);
}

bool PexorDemoUiBootstrap::AreAllRoutesComplete() const {
    // An empty cache must not pass for full completion, which the loop alone would report.
    if (_routes.empty()) return false;
    for (const Data::RouteRef& route : _routes)
        if (route->points.empty() || GetVisitedCount(route.get()) < PointCount(*route)) return false;
    return true;
}

}  // namespace Pexor::Features::UI
