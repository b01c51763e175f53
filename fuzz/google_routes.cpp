// The Google Routes answers as the route provider receives them (through an
// in-memory transport, never the network), and the duration strings in them.
//
// - Route matrix: an answer is taken only when it is JSON, and the candidate
//   chosen from it is one of the request's, no slower than any other usable one.
// - Routes: a route is built exactly when it has an encoded polyline; its path
//   is that polyline's points, its figures are finite.
// - Durations: a result is the fallback or a finite number; "<n>s" written
//   from a float reads back as that float.
//
// Input: the answer's text, then one byte choosing the answer (matrix, routes,
// duration); for durations the four bytes before it are a float's bits.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/io/web_request.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/geo_points.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/navigation/blank_text.h"
#include "src/routing/google_routes_direct_provider.h"

namespace {
using Pexor::Data::GeoPoint;
using Pexor::Data::PointRef;
using Pexor::Data::RoutePointDefinition;
using Pexor::Features::Navigation::IsBlankText;
using Pexor::Features::Navigation::NavigationRouteProjector;
using Pexor::Features::Navigation::NavigationRouteRequest;
using Pexor::Features::Routes::ComputeRoutesResponseDto;
using Pexor::Features::Routes::GoogleRoutesDirectProvider;
using Pexor::Features::Routes::RouteMatrixCandidate;
using Pexor::Features::Routes::RouteMatrixElementDto;
using Pexor::Features::Routes::RuntimeCredentials;
using Engine::WebRequest;

GoogleRoutesDirectProvider* g_provider = nullptr;
NavigationRouteRequest g_request;
const RuntimeCredentials g_credentials("AIzaSyFuzzRoutesKey0123456789abcdefghij", "com.pexor.kazan", "", "");
std::string g_answer;

PointRef MakePoint(std::string id, GeoPoint geo) {
    auto point = std::make_shared<RoutePointDefinition>();
    point->id = std::move(id);
    point->order = 1;
    point->geo = geo;
    return point;
}

// Runs frames until the request's routine has reported, within a few frames.
void RunUntil(const bool& reported) {
    for (int frame = 0; frame < 8 && !reported; ++frame) Engine::Runtime::Step(0.01);
    FUZZ_CHECK(reported, "a request answered in memory never reported");
}

void CheckMatrix(const std::string& answer) {
    bool reported = false;
    std::optional<std::vector<RouteMatrixElementDto>> elements;
    bool succeeded = false;
    g_provider->StartRoutine(g_provider->SendRouteMatrixRequest(
        g_request, g_credentials,
        [&](std::optional<std::vector<RouteMatrixElementDto>> e) {
            reported = succeeded = true;
            elements = std::move(e);
        },
        [&](const std::string&) { reported = true; }));
    RunUntil(reported);
    if (!succeeded) return;
    FUZZ_CHECK(nlohmann::json::accept(answer), "a matrix answer that is not JSON was taken");
    if (!elements) return;

    const auto best = GoogleRoutesDirectProvider::SelectBestCandidate(g_request.candidates, *elements);
    if (!best) return;
    FUZZ_CHECK(std::find(g_request.candidates.begin(), g_request.candidates.end(), best->point()) !=
                   g_request.candidates.end(),
               "the chosen candidate is not one of the request's");
    for (const auto& element : *elements) {
        const auto index = static_cast<std::size_t>(element.destinationIndex);
        if (element.destinationIndex < 0 || index >= g_request.candidates.size() || !g_request.candidates[index])
            continue;
        if (element.condition != "ROUTE_EXISTS" || (element.status && element.status->code != 0)) continue;
        const float seconds =
            GoogleRoutesDirectProvider::ParseDurationSeconds(element.duration, std::numeric_limits<float>::max());
        // Times within a millionth count as the same and go by distance, which
        // may step the choice that much slower once per element.
        const float scale = std::max(std::fabs(seconds), std::fabs(best->durationSeconds()));
        const float tolerance = std::max(1e-6f * scale, 1e-9f) * static_cast<float>(elements->size());
        FUZZ_CHECK(best->durationSeconds() <= seconds + tolerance, "a slower candidate was chosen");
    }
}

void CheckRoutes() {
    bool reported = false;
    std::optional<ComputeRoutesResponseDto> response;
    const RouteMatrixCandidate candidate(g_request.candidates.front(), 140.0f, 115.0f);
    g_provider->StartRoutine(g_provider->SendComputeRoutesRequest(
        g_request, g_credentials, candidate,
        [&](std::optional<ComputeRoutesResponseDto> r) {
            reported = true;
            response = std::move(r);
        },
        [&](const std::string&) { reported = true; }));
    RunUntil(reported);
    if (!response) return;
    for (std::size_t i = 0; i < response->routes.size() && i < 8; ++i) {
        const auto& dto = response->routes[i];
        const auto route = g_provider->BuildNavigationRoute(g_request, candidate, &dto);
        const bool drawable = dto.polyline && !IsBlankText(dto.polyline->encodedPolyline);
        FUZZ_CHECK((route != nullptr) == drawable, "a route was built without a polyline, or not with one");
        if (!route) continue;
        const auto decoded = NavigationRouteProjector::DecodePolyline(dto.polyline->encodedPolyline);
        FUZZ_CHECK(Pexor::Fuzz::SameGeoPoints(route->polylinePoints, decoded), "a route's path is not its polyline");
        FUZZ_CHECK(std::isfinite(route->distanceMeters) && std::isfinite(route->durationSeconds),
                   "a route's figures are not finite");
        FUZZ_CHECK(!route->warnings.empty(), "a route has no warning");
        for (const auto& step : route->steps)
            FUZZ_CHECK(std::isfinite(step.distanceMeters) && std::isfinite(step.durationSeconds),
                       "a step's figures are not finite");
    }
}

void CheckDuration(const std::string& text, float number) {
    constexpr float Fallback = -12345.5f;
    const float parsed = GoogleRoutesDirectProvider::ParseDurationSeconds(text, Fallback);
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(parsed) == std::bit_cast<std::uint32_t>(Fallback) ||
                   std::isfinite(parsed),
               "a duration is neither the fallback nor finite");
    if (!std::isfinite(number)) return;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    const std::string written(buffer, end);
    for (const std::string& form : {written + "s", " " + written + "s", written, written + "S"}) {
        const float back = GoogleRoutesDirectProvider::ParseDurationSeconds(form, Fallback);
        FUZZ_CHECK(back == number, "a written duration does not read back");
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    // Every request of this process is answered here; none reaches the network.
    WebRequest::SetTransport([](const WebRequest::TransportRequest&) -> std::optional<WebRequest::TransportResponse> {
        WebRequest::TransportResponse response;
        response.body = g_answer;
        return response;
    });
    g_provider = Engine::GameObject::Create("Session")->AddComponent<GoogleRoutesDirectProvider>();
    g_request.routeId = "kazan-20-kremlin";
    g_request.origin = {55.7988, 49.1056, 61.5};
    g_request.candidates = {MakePoint("spasskaya_tower", {55.7975, 49.1080, 3.0}),
                            MakePoint("kul_sharif", {55.7983, 49.1052, 0.0}), nullptr,
                            MakePoint("syuyumbike", {55.7992, 49.1066, 0.0})};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(WebRequest::HasTransport(), "the in-memory transport is gone");
    FuzzedDataProvider input(data, size);
    const int mode = input.ConsumeIntegralInRange(0, 2);
    if (mode == 2) {
        const float number = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
        CheckDuration(input.ConsumeRemainingBytesAsString(), number);
        return 0;
    }
    g_answer = input.ConsumeRemainingBytesAsString();
    if (mode == 0)
        CheckMatrix(g_answer);
    else
        CheckRoutes();
    return 0;
}
