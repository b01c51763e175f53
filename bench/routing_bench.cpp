// Costs of the route provider's OSRM path: reading a large route answer and
// turning it into the navigation route, and a whole request against an HTTPS
// server on 127.0.0.1, through the engine's web request and through the
// Android-side client.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/json_utility.h"
#include "engine/io/web_request.h"
#include "bench/walk_path.h"
#include "src/catalog/polyline_encoder.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/routing/osrm_route_response_dto.h"
#include "support/loopback_http_server.h"
#include "support/test_tls.h"

namespace {

using Pexor::Data::GeoPoint;
using Pexor::Features::Navigation::NavigationRouteRequest;
using Pexor::Features::Navigation::NavigationRouteResult;
using Pexor::Features::Navigation::PolylineEncoder;
using Pexor::Features::Routes::GoogleRoutesDirectProvider;
using Pexor::Features::Routes::OsrmRouteResponseDto;

using Pexor::Bench::Kremlin;
using Pexor::Bench::Offset;
using Pexor::Bench::Walk;
// At 8 m between points, 3000 points make a path of about 24000 m, which is the distance the
// answer below states. Changing this number means changing that distance and the duration with it.
constexpr int PathPoints = 3000;
constexpr int Steps = 100;

// An OSRM answer along the walk: the whole geometry and a hundred steps, each with its own piece of it.
const std::string& LargeAnswer() {
    // Built on the first call and kept for the process, so later callers share one string and do
    // not pay for encoding the path again.
    static const std::string answer = [] {
        const auto path = Walk(PathPoints);
        nlohmann::json steps = nlohmann::json::array();
        // Whole segments per step, rounded down: 2999 segments over 100 steps give 29 each, with
        // 99 left over.
        const std::size_t per = (path.size() - 1) / Steps;
        for (int s = 0; s < Steps; ++s) {
            const std::size_t from = static_cast<std::size_t>(s) * per;
            // The last step takes the leftover segments, so the steps together cover the whole
            // path: it runs from point 2871 to point 2999, while step 0 runs from 0 to 29.
            const std::size_t to = s + 1 == Steps ? path.size() - 1 : from + per;
            // Both ends belong to the piece, hence the + 1 on the exclusive end iterator.
            // Neighbouring steps share their joint: step 0 ends at point 29 and step 1 starts
            // there.
            std::vector<GeoPoint> piece(path.begin() + static_cast<long>(from),
                                        path.begin() + static_cast<long>(to) + 1);
            steps.push_back({{"geometry", *PolylineEncoder::Encode(piece)},
                             {"maneuver", {{"type", s == 0 ? "depart" : "turn"}, {"modifier", "left"}}},
                             {"mode", "walking"},
                             {"name", "улица Баумана"},
                             {"distance", 240.0},
                             {"duration", 192.0}});
        }
        // The additional braces around the route and around the leg make each a one-element array.
        // Without them the JSON library would read the pairs as a plain object, and routes[0]
        // would have nothing to index.
        return nlohmann::json{
            {"code", "Ok"},
            {"routes",
             {{{"geometry", *PolylineEncoder::Encode(path)},
               {"distance", 24000.0},
               {"duration", 19200.0},
               {"legs", {{{"steps", steps}, {"distance", 24000.0}, {"duration", 19200.0}}}}}}}}
            .dump();
    }();
    return answer;
}

// The scene: one provider on its own object, the log kept quiet.
GoogleRoutesDirectProvider* Provider() {
    // One provider serves every benchmark here, so a field set on it in one run is still set in
    // the next.
    static GoogleRoutesDirectProvider* provider = [] {
        Engine::Log::SetEchoToStderr(false);
        return Engine::GameObject::Create("Bench")->AddComponent<GoogleRoutesDirectProvider>();
    }();
    return provider;
}

// The given target is the only candidate, and the start is the spot from which Walk sets out.
NavigationRouteRequest Request(const Pexor::Data::PointRef& target) {
    NavigationRouteRequest request;
    request.routeId = "bench";
    request.origin = Kremlin;
    request.candidates = {target};
    return request;
}

Pexor::Data::PointRef Target() {
    auto point = std::make_shared<Pexor::Data::RoutePointDefinition>();
    point->id = "target";
    point->order = 1;
    // Walk gives the same points for the same count, so the target lies where the large answer's
    // geometry ends.
    point->geo = Walk(PathPoints).back();
    return point;
}

// Times the JSON text to DTO step alone; the conversion to a navigation route has its own
// benchmark.
void BM_OsrmAnswerRead(benchmark::State& state) {
    const std::string& json = LargeAnswer();
    for (auto _ : state) {
        auto parsed = Engine::JsonUtility::FromJson<OsrmRouteResponseDto>(json);
        benchmark::DoNotOptimize(parsed);
    }
    // Total bytes over all iterations, from which the library reports a throughput beside the
    // time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(json.size()));
}
BENCHMARK(BM_OsrmAnswerRead)->Unit(benchmark::kMillisecond);

void BM_OsrmAnswerToNavigationRoute(benchmark::State& state) {
    auto* provider = Provider();
    const auto target = Target();
    const auto request = Request(target);
    // Parsed once outside the loop, so only the conversion is timed. It has to outlive the loop,
    // because each call gets a pointer to its first route.
    const auto parsed = Engine::JsonUtility::FromJson<OsrmRouteResponseDto>(LargeAnswer());
    for (auto _ : state) {
        auto route =
            provider->BuildOpenStreetMapNavigationRoute(request, *target, &parsed.value->routes[0], "OSRM");
        benchmark::DoNotOptimize(route);
    }
    state.counters["points"] = PathPoints;
    state.counters["steps"] = Steps;
}
BENCHMARK(BM_OsrmAnswerToNavigationRoute)->Unit(benchmark::kMillisecond);

// The body check of a response, as a request makes it: read and convert.
void BM_OsrmBodyToNavigationRoute(benchmark::State& state) {
    auto* provider = Provider();
    const auto target = Target();
    const auto request = Request(target);
    const Pexor::Features::Routes::OpenStreetMapRouteEndpoint endpoint("https://x", "bench", "OSRM");
    for (auto _ : state) {
        std::string error;
        auto route = provider->TryBuildOpenStreetMapRouteFromJson(request, *target, LargeAnswer(), endpoint,
                                                                  "bench", error);
        if (!route) state.SkipWithError("the answer did not convert");
        benchmark::DoNotOptimize(route);
    }
}
BENCHMARK(BM_OsrmBodyToNavigationRoute)->Unit(benchmark::kMillisecond);

// One whole OSRM request of the provider against an HTTPS server on 127.0.0.1.
// Arguments: the transport (0: the engine's web request, 1: the Android-side
// client on a worker task) and the answer (0: a short route, 1: the large one).
void BM_OsrmLoopbackRoundTrip(benchmark::State& state) {
    // The certificates, the small answer and the server are made once and shared by all four
    // argument pairs. The server is constructed last and so destroyed first, while the
    // certificates and the small answer its handler reads still exist.
    static Pexor::Tests::TestCertificates certificates;
    static const std::string smallAnswer = [] {
        // 80 m east and 60 m north is 100 m in a straight line, matching the stated distance; 80 s
        // for it is 1.25 m/s, the same pace as in the large answer.
        const std::vector<GeoPoint> path = {Kremlin, Offset(Kremlin, 80, 60)};
        return nlohmann::json{{"code", "Ok"},
                              {"routes",
                               {{{"geometry", *PolylineEncoder::Encode(path)},
                                 {"distance", 100.0},
                                 {"duration", 80.0},
                                 {"legs", nlohmann::json::array()}}}}}
            .dump();
    }();
    static std::unique_ptr<Pexor::Tests::LoopbackHttpServer> server = [] {
        auto made = std::make_unique<Pexor::Tests::LoopbackHttpServer>(certificates);
        // The first path segment selects the answer and the last group accepts whatever follows
        // the profile, so the request's coordinates do not matter.
        made->Get(
            R"(/(small|large)/route/v1/foot/(.+))", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content(req.matches[1] == "large" ? LargeAnswer() : smallAnswer, "application/json");
            });
        // The handler is registered before the server starts, so no request can arrive without a
        // route to match.
        made->Start();
        return made;
    }();
    // Set before any request goes out, since the server presents a certificate made for the tests.
    Engine::WebRequest::SetExtraCaFile(certificates.caFile());

