#pragma once
// Paths for the benchmarks: points placed in metres around a spot and a
// winding walk with about 8 m between points, like a walking route's path.

#include <cmath>
#include <numbers>
#include <vector>

#include "src/catalog/geo_point.h"

namespace Pexor::Bench {

inline const Data::GeoPoint Kremlin{55.7988, 49.1056, 0.0};

// The point `east` and `north` metres from `origin` on a spherical Earth.
inline Data::GeoPoint Offset(const Data::GeoPoint& origin, double east, double north) {
    const double metersPerDegree = 6378137.0 * std::numbers::pi / 180.0;
    return {
        origin.latitude + north / metersPerDegree,
        origin.longitude + east / (metersPerDegree * std::cos(origin.latitude * std::numbers::pi / 180.0)),
        0.0};
}

// A winding walk of `points` points from the Kremlin, 8 m a step.
inline std::vector<Data::GeoPoint> Walk(int points) {
    std::vector<Data::GeoPoint> path;
    double east = 0.0, north = 0.0;
    for (int i = 0; i < points; ++i) {
        const double heading = 0.7 * std::sin(i * 0.05) + 0.3 * std::sin(i * 0.013);
        east += 8.0 * std::sin(heading);
        north += 8.0 * std::cos(heading);
        path.push_back(Offset(Kremlin, east, north));
    }
    return path;
}

}  // namespace Pexor::Bench
