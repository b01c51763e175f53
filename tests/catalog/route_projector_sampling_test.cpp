#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalog/geo_test_points.h"
#include "src/catalog/navigation_route_projector.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRouteProjector;

// Near the null island single-precision coordinates resolve micrometres, so
// the sample positions below are exact to well under a millimetre.
const GeoPoint Start{0.001, 0.001, 0.0};

GeoPoint East(double meters) { return GeoTest::OffsetMeters(Start, meters, 0.0); }

// Distances of the samples from the start, along an eastward path.
std::vector<double> MarksAlong(const std::vector<GeoPoint>& samples) {
    std::vector<double> marks;
    for (const GeoPoint& p : samples)
        marks.push_back(NavigationRouteProjector::CalculateHorizontalDistanceMeters(Start, p));
    return marks;
}

void ExpectMarks(const std::vector<GeoPoint>& samples, const std::vector<double>& expected) {
    const std::vector<double> marks = MarksAlong(samples);
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_NEAR(marks[i], expected[i], 0.001) << "sample " << i;
}

struct SampleCase {
    const char* name;
    std::vector<GeoPoint> path;
    float spacing;
    std::vector<double> expectedMarks;
};

TEST(RouteProjectorSamplingTest, SamplesAtTheSpacing) {
    const SampleCase cases[] = {
        {"10 m path, spacing 4", {Start, East(10)}, 4.0f, {0, 4, 8, 10}},
        {"spacing below 1 becomes 1", {Start, East(3.2)}, 0.3f, {0, 1, 2, 3}},
        {"last sample 0.4 m from the end", {Start, East(8.4)}, 4.0f, {0, 4, 8}},
        {"last sample 0.6 m from the end", {Start, East(8.6)}, 4.0f, {0, 4, 8, 8.6}},
        {"path shorter than the spacing", {Start, East(0.3)}, 4.0f, {0, 0.3}},
        {"marks carry over segment ends", {Start, East(3), East(5), East(9.5)}, 2.5f, {0, 2.5, 5, 7.5, 9.5}},
        {"repeated points add nothing",
         {Start, Start, East(3), East(3), East(3), East(9.5)},
         2.5f,
         {0, 2.5, 5, 7.5, 9.5}},
        {"the length is horizontal", {Start, GeoTest::OffsetMeters(Start, 6, 0, 40)}, 4.0f, {0, 4, 6}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMarks(NavigationRouteProjector::SamplePolyline(c.path, c.spacing), c.expectedMarks);
    }
}

TEST(RouteProjectorSamplingTest, EndsAreCopiesAndSamplesFollowTheTurns) {
    const GeoPoint a{55.79881, 49.10562, 12.0};
    const GeoPoint b = GeoTest::OffsetMeters(a, 0, 30, 6);
    const GeoPoint c = GeoTest::OffsetMeters(b, 45, 0, -2);
    const std::vector<GeoPoint> path = {a, b, c};
    const std::vector<GeoPoint> samples = NavigationRouteProjector::SamplePolyline(path, 10.0f);

    ASSERT_EQ(samples.size(), 9u);  // 0, 10, ... 70 m and the end at 75 m
    EXPECT_EQ(samples.front().latitude, a.latitude);
    EXPECT_EQ(samples.front().longitude, a.longitude);
    EXPECT_EQ(samples.front().altitude, a.altitude);
    EXPECT_EQ(samples.back().latitude, c.latitude);
    EXPECT_EQ(samples.back().longitude, c.longitude);
    EXPECT_EQ(samples.back().altitude, c.altitude);

    // Interior samples hold single-precision coordinates, which at this
    // latitude resolve about 0.4 m: they lie on the path within that.
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(samples[i], path), 0.3f);
    }
    // Interior coordinates are single-precision values widened back, while
    // the ends keep the caller's doubles (55.79881 has no float of its own).
    ASSERT_NE(static_cast<double>(static_cast<float>(a.latitude)), a.latitude);
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        SCOPED_TRACE(i);
        for (double coordinate : {samples[i].latitude, samples[i].longitude, samples[i].altitude})
            EXPECT_EQ(static_cast<double>(static_cast<float>(coordinate)), coordinate);
    }
    // 20 m along the first leg, the altitude is interpolated too; 10 m into the second leg.
    EXPECT_NEAR(samples[2].altitude, 12.0 + 6.0 * 20.0 / 30.0, 1e-4);
    EXPECT_NEAR(NavigationRouteProjector::CalculateHorizontalDistanceMeters(b, samples[4]), 10.0f, 0.3f);
    EXPECT_NEAR(samples[4].altitude, 18.0 - 2.0 * 10.0 / 45.0, 1e-4);
}

