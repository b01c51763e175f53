#pragma once

#include "src/catalog/geo_point.h"
#include "src/catalog/route_definition.h"

namespace Pexor::Features::Navigation {

// How far the user is from a route, and whether a walk may start there.
// Distances are great-circle metres (haversine on the mean earth radius).
class NavigationStartRange {
public:
    static constexpr double MaximumDistanceMeters = 100000.0;

    // The distance to the route's nearest point with a valid position. False,
    // with positive infinity in distanceMeters, for an invalid user position,
    // no route, or a route without any valid point position.
    static bool TryGetNearestDistanceMeters(const Data::RouteDefinition* route, const Data::GeoPoint* user,
                                            double& distanceMeters);

    // 0 <= distance <= MaximumDistanceMeters; false for a NaN.
    static bool IsWithinRange(double distanceMeters);

    // Finite latitude and longitude within +-90 and +-180; 0, 0 is valid.
    static bool IsValid(const Data::GeoPoint* point);

    NavigationStartRange() = delete;

private:
    static constexpr double EarthRadiusMeters = 6371008.8;
    static constexpr double DegreesToRadians = 0.017453292519943295;

    static double HaversineMeters(const Data::GeoPoint& from, const Data::GeoPoint& to);
};

}  // namespace Pexor::Features::Navigation
