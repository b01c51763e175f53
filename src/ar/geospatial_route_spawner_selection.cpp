// Which points of a route the spawner shows at a user position, and the
// distances it reports.
#include <algorithm>
#include <cmath>

#include "src/ar/geospatial_route_spawner.h"
#include "src/ar/nearby_ar_point_selector.h"
#include "src/catalog/geo_footprint_distance.h"
#include "src/catalog/navigation_route_projector.h"

namespace Pexor::Features::AR {

// Measures how far the user is from a route point and turns that into the list of points to show.
// The distance goes to the footprint when that can be calculated, otherwise to the point's own
// position; points that need a geospatial or terrain anchor are then unknown instead.
// SelectPointsToSpawn builds on this: an exclusive route yields at most one point, whose id is
// remembered for the next call, and other routes yield a list sorted by distance. Each call also
// updates the reported nearest distance.
float GeospatialRouteSpawner::CalculateDistanceToPointMeters(const Data::GeoPoint* userPoint,
                                                             const Data::RoutePointDefinition* point) {
    if (userPoint == nullptr || point == nullptr) return UnknownDistance;
    float footprintDistance = UnknownDistance;
    if (Geo::GeoFootprintDistance::TryCalculateMeters(*userPoint, point->footprint, footprintDistance))
        return footprintDistance;
    // A point that insists on an earth anchor is measured to its footprint only.
    if (RequiresStrictFootprint(point)) return UnknownDistance;
    return Navigation::NavigationRouteProjector::CalculateHorizontalDistanceMeters(*userPoint, point->geo);
}

bool GeospatialRouteSpawner::RequiresStrictFootprint(const Data::RoutePointDefinition* point) {
    return point != nullptr && (point->ar.requireGeospatialAnchor || point->ar.requireTerrainAnchor);
}

bool GeospatialRouteSpawner::IsInsideVisibilityGeofence(const Data::GeoPoint* userPoint,
                                                         const Data::RoutePointDefinition* point) {
    // The negated comparison refuses a NaN radius as well as zero and negative ones.
    if (point == nullptr || !point->ar.enabled || !(point->ar.visibilityRadiusMeters > 0.0f)) return false;
    return CalculateDistanceToPointMeters(userPoint, point) <= point->ar.visibilityRadiusMeters + GeofenceEpsilonMeters;
}

// A point without a positive radius of its own falls back to its activation radius plus the
// padding: 30 m and 10 m give 40 m. IsInsideVisibilityGeofence has no such fallback and refuses
// that point.
float GeospatialRouteSpawner::GetVisibilityRadiusMeters(const Data::RoutePointDefinition& point) const {
    if (point.ar.visibilityRadiusMeters > 0.0f) return point.ar.visibilityRadiusMeters;
    return point.activation.radiusMeters + nearbyPointDistancePaddingMeters;
}

std::vector<GeospatialRouteSpawner::RoutePointCandidate> GeospatialRouteSpawner::SelectPointsToSpawn(
    const Data::RouteRef& route, const Data::GeoPoint& userPoint) {
    std::vector<RoutePointCandidate> selection;
    if (!route) {
        _lastNearestPointDistanceMeters = UnknownDistance;
        return selection;
    }

    if (route->exclusiveArContent) {
        // Passing the id chosen by the previous call lets the selector hold on to that point
        // within the hysteresis, so the result depends on earlier calls.
        Data::PointRef point = NearbyArPointSelector::SelectExclusive(route, &userPoint, _exclusivePointId,
                                                                      ExclusiveSwitchHysteresisMeters);
        if (!point) {
            _exclusivePointId.clear();
            _lastNearestPointDistanceMeters = UnknownDistance;
            return selection;
        }
        _exclusivePointId = point->id;
        _lastNearestPointDistanceMeters = CalculateDistanceToPointMeters(&userPoint, point.get());
        selection.push_back({point, _lastNearestPointDistanceMeters});
        return selection;
    }

    std::vector<RoutePointCandidate> candidates;
    for (const auto& point : route->points) {
        if (!point.ar.enabled) continue;
        candidates.push_back({Data::PointRef(route, &point), CalculateDistanceToPointMeters(&userPoint, &point)});
    }
    // Nearest first; NaN sorts before every number. Equal distances keep no
    // particular order.
    std::sort(candidates.begin(), candidates.end(), [](const RoutePointCandidate& a, const RoutePointCandidate& b) {
        // std::sort needs a strict weak ordering, which a plain < breaks once NaN is among the
        // values.
        if (std::isnan(a.distanceMeters)) return !std::isnan(b.distanceMeters);
        if (std::isnan(b.distanceMeters)) return false;
        return a.distanceMeters < b.distanceMeters;
    });
    // Taken before the radius filter, so a distance is reported even when no point is near enough
    // to be selected.
    _lastNearestPointDistanceMeters = candidates.empty() ? UnknownDistance : candidates.front().distanceMeters;

    if (!spawnOnlyNearbyPoints) return candidates;

    // Raised to at least 1 before the cast, because a negative int would turn into a huge size_t.
    const std::size_t limit = static_cast<std::size_t>(std::max(1, maxNearbyPointsToSpawn));
    for (const auto& candidate : candidates) {
        if (selection.size() >= limit) break;
        // Each point has its own radius, so one that is too far away does not end the search.
        // Leaving the epsilon aside, a point at 20 m with a radius of 10 m is skipped, while the
        // next at 30 m with a radius of 50 m is taken.
        if (candidate.distanceMeters <= GetVisibilityRadiusMeters(*candidate.point) + GeofenceEpsilonMeters)
            selection.push_back(candidate);
    }
    return selection;
}

std::set<std::string> GeospatialRouteSpawner::BuildDesiredPointIds(const std::vector<RoutePointCandidate>& candidates) {
    std::set<std::string> ids;
    for (const auto& candidate : candidates)
        if (candidate.point) ids.insert(candidate.point->id);
    return ids;
}

}  // namespace Pexor::Features::AR