TEST(RouteProjectorSamplingTest, DegeneratePaths) {
    EXPECT_TRUE(NavigationRouteProjector::SamplePolyline(std::vector<GeoPoint>{}, 5.0f).empty());

    const std::vector<GeoPoint> single = {{55.8, 49.1, 3.0}};
    const std::vector<GeoPoint> twice = NavigationRouteProjector::SamplePolyline(single, 5.0f);
    ASSERT_EQ(twice.size(), 2u);
    for (const GeoPoint& p : twice) {
        EXPECT_EQ(p.latitude, 55.8);
        EXPECT_EQ(p.longitude, 49.1);
        EXPECT_EQ(p.altitude, 3.0);
    }
}

TEST(RouteProjectorSamplingTest, SegmentsWithoutFiniteLengthAreSkipped) {
    // A corrupt point whose distance overflows or is not a number adds no
    // samples, and the call returns.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const GeoPoint& corrupt : {GeoPoint{1e308, 0.001, 0}, GeoPoint{nan, 0.001, 0}}) {
        const std::vector<GeoPoint> path = {Start, East(5), corrupt, East(9)};
        const std::vector<GeoPoint> samples = NavigationRouteProjector::SamplePolyline(path, 2.0f);
        ExpectMarks(samples, {0, 2, 4, 9});
    }
}


TEST(RouteProjectorSamplingTest, PathsAcrossTheGlobeStayWithinTheBound) {
    constexpr std::size_t Max = NavigationRouteProjector::MaximumSamples;
    std::vector<GeoPoint> zigzag;
    for (int i = 0; i < 60; ++i) zigzag.push_back({i % 2 == 0 ? -80.0 : 80.0, -170.0 + 5.0 * i, 0.0});
    struct Case {
        const char* name;
        std::vector<GeoPoint> path;
        float spacing;
    };
    const Case cases[] = {
        {"44 bytes of polyline from pole to pole and back",
         NavigationRouteProjector::DecodePolyline("~~ggN~brl_@__qo]_gez_A~~po]~fez_A__qo]_gez_A"), 4.0f},
        {"many long segments at the smallest spacing", zigzag, 0.1f},
        {"once round the equator", {{0.0, -179.0, 0.0}, {0.0, 179.0, 0.0}}, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.path.size(), 2u);
        const std::vector<GeoPoint> samples = NavigationRouteProjector::SamplePolyline(c.path, c.spacing);
        EXPECT_LE(samples.size(), Max);
        // The spacing grew to fit the path; the path was not cut short.
        EXPECT_GE(samples.size(), Max - Max / 100);
        EXPECT_EQ(samples.front().latitude, c.path.front().latitude);
        EXPECT_EQ(samples.back().longitude, c.path.back().longitude);
    }

    // Along the equator the samples are evenly spread to the very end.
    const std::vector<GeoPoint> equator =
        NavigationRouteProjector::SamplePolyline(cases[2].path, cases[2].spacing);
    ASSERT_GE(equator.size(), 3u);
    const double step = equator[1].longitude - equator[0].longitude;
    EXPECT_NEAR(step, 358.0 / static_cast<double>(Max), 358.0 / static_cast<double>(Max) * 0.01);
    EXPECT_GT(equator[equator.size() - 2].longitude, 179.0 - 1.5 * step);
}

// ---- the packaged walks --------------------------------------------------------

std::uint64_t Fnv1a(std::uint64_t hash, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        hash ^= (bits >> (8 * i)) & 0xff;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

TEST(RouteProjectorSamplingTest, PackagedWalksSampleExactlyAsBefore) {
    std::ifstream in(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources/Pexor/routes.demo.json");
    ASSERT_TRUE(in);
    const nlohmann::json catalog = nlohmann::json::parse(in);

    struct Expected {
        float spacing;
        std::size_t samples;
        std::uint64_t hash;
    };
    // Every coordinate of every sample of every packaged segment, taken with
    // the AR guidance line's spacing and with the smallest one.
    const Expected expected[] = {{4.0f, 1867, 4112374135340243399ull}, {1.0f, 7376, 15747921576061783822ull}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.spacing);
        std::size_t samples = 0;
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const auto& route : catalog.at("routes")) {
            for (const auto& segment : route.at("segments")) {
                const std::vector<GeoPoint> path =
                    NavigationRouteProjector::DecodePolyline(segment.at("encodedPolyline").get<std::string>());
                for (const GeoPoint& p : NavigationRouteProjector::SamplePolyline(path, e.spacing)) {
                    ++samples;
                    hash = Fnv1a(Fnv1a(Fnv1a(hash, p.latitude), p.longitude), p.altitude);
                }
            }
        }
        EXPECT_EQ(samples, e.samples);
        EXPECT_EQ(hash, e.hash);
    }
}

}  // namespace
