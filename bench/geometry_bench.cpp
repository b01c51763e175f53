// Costs of the route geometry that runs on every guidance and AR tick:
// decoding service polylines, resampling the drawn route, footprint tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bench/walk_path.h"
#include "src/catalog/geo_footprint_distance.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/polyline_encoder.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Geo::GeoFootprintDistance;
using Pexor::Features::Navigation::NavigationRouteProjector;
using Pexor::Features::Navigation::PolylineEncoder;

using Pexor::Bench::Kremlin;
using Pexor::Bench::Offset;
using Pexor::Bench::Walk;

// A footprint ring of n corners, 25 m across, centred 40 m east of the user.
std::vector<GeoPoint> Ring(int corners) {
    std::vector<GeoPoint> ring;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * std::numbers::pi * i / corners;
        ring.push_back(Offset(Kremlin, 40.0 + 12.5 * std::cos(a), 12.5 * std::sin(a)));
    }
    return ring;
}

void BM_DecodePolyline(benchmark::State& state) {
    const std::string encoded = *PolylineEncoder::Encode(Walk(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(NavigationRouteProjector::DecodePolyline(encoded));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodePolyline)->Arg(300)->Arg(10000);

void BM_EncodePolyline(benchmark::State& state) {
    const std::vector<GeoPoint> path = Walk(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PolylineEncoder::Encode(path));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodePolyline)->Arg(10000);

void BM_SamplePolyline(benchmark::State& state) {
    const std::vector<GeoPoint> path = Walk(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(NavigationRouteProjector::SamplePolyline(path, 2.0f));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SamplePolyline)->Arg(300)->Arg(3000);

// The worst a routing answer can hand the guidance line: a few points from
// pole to pole, sampled at the line's spacing. The cost is that of the bound
// on the number of samples, not of the path's length.
void BM_SamplePolylineAcrossTheGlobe(benchmark::State& state) {
    const std::vector<GeoPoint> path = {{-80.0, -170.0, 0.0}, {80.0, 170.0, 0.0}, {-80.0, -170.0, 0.0}};
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto sampled = NavigationRouteProjector::SamplePolyline(path, 4.0f);
        samples = sampled.size();
        benchmark::DoNotOptimize(sampled.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_SamplePolylineAcrossTheGlobe);

void BM_DistanceFromPointToPath(benchmark::State& state) {
    const std::vector<GeoPoint> path = Walk(static_cast<int>(state.range(0)));
    const GeoPoint user = Offset(Kremlin, 30.0, 200.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(user, path));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DistanceFromPointToPath)->Arg(300);

void BM_FootprintDistance(benchmark::State& state) {
    const std::vector<GeoPoint> ring = Ring(static_cast<int>(state.range(0)));
    float d = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GeoFootprintDistance::TryCalculateMeters(Kremlin, ring, d));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_FootprintDistance)->Arg(4)->Arg(24)->Arg(96);

}  // namespace
