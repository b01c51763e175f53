#include "src/catalog/navigation_route_projector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/xr/main_camera.h"
#include "src/catalog/blank_text.h"
#include "src/catalog/geo_projection.h"

namespace Pexor::Features::Navigation {

namespace {
using Data::GeoPoint;
using Geo::GeoProjection;

constexpr float NoDistance = std::numeric_limits<float>::max();
constexpr float SmallestPositive = std::numeric_limits<float>::denorm_min();
constexpr double PolylinePrecision = 100000.0;
// Longest value the format can carry: 7 characters of 5 bits.
constexpr int MaxValueShift = 30;
constexpr float MinSpacingMeters = 1.0f;
constexpr float EndPointMinGapMeters = 0.5f;

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}
}  // namespace

std::vector<GeoPoint> NavigationRouteProjector::DecodePolyline(std::string_view encodedPolyline) {
    std::vector<GeoPoint> points;
    if (Data::IsBlankText(encodedPolyline)) return points;

    // The running sums are kept in 64 bits and must stay within the 32-bit
    // range the format is defined over; anything else is malformed text, not
    // a coordinate to wrap round.
    std::int64_t latitude = 0;
    std::int64_t longitude = 0;
    std::size_t index = 0;
    points.reserve(encodedPolyline.size() / 2);  // every point takes at least two characters
    while (index < encodedPolyline.size()) {
        std::int64_t deltaLatitude = 0;
        std::int64_t deltaLongitude = 0;
        if (!TryDecodeValue(encodedPolyline, index, deltaLatitude) ||
            !TryDecodeValue(encodedPolyline, index, deltaLongitude)) {
            return {};
        }
        latitude += deltaLatitude;
        longitude += deltaLongitude;
        if (!FitsInt32(latitude) || !FitsInt32(longitude)) return {};
        points.push_back({static_cast<double>(latitude) / PolylinePrecision,
                          static_cast<double>(longitude) / PolylinePrecision, 0.0});
    }
    return points;
}

bool NavigationRouteProjector::TryDecodeValue(std::string_view text, std::size_t& index,
                                              std::int64_t& value) {
    std::int64_t accumulated = 0;
    int shift = 0;
    while (true) {
        if (index >= text.size() || shift > MaxValueShift) return false;
        const auto c = static_cast<unsigned char>(text[index++]);
        // Only '?' (63) to '~' (126) carry data; anything else is not a polyline.
        if (c < 63 || c > 126) return false;
        const std::int64_t chunk = c - 63;
        accumulated |= (chunk & 0x1f) << shift;
        shift += 5;
        if (chunk < 0x20) break;
    }
    const std::int64_t decoded = (accumulated & 1) != 0 ? ~(accumulated >> 1) : (accumulated >> 1);
    if (!FitsInt32(decoded)) return false;
    value = decoded;
    return true;
}

namespace {
// A segment's horizontal length as the sampler counts it: zero for repeated
// points and for a segment that has no finite length.
float SampledLength(const GeoPoint& from, const GeoPoint& to) {
    const float d = NavigationRouteProjector::CalculateHorizontalDistanceMeters(from, to);
    return d > SmallestPositive && std::isfinite(d) ? d : 0.0f;
}

// The length the sampler walks: up to where a float sum stops being finite.
float SampledPathLength(std::span<const GeoPoint> points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float next = length + SampledLength(points[i - 1], points[i]);
        if (!std::isfinite(next)) break;
        length = next;
    }
    return length;
}
}  // namespace

std::vector<GeoPoint> NavigationRouteProjector::SamplePolyline(std::span<const GeoPoint> polylinePoints,
                                                               float spacingMeters) {
    std::vector<GeoPoint> samples;
    if (polylinePoints.empty()) return samples;

    samples.push_back(polylinePoints.front());
    float spacing = spacingMeters < MinSpacingMeters ? MinSpacingMeters : spacingMeters;
    // A path far longer than any walk (a routing answer can span the globe in
    // a few bytes) is sampled more sparsely, so the guidance line never costs
    // more than MaximumSamples points a frame; walks keep their spacing.
    // The widened spacing aims a little under the bound: float steps drift
    // by up to about 0.1 % over that many marks, and the marks should reach
    // the end of the path rather than meet the hard stop below.
    constexpr std::size_t MaximumInteriorSamples = MaximumSamples - 2;
    constexpr float WidenedMarks = MaximumInteriorSamples - MaximumInteriorSamples / 256;
    const float pathLength = SampledPathLength(polylinePoints);
    if (pathLength / spacing > WidenedMarks) spacing = pathLength / WidenedMarks;

    float walked = 0.0f;
    float nextMark = spacing;
    bool marksExhausted = false;
    for (std::size_t i = 1; i < polylinePoints.size() && !marksExhausted; ++i) {
        const GeoPoint& from = polylinePoints[i - 1];
        const GeoPoint& to = polylinePoints[i];
        const float d = SampledLength(from, to);
        if (d == 0.0f) continue;
        const float segmentEnd = walked + d;
        if (!std::isfinite(segmentEnd)) break;
        while (nextMark <= segmentEnd) {
            // The bound holds whatever the rounding.
            if (samples.size() > MaximumInteriorSamples) {
                marksExhausted = true;
                break;
            }
            samples.push_back(Interpolate(from, to, (nextMark - walked) / d));
            const float advanced = nextMark + spacing;
            // Far enough along a path, single precision can no longer step by
            // the spacing; stop there rather than sample one place forever.
            if (!(advanced > nextMark)) {
                marksExhausted = true;
                break;
            }
            nextMark = advanced;
        }
        walked = segmentEnd;
    }

    const GeoPoint& last = polylinePoints.back();
    if (samples.size() == 1 ||
        CalculateHorizontalDistanceMeters(samples.back(), last) > EndPointMinGapMeters) {
        samples.push_back(last);
    }
    return samples;
}

