/*
 * Checks the encoded polyline format in both directions, with DecodePolyline for reading and
 * PolylineEncoder for writing. Each is first held against fixed text and points, then a round trip
 * joins them and shows that positions survive to five decimals. They report bad input differently:
 * the decoder returns an empty path, even if valid points came first, while the encoder returns no
 * value, because empty text is its proper answer to an empty path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/polyline_encoder.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRouteProjector;
using Pexor::Features::Navigation::PolylineEncoder;

// The published example of the encoded polyline format.
const std::string Published = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";
// The altitudes are zero because the format carries only latitude and longitude.
const std::vector<GeoPoint> PublishedPoints = {
    {38.5, -120.2, 0.0}, {40.7, -120.95, 0.0}, {43.252, -126.453, 0.0}};

void ExpectPoints(const std::vector<GeoPoint>& actual, const std::vector<GeoPoint>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // One step of the format is 1e-5 degrees, so a value wrong by a single step is far outside
        // this tolerance.
        EXPECT_NEAR(actual[i].latitude, expected[i].latitude, 1e-9);
        EXPECT_NEAR(actual[i].longitude, expected[i].longitude, 1e-9);
        EXPECT_EQ(actual[i].altitude, 0.0);
    }
}

TEST(RouteProjectorPolylineTest, DecodesThePublishedExample) {
    ExpectPoints(NavigationRouteProjector::DecodePolyline(Published), PublishedPoints);
}

TEST(RouteProjectorPolylineTest, DecodesTheLimitsOfTheFormat) {
    // "?" is a zero value; "}~~~~~B" is the largest 32-bit value, 2^31 - 1,
    // and "~~~~~~B" the smallest, -2^31.
    ExpectPoints(NavigationRouteProjector::DecodePolyline("??"), {{0.0, 0.0, 0.0}});
    // Values are in steps of 1e-5 degrees, so 2147483647 becomes 21474.83647. The decoder limits
    // the number, not the position on the globe; that check is the encoder's.
    ExpectPoints(NavigationRouteProjector::DecodePolyline("}~~~~~B~~~~~~B"),
                 {{21474.83647, -21474.83648, 0.0}});
}

struct MalformedCase {
    const char* name;
    std::string text;
};

// The last cases each break a different limit. In "______C?" the seventh character holds 67 - 63 =
// 4, which shifted by 30 bits is 2^32. In "}~~~~~B?}~~~~~B?" each value fits, but latitudes add
// up, and twice 2^31 - 1 does not. The text with a NUL is given its length of 11, as a string
// built from the pointer alone would end at the NUL.
TEST(RouteProjectorPolylineTest, MalformedTextGivesAnEmptyPath) {
    const MalformedCase cases[] = {
        {"empty", ""},
        {"white space only", " \t\n "},
        {"last character cut off", Published.substr(0, Published.size() - 1)},
        {"one space inside", "_p~iF~ps|U _ulLnnqC_mqNvxq`@"},
        {"leading space", " _p~iF~ps|U"},
        {"latitude without its longitude", "_p~iF"},
        {"valid points then a latitude alone", Published + "_p~iF"},
        {"character below '?'", "_p~iF~ps|U>?"},
        {"DEL character", "_p~iF~ps|U\x7f?"},
        {"non-ASCII text", "_p~iF~ps|U\xc3\xa9"},
        {"embedded NUL", std::string("_p~iF\0~ps|U", 11)},
        {"eight characters in one value", "_______??"},
        {"value beyond 32 bits", "______C?"},
        {"latitude sum beyond 32 bits", "}~~~~~B?}~~~~~B?"},
        {"longitude sum below 32 bits", "?~~~~~~B?~~~~~~B"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(NavigationRouteProjector::DecodePolyline(c.text).empty());
    }
}

TEST(RouteProjectorPolylineTest, EncodesThePublishedExample) {
    EXPECT_EQ(PolylineEncoder::Encode(PublishedPoints), Published);
    EXPECT_EQ(PolylineEncoder::Encode(std::vector<GeoPoint>{}), "");
}

TEST(RouteProjectorPolylineTest, EncodeThenDecodeKeepsFiveDecimals) {
    std::vector<GeoPoint> paths[] = {
        // A walk round the Kremlin, with a repeated point.
        {{55.79881, 49.10562, 0}, {55.79902, 49.10611, 0}, {55.79902, 49.10611, 0}, {55.80013, 49.10733, 0}},
        // Extremes of the globe and sign changes, rounded halves included.
        {{90.0, 180.0, 0},
         {-90.0, -180.0, 0},
         {0.0, 0.0, 0},
         {-0.000005, 0.000005, 0},
         {12.345675, -0.000015, 0}},
        // Coordinates below the precision, which must not drift along the path.
        {{0.000004, 0.000004, 0}, {0.000008, 0.000008, 0}, {0.000012, 0.000012, 0}, {0.000016, 0.000016, 0}},
    };
    // The last path catches rounding of differences. Its latitudes are 0.4, 0.8, 1.2 and 1.6
    // steps, which round to 0, 1, 1 and 2. Rounding each difference of 0.4 by itself would give 0
    // every time and leave the path at the start.
    for (const auto& path : paths) {
        const auto encoded = PolylineEncoder::Encode(path);
        ASSERT_TRUE(encoded.has_value());
        const std::vector<GeoPoint> decoded = NavigationRouteProjector::DecodePolyline(*encoded);
        ASSERT_EQ(decoded.size(), path.size()) << *encoded;
        for (std::size_t i = 0; i < path.size(); ++i) {
            SCOPED_TRACE(testing::Message() << *encoded << " point " << i);
            // Rounding to the nearest step moves a coordinate by half a step at most; the 1e-12 is
            // for floating-point error.
            EXPECT_NEAR(decoded[i].latitude, path[i].latitude, 0.5e-5 + 1e-12);
            EXPECT_NEAR(decoded[i].longitude, path[i].longitude, 0.5e-5 + 1e-12);
            // Exact, so the encoder has to round halves as std::round does, away from zero.
            EXPECT_EQ(decoded[i].latitude, std::round(path[i].latitude * 1e5) / 1e5);
            EXPECT_EQ(decoded[i].longitude, std::round(path[i].longitude * 1e5) / 1e5);
        }
        // The decoded points are on the grid, so they encode to the same text.
        EXPECT_EQ(PolylineEncoder::Encode(decoded), encoded);
    }
}

// The limits themselves, 90 and 180, are accepted in the round trip above. NaN needs its own case
// because it compares false with every bound, so a test for "too small or too large" would let it
// pass.
TEST(RouteProjectorPolylineTest, EncoderRefusesPositionsOffTheGlobe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const GeoPoint& bad :
         {GeoPoint{90.1, 0, 0}, GeoPoint{0, -180.1, 0}, GeoPoint{nan, 0, 0}, GeoPoint{0, inf, 0}}) {
        // The bad point comes second, so one valid point before it must not lead to a partial
        // result.
        const std::vector<GeoPoint> path = {{55.0, 49.0, 0}, bad};
        EXPECT_FALSE(PolylineEncoder::Encode(path).has_value());
    }
}

}  // namespace
