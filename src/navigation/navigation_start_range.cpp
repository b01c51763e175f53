/*
 * Measures the great-circle distance from a user to the closest usable point of a route and tests
 * a distance against a fixed limit. Both ends pass the validity check before the haversine formula
 * runs, so it sees only finite degrees in range. Measuring and testing are separate calls, and the
 * infinity left by a failed measurement also fails the limit test.
 */
#include "src/navigation/navigation_start_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Pexor::Features::Navigation {

bool NavigationStartRange::TryGetNearestDistanceMeters(const Data::RouteDefinition* route,
                                                       const Data::GeoPoint* user, double& distanceMeters) {
    distanceMeters = std::numeric_limits<double>::infinity();
    if (!IsValid(user) || !route) return false;
    for (const auto& point : route->points) {
        if (!IsValid(&point.geo)) continue;
        const double d = HaversineMeters(*user, point.geo);
        // A NaN never takes part in the comparison; the least finite distance wins.
        if (std::isfinite(d) && d < distanceMeters) distanceMeters = d;
    }
    return std::isfinite(distanceMeters);
}

bool NavigationStartRange::IsWithinRange(double distanceMeters) {
    return distanceMeters >= 0.0 && distanceMeters <= MaximumDistanceMeters;
}

bool NavigationStartRange::IsValid(const Data::GeoPoint* point) {
    return point && std::isfinite(point->latitude) && std::isfinite(point->longitude) &&
           std::fabs(point->latitude) <= 90.0 && std::fabs(point->longitude) <= 180.0;
}

double NavigationStartRange::HaversineMeters(const Data::GeoPoint& from, const Data::GeoPoint& to) {
    const double fromLatitude = from.latitude * DegreesToRadians;
    const double toLatitude = to.latitude * DegreesToRadians;
    const double halfDeltaLatitude = (to.latitude - from.latitude) * DegreesToRadians / 2.0;
    // The date line needs no special case: from 179 to -179 the half difference is -179 degrees,
    // whose squared sine equals that of 1 degree, half of the true 2 degree gap.
    const double halfDeltaLongitude = (to.longitude - from.longitude) * DegreesToRadians / 2.0;
    const double sinLatitude = std::sin(halfDeltaLatitude);
    const double sinLongitude = std::sin(halfDeltaLongitude);
    double a = sinLatitude * sinLatitude +
               std::cos(fromLatitude) * std::cos(toLatitude) * sinLongitude * sinLongitude;
    // Rounding can push a just past 1 for nearly opposite points, and the root of 1 - a would then
    // be NaN. At a = 1 the result is atan2(1, 0), half the circumference or about 20015 km.
    a = std::clamp(a, 0.0, 1.0);
    return 2.0 * EarthRadiusMeters * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

}  // namespace Pexor::Features::Navigation
