/*
 * Puts the engine's process-wide state under a test's control, drives one provider through
 * requests and collects what it reports. SetUp redirects the roots and then creates the provider,
 * so a derived fixture calls it first and adjusts endpoints and settings afterwards. Start
 * launches a request and hands back a shared Report that the callback fills; Run adds the frame
 * loop for requests that need more than the first step. The answer builders are independent of the
 * fixture and only produce JSON. TearDown resets the transport and the roots, since they would
 * otherwise carry over into the next test.
 */
#pragma once
// Shared pieces of the route provider's tests: a scene with the provider, a
// catalogue written at test time, routes laid out in metres around the Kazan
// Kremlin, OSRM and Google Routes answers as the services write them, and a
// frame loop that waits for the provider's report within a real-time bound.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/app_info.h"
#include "engine/io/app_paths.h"
#include "engine/io/resources.h"
#include "engine/io/web_request.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/navigation_route_request.h"
#include "src/catalog/navigation_route_result.h"
#include "src/catalog/polyline_encoder.h"
#include "src/catalog/route_point_definition.h"
#include "src/routing/google_routes_direct_provider.h"
#include "support/geo_offset.h"
#include "support/scratch_dir.h"

namespace RoutingTest {

using Pexor::Data::GeoPoint;
using Pexor::Data::PointRef;
using Pexor::Data::RoutePointDefinition;
using Pexor::Features::Navigation::NavigationRouteRequest;
using Pexor::Features::Navigation::NavigationRouteResult;
using Pexor::Features::Routes::GoogleRoutesDirectProvider;

inline const GeoPoint Kremlin{55.7988, 49.1056, 0.0};

using Pexor::Tests::OffsetMeters;

inline std::string Encode(const std::vector<GeoPoint>& points) {
    return Pexor::Features::Navigation::PolylineEncoder::Encode(points).value();
}

// An omitted name is derived from the id, so "other" becomes "Point other".
inline PointRef MakePoint(std::string id, int order, GeoPoint geo, std::string name = "") {
    auto point = std::make_shared<RoutePointDefinition>();
    point->id = std::move(id);
    point->order = order;
    point->geo = geo;
    // Reads point->id, because the parameter `id` has already been moved from.
    point->name = name.empty() ? "Point " + point->id : std::move(name);
    return point;
}

// An empty candidate list is passed on as it is, which lets a test provoke the provider's refusal.
inline NavigationRouteRequest MakeRequest(std::string routeId, GeoPoint origin,
                                          std::vector<PointRef> candidates, std::string locale = "ru-RU") {
    NavigationRouteRequest request;
    request.routeId = std::move(routeId);
    request.locale = std::move(locale);
    request.origin = origin;
    request.candidates = std::move(candidates);
    return request;
}

using Pexor::Tests::ScratchDir;

// What one GetNearestRoute run reported.
struct Report {
    // A count rather than a flag, so that a second report for the same request is noticed.
    // `result` holds the latest one.
    int calls = 0;
    std::optional<NavigationRouteResult> result;
    bool done() const { return calls > 0; }
    // Valid only after a successful report: neither the result nor its route is checked before
    // being dereferenced.
    const Pexor::Features::Navigation::NavigationRoute& route() const { return *result->route; }
};

// A scene with the provider on its own object; resources, streaming assets
// and the routing environment variables point at nothing of the developer's.
class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The roots are redirected before the provider is created, so whatever it reads from then
        // on comes from the scratch directories.
        Engine::Resources::SetRoot(resources.path());
        Engine::AppPaths::SetStreamingAssetsRoot(streamingAssets.path());
        for (const char* name : {"PEXOR_ROUTES_API_KEY_ANDROID", "PEXOR_ROUTES_ANDROID_PACKAGE",
                                 "PEXOR_ROUTES_ANDROID_CERT_SHA1", "PEXOR_ROUTES_IOS_BUNDLE_ID",
                                 "PEXOR_ROUTES_API_KEY_EDITOR", "PEXOR_EXTRA_CA_FILE"})
            Engine::AppInfo::SetEnvironmentOverride(name, std::nullopt);
        Engine::WebRequest::SetExtraCaFile("");
        host = Engine::GameObject::Create("Session");
        provider = host->AddComponent<GoogleRoutesDirectProvider>();
        provider->catalogResourcePath = "Pexor/routes.test";
        // Nothing reaches the internet: the built-in endpoints are replaced by each test that asks OSRM.
        provider->openStreetMapRouteUrl = "http://127.0.0.1:9/route/v1/foot";
        provider->openStreetMapSecondaryRouteUrl = "";
        // Well below the 10 real seconds that Run waits by default, so a stalled endpoint can time
        // out and be reported before the loop gives up.
        provider->openStreetMapTimeoutSeconds = 3;
        // A test that forgets to replace the Google endpoints stays on the local machine.
        provider->googleRouteMatrixUrl = "https://127.0.0.1:9/distanceMatrix/v2:computeRouteMatrix";
        provider->googleComputeRoutesUrl = "https://127.0.0.1:9/directions/v2:computeRoutes";
    }
    // Runs before the members are destroyed. The transport may hold a lambda that captures the
    // fixture, and the roots point into the scratch directories, so both must be let go first.
    void TearDown() override {
        Engine::WebRequest::SetTransport({});
        Engine::WebRequest::SetExtraCaFile("");
        Engine::Resources::SetRoot({});
        Engine::AppPaths::SetStreamingAssetsRoot({});
    }

    // Writes the provider's catalogue ("Pexor/routes.test") from JSON.
    void WriteCatalog(const nlohmann::json& catalog) {
        // The name is catalogResourcePath with ".json" added; the two have to be changed together.
        resources.Write("Pexor/routes.test.json", catalog.dump());
    }

    // Starts the provider's routine as the session does (a routine of its own on the session's object).
    std::shared_ptr<Report> Start(NavigationRouteRequest request) {
        // Shared with the callback, so a routine that outlives the test's own pointer still writes
        // to a live object.
        auto report = std::make_shared<Report>();
        // The routine runs up to its first wait inside this call, so a request needing no network
        // has reported before Start returns. Each call overwrites `handle`, so only the latest
        // routine can be stopped through it.
        handle = provider->StartRoutine(
            provider->GetNearestRoute(std::move(request), [report](const NavigationRouteResult& r) {
                ++report->calls;
                report->result = r;
            }));
        return report;
    }

    // Runs frames until the report came or the real-time bound passed.
    static bool RunUntilReported(const Report& report, double maxRealSeconds = 10.0) {
        return RunUntil([&] { return report.done(); }, maxRealSeconds);
    }
    // Two clocks are at work: a frame advances the engine by 1/30 s but costs at least 300
    // microseconds of real time. That allows at most about 3333 frames, or 111 engine seconds, per
    // real second, so long waits on the engine clock pass quickly while the bound stays in real
    // time.
    static bool RunUntil(const std::function<bool()>& done, double maxRealSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
        // The condition is checked before the deadline, so a report that is already there succeeds
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            Engine::Runtime::Step(1.0 / 30.0);
            // Leaves real time for work outside the frame loop, such as sockets; without it the
            // loop would spin at full load.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    std::shared_ptr<Report> Run(NavigationRouteRequest request, double maxRealSeconds = 10.0) {
        auto report = Start(std::move(request));
        // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // After a timeout the caller therefore goes on with a report whose result is empty.
        EXPECT_TRUE(RunUntilReported(*report, maxRealSeconds)) << "the provider did not report";
        return report;
    }

    ScratchDir resources;
    ScratchDir streamingAssets;
    Engine::LogCapture log;
    Engine::GameObject* host = nullptr;
    GoogleRoutesDirectProvider* provider = nullptr;
    Engine::RoutineHandle handle;
};

