/*
 * Answers questions about a route's points by scanning its list: which are unvisited, which comes
 * next, which has a given id, and whether a position is close enough to activate one. Nothing is
 * cached; the visited state comes in with the call, so answers follow it as it changes. The
 * activation test looks only at position and accuracy and leaves order and visited state to its
 * caller.
 */
#include "src/navigation/navigation_target_selector.h"

#include <algorithm>

#include "src/catalog/geo_footprint_distance.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::Navigation {

namespace {

constexpr double LeastAccuracyLimitMeters = 5.0;

}  // namespace

Data::PointRef NavigationTargetSelector::GetNextUnvisitedPoint(const Data::RouteRef& route,
                                                               const VisitedPointState* visitedState) {
    if (!route) return nullptr;
    const Data::RoutePointDefinition* best = nullptr;
    // The loop variable must stay a reference: its address is kept and handed out, and a copy
    // would be gone after the iteration.
    for (const auto& point : route->points) {
        if (IsVisited(visitedState, point.id)) continue;
        // The strict comparison settles ties: orders 3, 1, 1 give the second entry.
        if (!best || point.order < best->order) best = &point;
    }
    return best ? Data::PointRef(route, best) : nullptr;
}

std::vector<Data::PointRef> NavigationTargetSelector::GetRemainingPoints(
    const Data::RouteRef& route, const VisitedPointState* visitedState) {
    std::vector<Data::PointRef> remaining;
    if (!route) return remaining;
    for (const auto& point : route->points) {
        if (!IsVisited(visitedState, point.id)) remaining.emplace_back(route, &point);
    }
    return remaining;
}

bool NavigationTargetSelector::IsVisited(const VisitedPointState* visitedState, std::string_view pointId) {
    // A point with a blank id never counts as visited, so it stays among the remaining points
    // whatever the state holds.
    if (!visitedState || IsBlankText(pointId)) return false;
    const auto& ids = visitedState->visitedPointIds;
    // A state that has not been normalised may name a point in just one of the two lists, so both
    // are searched.
    if (std::find(ids.begin(), ids.end(), pointId) != ids.end()) return true;
    const auto& entries = visitedState->visitedPoints;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const VisitedPointEntry& entry) { return entry.pointId == pointId; });
}

bool NavigationTargetSelector::CanActivatePoint(const Data::RoutePointDefinition* point,
                                                const Data::GeoPoint* userPoint,
                                                double horizontalAccuracyMeters) {
    if (!point || !userPoint) return false;

    float distanceMeters = 0.0f;
    if (!Geo::GeoFootprintDistance::TryCalculateMeters(*userPoint, point->footprint, distanceMeters)) {
        // Anchored content needs the footprint: the point's own position is too
        // coarse to decide that the visitor stands at the monument.
        if (point->ar.requireGeospatialAnchor || point->ar.requireTerrainAnchor) return false;
        distanceMeters = NavigationRouteProjector::CalculateHorizontalDistanceMeters(*userPoint, point->geo);
    }

    // The floor keeps strict points reachable: a minimum of 2 gives a limit of 5, so a reading of
    // 4 passes, while a minimum of 20 lets 15 pass and 25 fail. With the floor as first argument,
    // std::max also returns 5 for a NaN minimum.
    const double accuracyLimit =
        std::max(LeastAccuracyLimitMeters, static_cast<double>(point->activation.minGpsAccuracyMeters));
    // Written so that a NaN on either side fails both tests.
    return horizontalAccuracyMeters <= accuracyLimit && distanceMeters <= point->activation.radiusMeters;
}

Data::PointRef NavigationTargetSelector::FindPoint(const Data::RouteRef& route, std::string_view pointId) {
    if (!route || IsBlankText(pointId)) return nullptr;
    for (const auto& point : route->points) {
        if (point.id == pointId) return Data::PointRef(route, &point);
    }
    return nullptr;
}

}  // namespace Pexor::Features::Navigation