GeoPoint NavigationRouteProjector::Interpolate(const GeoPoint& from, const GeoPoint& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const auto lerp = [t](double a, double b) {
        const float fa = static_cast<float>(a);
        const float fb = static_cast<float>(b);
        return static_cast<double>(fa + (fb - fa) * t);
    };
    return {lerp(from.latitude, to.latitude), lerp(from.longitude, to.longitude),
            lerp(from.altitude, to.altitude)};
}

float NavigationRouteProjector::CalculateHorizontalDistanceMeters(const GeoPoint& from, const GeoPoint& to) {
    const Engine::Vector3 v = GeoProjection::ToLocalPosition(to, from);
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float NavigationRouteProjector::DistancePointToSegmentXZ(Engine::Vector3 point, Engine::Vector3 from,
                                                         Engine::Vector3 to) {
    const Engine::Vector2 p(point.x, point.z);
    const Engine::Vector2 a(from.x, from.z);
    const Engine::Vector2 d = Engine::Vector2(to.x, to.z) - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    if (!(lengthSquared > SmallestPositive)) return glm::length(p - a);
    const float t = std::clamp(glm::dot(p - a, d) / lengthSquared, 0.0f, 1.0f);
    return glm::length(p - (a + t * d));
}

namespace {
float DistanceFromOriginToPath(const std::vector<Engine::Vector3>& path,
                               float (*segmentDistance)(Engine::Vector3, Engine::Vector3, Engine::Vector3)) {
    float nearest = NoDistance;
    for (std::size_t i = 1; i < path.size(); ++i) {
        nearest = std::min(nearest, segmentDistance(Engine::Vector3(0.0f), path[i - 1], path[i]));
    }
    return nearest;
}
}  // namespace

float NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(
    const GeoPoint& point, std::span<const GeoPoint> polylinePoints) {
    if (polylinePoints.empty()) return NoDistance;
    if (polylinePoints.size() == 1) return CalculateHorizontalDistanceMeters(point, polylinePoints.front());

    std::vector<Engine::Vector3> local;
    local.reserve(polylinePoints.size());
    for (const GeoPoint& p : polylinePoints) local.push_back(GeoProjection::ToLocalPosition(p, point));
    return DistanceFromOriginToPath(local, &DistancePointToSegmentXZ);
}

std::vector<Engine::Vector3> NavigationRouteProjector::ProjectToMaeloWorld(
    std::span<const GeoPoint> polylinePoints, const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
    double altitudeMeters) {
    std::vector<Engine::Vector3> world;
    const Engine::XR::AREarthManager* manager = earthManager.Get();
    if (manager == nullptr) return world;

    world.reserve(polylinePoints.size());
    for (const GeoPoint& p : polylinePoints) {
        Engine::XR::GeospatialPose pose;
        pose.latitude = p.latitude;
        pose.longitude = p.longitude;
        pose.altitude = altitudeMeters;
        world.push_back(manager->Convert(pose).position);
    }
    return world;
}

std::vector<Engine::Vector3> NavigationRouteProjector::ProjectToCameraLocal(
    std::span<const GeoPoint> polylinePoints, const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
    double altitudeMeters, const Engine::Ref<Engine::Transform>& referenceTransform) {
    std::vector<Engine::Vector3> positions =
        ProjectToMaeloWorld(polylinePoints, earthManager, altitudeMeters);
    const Engine::Transform* reference = referenceTransform.Get();
    if (reference == nullptr) reference = Engine::XR::MainCamera::GetTransform();
    if (reference == nullptr) return positions;

    // Position, rotation and scale of the reference, parents included.
    const Engine::Matrix4 worldToLocal = glm::inverse(reference->localToWorldMatrix());
    for (Engine::Vector3& p : positions) p = Engine::Vector3(worldToLocal * Engine::Vector4(p, 1.0f));
    return positions;
}

float NavigationRouteProjector::CalculateDistanceFromCameraToPathMeters(
    std::span<const GeoPoint> polylinePoints, const Engine::Ref<Engine::XR::AREarthManager>& earthManager,
    double altitudeMeters, const Engine::Ref<Engine::Transform>& referenceTransform) {
    const std::vector<Engine::Vector3> local =
        ProjectToCameraLocal(polylinePoints, earthManager, altitudeMeters, referenceTransform);
    if (local.empty()) return NoDistance;
    if (local.size() == 1) return std::sqrt(local[0].x * local[0].x + local[0].z * local[0].z);
    return DistanceFromOriginToPath(local, &DistancePointToSegmentXZ);
}

}  // namespace Pexor::Features::Navigation
