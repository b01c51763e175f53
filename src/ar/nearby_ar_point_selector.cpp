/*
 * Chooses the single point to show on a route with exclusive content. Points pass through the
 * spawner's geofence and distance functions, those left are sorted with CompareCandidates, and the
 * current point is then weighed against the nearest. No state is kept here: the caller passes in
 * the current id, and has to store the id of the returned point for the hysteresis to work.
 */
#include "src/ar/nearby_ar_point_selector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "src/ar/geospatial_route_spawner.h"

namespace Pexor::Features::AR {

namespace {
// Single-precision comparison where NaN sorts before every number and equals NaN.
int CompareDistances(float left, float right) {
    const bool leftNaN = std::isnan(left);
    const bool rightNaN = std::isnan(right);
    if (leftNaN || rightNaN) return leftNaN == rightNaN ? 0 : (leftNaN ? -1 : 1);
    if (left < right) return -1;
    if (left > right) return 1;
    return 0;
}
}  // namespace

int NearbyArPointSelector::CompareCandidates(const Candidate& left, const Candidate& right) {
    if (const int byDistance = CompareDistances(left.distanceMeters, right.distanceMeters); byDistance != 0)
        return byDistance;
    // The id breaks ties, so two points at the same distance sort the same way whatever their
    // order in the route.
    const int byId = left.point->id.compare(right.point->id);
    return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
}

Data::PointRef NearbyArPointSelector::SelectExclusive(const Data::RouteRef& route, const Data::GeoPoint* userPoint,
                                                      std::string_view currentPointId, float switchHysteresisMeters) {
    if (!route || userPoint == nullptr) return nullptr;

    std::vector<Candidate> candidates;
    for (const auto& point : route->points) {
        if (!point.ar.enabled || !(point.ar.visibilityRadiusMeters > 0.0f)) continue;
        if (!GeospatialRouteSpawner::IsInsideVisibilityGeofence(userPoint, &point)) continue;
        const float distance = GeospatialRouteSpawner::CalculateDistanceToPointMeters(userPoint, &point);
        // Keeps NaN, infinity and the unknown marker out, so that the subtraction at the end works
        // on real lengths.
        if (!std::isfinite(distance) || distance < 0.0f || distance == GeospatialRouteSpawner::UnknownDistance)
            continue;
        candidates.push_back({Data::PointRef(route, &point), distance});
    }
    if (candidates.empty()) return nullptr;

    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return CompareCandidates(a, b) < 0; });
    const Candidate& best = candidates.front();

    const auto current = std::find_if(candidates.begin(), candidates.end(),
                                      [&](const Candidate& c) { return c.point->id == currentPointId; });
    // A current point that has left its geofence is no longer a candidate and gives way at once,
    // whatever the hysteresis.
    if (current == candidates.end() || current->point == best.point) return best.point;

    const float hysteresis =
        std::isnan(switchHysteresisMeters) || switchHysteresisMeters < 0.0f ? 0.0f : switchHysteresisMeters;
    // With a hysteresis of 5 m and the nearest point at 12 m, a current point at 16 m stays (4 <=
    // 5) and one at 18 m gives way (6 > 5).
    return current->distanceMeters - best.distanceMeters <= hysteresis ? current->point : best.point;
}

}  // namespace Pexor::Features::AR
