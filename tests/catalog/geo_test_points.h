#pragma once
// Small helpers for the geometry tests: places near the Kazan Kremlin and
// points laid out in metres east and north of them.
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <numbers>

#include "src/catalog/geo_point.h"
#include "support/geo_offset.h"

namespace GeoTest {

using Pexor::Data::GeoPoint;

inline const GeoPoint Kremlin{55.7988, 49.1056, 0.0};

using Pexor::Tests::OffsetMeters;

// A point at a true WGS84 distance and azimuth (degrees clockwise from north).
inline GeoPoint GeodesicDestination(const GeoPoint& origin, double azimuthDegrees, double meters) {
    GeoPoint out = origin;
    GeographicLib::Geodesic::WGS84().Direct(origin.latitude, origin.longitude, azimuthDegrees, meters,
                                            out.latitude, out.longitude);
    return out;
}

inline double GeodesicMeters(const GeoPoint& a, const GeoPoint& b) {
    double meters = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, meters);
    return meters;
}

// Within a few kilometres the sphere of the equatorial radius and the
// equirectangular plane differ from the ellipsoid by at most about 0.25 % at
// this latitude; float rounding adds a centimetre at most.
inline double OracleTolerance(double meters) { return 0.003 * meters + 0.01; }

}  // namespace GeoTest