    auto* provider = Provider();
    // Both the transport and the URL are assigned on every run, because the shared provider still
    // carries the previous run's values.
    provider->useAndroidPlatformHttpForOpenStreetMap = state.range(0) == 1;
    // The prefix has to match the pattern registered on the server, or the request finds no
    // handler.
    provider->openStreetMapRouteUrl =
        server->Url(state.range(1) == 1 ? "/large/route/v1/foot" : "/small/route/v1/foot");
    provider->openStreetMapSecondaryRouteUrl = "";
    const auto target = Target();
    const auto request = Request(target);
    for (auto _ : state) {
        // Empty at the start of each iteration; the callback fills it, and that ends the waiting
        // loop below.
        std::optional<NavigationRouteResult> result;
        provider->StartRoutine(provider->SendOpenStreetMapRouteRequest(
            request, target, [&](const NavigationRouteResult& r) { result = r; }));
        // A wall-clock limit, so a request that never reports back fails the run after 10 seconds
        // instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!result && std::chrono::steady_clock::now() < until) {
            // This loop stands in for the engine's main loop. The steps are not paced: 600 of them
            // advance the engine by 10 seconds however quickly they run.
            Engine::Runtime::Step(1.0 / 60.0);
            // Gives the threads that serve or carry the request a chance to run between steps.
            std::this_thread::yield();
        }
        if (!result || !result->isSuccess) {
            state.SkipWithError("the loopback request failed");
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
    }
    state.SetLabel(std::string(state.range(0) == 1 ? "android" : "engine") +
                   (state.range(1) == 1 ? "/large" : "/small"));
}
// The product of the two lists gives four runs. Real time is used because much of a round trip is
// spent in other threads or waiting, which this thread's CPU time would not show.
BENCHMARK(BM_OsrmLoopbackRoundTrip)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