// Answers as the OSRM route service writes them.
struct OsrmAnswer {
    // The path must not be empty, since its first point becomes the maneuver's location, written
    // as longitude then latitude.
    static nlohmann::json Step(const std::vector<GeoPoint>& path, const std::string& type,
                               const std::string& name, double distance, double duration) {
        return {
            {"geometry", Encode(path)},
            {"maneuver",
             {{"type", type}, {"modifier", "straight"}, {"location", {path[0].longitude, path[0].latitude}}}},
            {"mode", "walking"},
            {"name", name},
            {"distance", distance},
            {"duration", duration},
            {"weight", duration}};
    }
    // A route along the path, its steps cut from it.
    static nlohmann::json Route(const std::vector<GeoPoint>& path, double distance, double duration,
                                int stepCount = 2) {
        nlohmann::json steps = nlohmann::json::array();
        // Segments per step, at least one. Five points and two steps give 4 / 2 = 2, hence the
        // pieces 0 to 2 and 2 to 4, which share a vertex. The path needs at least two points and
        // the step count must be positive, or the unsigned subtraction wraps or the division is by
        // zero.
        const std::size_t per =
            std::max<std::size_t>(1, (path.size() - 1) / static_cast<std::size_t>(stepCount));
        for (int s = 0; s < stepCount; ++s) {
            // Capped at the last but one point, so each piece keeps two points even with more
            // steps than segments. With two points and two steps, both pieces are the whole line
            // from 0 to 1.
            const std::size_t from = std::min(path.size() - 2, static_cast<std::size_t>(s) * per);
            // The last step takes whatever the division left over: six points and two steps give 0
            // to 2 and 2 to 5.
            const std::size_t to =
                s + 1 == stepCount ? path.size() - 1 : std::min(path.size() - 1, from + per);
            // The extra one is needed because the end iterator is exclusive and `to` belongs to
            // the piece.
            std::vector<GeoPoint> piece(path.begin() + static_cast<long>(from),
                                        path.begin() + static_cast<long>(to) + 1);
            // Distance and duration are split evenly, whatever the length of the piece: 105 m in
            // two steps gives 52.5 m each. Only the first step has a street name, so an unnamed
            // step is covered too.
            steps.push_back(Step(piece, s == 0 ? "depart" : "turn", s == 0 ? "Кремлёвская улица" : "",
                                 distance / stepCount, duration / stepCount));
        }
        // One route with one leg, so the totals of both are the same numbers. The waypoints are
        // the two ends of the path, again longitude first.
        return {{"code", "Ok"},
                {"routes",
                 {{{"geometry", Encode(path)},
                   {"legs",
                    {{{"steps", steps},
                      {"summary", ""},
                      {"weight", duration},
                      {"duration", duration},
                      {"distance", distance}}}},
                   {"weight_name", "duration"},
                   {"weight", duration},
                   {"duration", duration},
                   {"distance", distance}}}},
                {"waypoints",
                 {{{"hint", ""},
                   {"distance", 1.2},
                   {"name", ""},
                   {"location", {path.front().longitude, path.front().latitude}}},
                  {{"hint", ""},
                   {"distance", 0.8},
                   {"name", ""},
                   {"location", {path.back().longitude, path.back().latitude}}}}}};
    }
};

}  // namespace RoutingTest
