#include "src/catalog/polyline_encoder.h"

#include <cmath>
#include <cstdint>

namespace Pexor::Features::Navigation {

namespace {
constexpr double Precision = 100000.0;

bool IsValid(const Data::GeoPoint& p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::abs(p.latitude) <= 90.0 &&
           std::abs(p.longitude) <= 180.0;
}

void AppendValue(std::string& out, std::int64_t value) {
    // Zig-zag the sign into the lowest bit, then 5-bit chunks, lowest first,
    // each but the last flagged with 0x20, offset by 63 into printable text.
    std::uint64_t bits =
        value < 0 ? ~(static_cast<std::uint64_t>(value) << 1) : static_cast<std::uint64_t>(value) << 1;
    while (bits >= 0x20) {
        out.push_back(static_cast<char>((0x20 | (bits & 0x1f)) + 63));
        bits >>= 5;
    }
    out.push_back(static_cast<char>(bits + 63));
}
}  // namespace

std::optional<std::string> PolylineEncoder::Encode(std::span<const Data::GeoPoint> points) {
    std::string out;
    std::int64_t previousLatitude = 0;
    std::int64_t previousLongitude = 0;
    for (const Data::GeoPoint& p : points) {
        if (!IsValid(p)) return std::nullopt;
        // Deltas of the rounded values, so rounding never accumulates along the path.
        const std::int64_t latitude = std::llround(p.latitude * Precision);
        const std::int64_t longitude = std::llround(p.longitude * Precision);
        AppendValue(out, latitude - previousLatitude);
        AppendValue(out, longitude - previousLongitude);
        previousLatitude = latitude;
        previousLongitude = longitude;
    }
    return out;
}

}  // namespace Pexor::Features::Navigation
