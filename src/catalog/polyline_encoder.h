#pragma once
#include <optional>
#include <span>
#include <string>

#include "src/catalog/geo_point.h"

namespace Pexor::Features::Navigation {

// Writes paths as encoded polylines (precision 1e5), the form that
// NavigationRouteProjector::DecodePolyline reads. Coordinates are rounded to
// 1e-5 degrees, half away from zero; altitudes are not carried.
class PolylineEncoder {
public:
    // The encoded text; empty for an empty path; none when a point is not a
    // valid geographic position (non-finite, latitude beyond +-90 or
    // longitude beyond +-180).
    static std::optional<std::string> Encode(std::span<const Data::GeoPoint> points);

    PolylineEncoder() = delete;
};

}  // namespace Pexor::Features::Navigation
