// Encoded polylines as the routing services send them, and the resampling of
// the decoded path. Decoded points encode to text that decodes to the same
// points; the samples begin at the path's start and end at (or within half a
// metre of) its end, stay inside its bounds and are no more than its length
// allows.
//
// Input: the polyline text, then one byte for the sample spacing in metres.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/geo_points.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/polyline_encoder.h"

namespace {
using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRouteProjector;
using Pexor::Features::Navigation::PolylineEncoder;
using Pexor::Fuzz::SameGeoPoints;

// Resampling a path that spans the globe at one metre makes millions of
// points; the run only samples paths of at most this many samples.
constexpr double MaxSamples = 20000.0;
constexpr std::size_t MaxSampledPoints = 256;

bool IsGeographic(const GeoPoint& p) { return std::abs(p.latitude) <= 90.0 && std::abs(p.longitude) <= 180.0; }

void CheckRoundTrip(const std::vector<GeoPoint>& points) {
    const auto encoded = PolylineEncoder::Encode(points);
    if (!std::all_of(points.begin(), points.end(), IsGeographic)) {
        FUZZ_CHECK(!encoded, "a point off the globe was encoded");
        return;
    }
    FUZZ_CHECK(encoded.has_value(), "decoded points could not be encoded");
    FUZZ_CHECK(SameGeoPoints(NavigationRouteProjector::DecodePolyline(*encoded), points),
               "decoded points encode to text that decodes to other points");
}

void CheckSamples(std::span<const GeoPoint> path, float spacing) {
    double length = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i)
        length += NavigationRouteProjector::CalculateHorizontalDistanceMeters(path[i - 1], path[i]);
    const float effectiveSpacing = std::max(spacing, 1.0f);
    if (!std::isfinite(length) || length / effectiveSpacing > MaxSamples) return;

    const auto samples = NavigationRouteProjector::SamplePolyline(path, spacing);
    FUZZ_CHECK(!samples.empty(), "a path gave no samples");
    FUZZ_CHECK(SameGeoPoints(std::span(samples).first(1), path.first(1)), "the first sample is not the path's start");
    // The end itself, or a sample so near it that the end is left out.
    FUZZ_CHECK(SameGeoPoints(std::span(samples).last(1), path.last(1)) ||
                   NavigationRouteProjector::CalculateHorizontalDistanceMeters(samples.back(), path.back()) <= 0.5f,
               "the samples stop short of the path's end");
    FUZZ_CHECK(static_cast<double>(samples.size()) <= length / effectiveSpacing + 3.0,
               "more samples than the path's length allows");

    double south = path.front().latitude, north = south, west = path.front().longitude, east = west;
    for (const GeoPoint& p : path) {
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    // Samples are interpolated in single precision.
    const double slack = 1e-5 * (1.0 + std::max({std::abs(south), std::abs(north), std::abs(west), std::abs(east)}));
    for (const GeoPoint& s : samples) {
        FUZZ_CHECK(s.latitude >= south - slack && s.latitude <= north + slack, "a sample left the path's bounds");
        FUZZ_CHECK(s.longitude >= west - slack && s.longitude <= east + slack, "a sample left the path's bounds");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const float spacing = static_cast<float>(input.ConsumeIntegral<std::uint8_t>());
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::vector<GeoPoint> points = NavigationRouteProjector::DecodePolyline(text);
    if (points.empty()) return 0;
    CheckRoundTrip(points);
    CheckSamples(std::span(points).first(std::min(points.size(), MaxSampledPoints)), spacing);
    return 0;
}
