#pragma once
// Points placed in metres around an origin for the tests of geometry,
// projection and routing.

#include <cmath>
#include <numbers>

#include "src/catalog/geo_point.h"

namespace Pexor::Tests {

// The inverse of the local projection (same sphere, same single-precision
// degree factor), so a point placed here projects back to (east, north) up to
// float rounding.
inline Data::GeoPoint OffsetMeters(const Data::GeoPoint& origin, double east, double north, double up = 0.0) {
    const double k = static_cast<double>(static_cast<float>(std::numbers::pi / 180.0));
    const double r = 6378137.0;
    return {origin.latitude + north / (k * r),
            origin.longitude + east / (k * r * std::cos(origin.latitude * k)), origin.altitude + up};
}

}  // namespace Pexor::Tests
