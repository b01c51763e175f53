#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Features::Navigation {

// Routines on route paths: encoded-polyline decoding, resampling, horizontal
// distances, and projection of geographic points into the AR world and into a
// camera's space. Every routine returns fresh lists; none keeps or changes the
// caller's points. A distance that cannot be found is the largest float.
class NavigationRouteProjector {
public:
    // Points of an encoded polyline (precision 1e5, altitude 0). Blank or
    // malformed text gives an empty list, never part of a path.
    static std::vector<Data::GeoPoint> DecodePolyline(std::string_view encodedPolyline);

    // Most points SamplePolyline gives for one path.
    static constexpr std::size_t MaximumSamples = 20000;

    // The first point, then a point every spacingMeters (at least 1) along the
    // path, then the last point unless the final sample lies within 0.5 m of it.
    // Interior samples carry single-precision coordinates. A path longer than
    // MaximumSamples spacings is sampled at the wider spacing that keeps it
    // within MaximumSamples points.
    static std::vector<Data::GeoPoint> SamplePolyline(std::span<const Data::GeoPoint> polylinePoints,
                                                      float spacingMeters);

    // Distance on the local east-north plane; altitude is ignored.
    static float CalculateHorizontalDistanceMeters(const Data::GeoPoint& from, const Data::GeoPoint& to);

    static float CalculateDistanceFromPointToPathMeters(const Data::GeoPoint& point,
                                                        std::span<const Data::GeoPoint> polylinePoints);

    // World positions of the points at the given altitude (their own altitude
    // is not used), one per point; empty without an earth manager.
    static std::vector<Engine::Vector3> ProjectToMaeloWorld(
        std::span<const Data::GeoPoint> polylinePoints,
        const Engine::Ref<Engine::XR::AREarthManager>& earthManager, double altitudeMeters);

    // The world positions in the local space of the reference transform, or of
    // the main camera without one; the world positions themselves when there
    // is neither.
    static std::vector<Engine::Vector3> ProjectToCameraLocal(
        std::span<const Data::GeoPoint> polylinePoints,
        const Engine::Ref<Engine::XR::AREarthManager>& earthManager, double altitudeMeters,
        const Engine::Ref<Engine::Transform>& referenceTransform);

    // Horizontal (x, z) distance from the reference's origin to the projected path.
    static float CalculateDistanceFromCameraToPathMeters(
        std::span<const Data::GeoPoint> polylinePoints,
        const Engine::Ref<Engine::XR::AREarthManager>& earthManager, double altitudeMeters,
        const Engine::Ref<Engine::Transform>& referenceTransform);

    NavigationRouteProjector() = delete;

private:
    static bool TryDecodeValue(std::string_view text, std::size_t& index, std::int64_t& value);
    static Data::GeoPoint Interpolate(const Data::GeoPoint& from, const Data::GeoPoint& to, float t);
    static float DistancePointToSegmentXZ(Engine::Vector3 point, Engine::Vector3 from, Engine::Vector3 to);
};

}  // namespace Pexor::Features::Navigation
