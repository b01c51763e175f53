/*
 * Runs the route command inside the test process and checks its exit status, standard output and
 * log. The fixture points process-wide settings at a scratch directory before a test and clears
 * them afterwards, and its Run helper captures both streams. The tests follow the ways a route can
 * be found: an answer from a local HTTPS server, a straight line after refused connections, and a
 * stored segment that needs no request. The last test covers arguments and ids that are refused.
 */
#include "app/route_command.h"

#include <gtest/gtest.h>

#include "support/app/command_run.h"

#include "support/free_loopback_port.h"
#include "support/scratch_dir.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/app_info.h"
#include "engine/io/app_paths.h"
#include "engine/io/resources.h"
#include "engine/io/web_request.h"
#include "src/catalog/polyline_encoder.h"
#include "support/loopback_http_server.h"
#include "support/test_tls.h"

namespace {

using Pexor::Tests::LoopbackHttpServer;
using Pexor::Tests::TestCertificates;

// The first point of the packaged 20-minute route and a position 150 m or so from it.
constexpr const char* From = "55.7975,49.1070";

using Pexor::Tests::FreeLoopbackPort;

struct RouteCommand : ::testing::Test {
    Pexor::Tests::ScratchDir scratch{"pexor-route-command"};
    void SetUp() override {
        // Nothing of the developer's own set-up: no key, no extra authority, no local configuration.
        for (const char* name : {"PEXOR_ROUTES_API_KEY_ANDROID", "PEXOR_ROUTES_ANDROID_PACKAGE",
                                 "PEXOR_ROUTES_ANDROID_CERT_SHA1", "PEXOR_EXTRA_CA_FILE"})
            Engine::AppInfo::SetEnvironmentOverride(name, std::nullopt);
        streaming = scratch.path();
        // The environment variable and the static root name the same scratch directory, so either
        // way of looking it up ends there.
        setenv("PEXOR_STREAMING_ASSETS_DIR", streaming.c_str(), 1);
        Engine::AppPaths::SetStreamingAssetsRoot(streaming);
    }
    // These settings belong to the process, not to the fixture, so a value left behind would reach
    // the next test. The resource root and the extra CA file are cleared too, though SetUp calls
    // neither setter.
    void TearDown() override {
        unsetenv("PEXOR_STREAMING_ASSETS_DIR");
        Engine::AppPaths::SetStreamingAssetsRoot({});
        Engine::Resources::SetRoot({});
        Engine::WebRequest::SetExtraCaFile("");
    }
    // A null out or err means that the caller does not need that stream; otherwise the string is
    // overwritten, so one variable can serve several runs.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        auto r = Pexor::Tests::RunCaptured(Pexor::App::RunRouteCommand, args);
        if (out) *out = r.out;
        if (err) *err = r.err;
        return r.rc;
    }
    std::filesystem::path streaming;
};

bool Has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST_F(RouteCommand, PrintsTheOsrmRouteFromTheGivenService) {
    TestCertificates certs;
    LoopbackHttpServer server(certs);
    // The path starts at From and ends at the position the request must name as its goal. The
    // server sends it encoded, so the "points: 3" line expected below shows that the geometry was
    // decoded.
    const std::vector<Pexor::Data::GeoPoint> path = {
        {55.7975, 49.107, 0}, {55.7968, 49.1078, 0}, {55.79648, 49.10821, 0}};
    const std::string geometry = Pexor::Features::Navigation::PolylineEncoder::Encode(path).value();
    // The pattern takes whatever coordinates follow the profile, so a wrong pair still gets an
    // answer and is caught by the path checks at the end.
    server.Get(R"(/route/v1/foot/(.+))", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(nlohmann::json{{"code", "Ok"},
                                       {"routes",
                                        {{{"geometry", geometry},
                                          {"distance", 181.6},
                                          {"duration", 145.2},
                                          {"legs", {{{"steps", nlohmann::json::array()}}}}}}}}
                            .dump(),
                        "application/json");
    });
    std::string out, err;
    ASSERT_EQ(Run({"--route", "kazan-20-kremlin", "--point", "spasskaya_tower", "--from", From, "--osrm-url",
                   server.Url("/route/v1/foot"), "--ca-file", certs.caFile()},
                  &out, &err),
              0)
        << err;
    // Figures are rounded to whole units: 181.6 gives 182 m and 145.2 gives 145 s.
    EXPECT_EQ(out,
              "provider: OpenStreetMap OSRM walking\n"
              "distance: 182 m\n"
              "duration: 145 s\n"
              "points: 3\n"
              "diagnostic: OpenStreetMap OSRM route ready via Android platform HTTP OSM-DE walking HTTPS. "
              "Distance=182m.\n");
    // OSRM takes longitude before latitude, so --from 55.7975,49.1070 appears as 49.107,55.7975,
    // and the goal follows the semicolon.
    EXPECT_TRUE(Has(err, "[Pexor API] Request Android platform HTTP OSM-DE walking HTTPS: GET " +
                             server.Url("/route/v1/foot/49.107,55.7975;49.10821,55.79648")))
        << err;
    // Stops the test unless there was exactly one request. That keeps the index below in range and
    // shows that a good first answer is not followed by a try of the second transport.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/route/v1/foot/49.107,55.7975;49.10821,55.79648");
}

TEST_F(RouteCommand, WithoutAReachableServiceItEndsInTheStraightLineSoon) {
    // The port is a free one, so nothing is expected to listen there and the connection is refused
    // instead of waiting for a time-out.
    const std::string url = "https://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/route/v1/foot";
    std::string out, err;
    // A steady clock, so that a change of the system time cannot disturb the ten-second limit.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(
        Run({"--route", "kazan-20-kremlin", "--point", "spasskaya_tower", "--from", From, "--osrm-url", url},
            &out, &err),
        0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 10.0);
    EXPECT_TRUE(Has(out, "provider: Direct fallback\n")) << out;
    // The straight line has just its two ends.
    EXPECT_TRUE(Has(out, "points: 2\n")) << out;
    EXPECT_TRUE(Has(out, "warning: OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.\n")) << out;
    EXPECT_TRUE(Has(out,
                    "diagnostic: Direct route fallback: OpenStreetMap routing failed on OSM-DE walking "
                    "HTTPS. Code=0. Error="))
        << out;
    // Both transports were tried and logged before the straight line.
    const auto android = err.find(
        "[Pexor API] Response Android platform HTTP OSM-DE walking HTTPS: Code=0 Result=ConnectionError");
    const auto engine = err.find(
        "[Pexor API] Response OpenStreetMap OSRM route OSM-DE walking HTTPS: Code=0 Result=ConnectionError");
    const auto fallback =
        err.find("[Pexor] Direct route fallback: OpenStreetMap routing failed on OSM-DE walking HTTPS.");
    // npos is the largest size_t, so without these checks a missing fallback line would still pass
    // engine < fallback.
    ASSERT_NE(android, std::string::npos) << err;
    ASSERT_NE(engine, std::string::npos) << err;
    ASSERT_NE(fallback, std::string::npos) << err;
    EXPECT_LT(android, engine);
    EXPECT_LT(engine, fallback);
}

// The goal is the second point of the route and --from is the position of the first, so the way
// between them can come from the catalogue.
TEST_F(RouteCommand, ALaterPointTakesItsCatalogueSegmentWithoutNetwork) {
    std::string out, err;
    ASSERT_EQ(Run({"--route", "kazan-20-kremlin", "--point", "blagoveshensky_cathedral", "--from",
                   "55.79648,49.10821", "--osrm-url", Pexor::Tests::RefusedOsrmUrl},
                  &out, &err),
              0);
    EXPECT_TRUE(Has(out, "provider: Precomputed route\n")) << out;
    EXPECT_TRUE(Has(out, "distance: 464 m\n")) << out;
    EXPECT_TRUE(Has(out, "diagnostic: Precomputed route segment ready: ")) << out;
    // Requests are logged with this tag, as the online test shows, so its absence means that none
    // was made.
    EXPECT_FALSE(Has(err, "[Pexor API]")) << err;
}

// Status 2 marks arguments that cannot be used as given, such as a missing --from or a latitude of
// 95, beyond the limit of 90. Status 1 marks well-formed arguments whose route or point id is not
// in the catalogue.
TEST_F(RouteCommand, BadArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 2, "are required"},
        {{"--route", "kazan-20-kremlin", "--point", "spasskaya_tower"}, 2, "are required"},
        {{"--route", "kazan-20-kremlin", "--point", "spasskaya_tower", "--from", "95,49"}, 2, "LAT,LON"},
        {{"--route", "kazan-20-kremlin", "--point", "spasskaya_tower", "--from", From, "--bogus", "1"},
         2,
         "unknown option"},
        {{"--route", "kazan-20-kremlin", "--point", "spasskaya_tower", "--from", From, "--ca-file",
          "/no/such/file"},
         2,
         "--ca-file"},
        {{"--route", "no-such-route", "--point", "spasskaya_tower", "--from", From},
         1,
         "no route 'no-such-route'"},
        {{"--route", "kazan-20-kremlin", "--point", "nowhere", "--from", From}, 1, "has no point 'nowhere'"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(Run(c.args, &out, &err), c.rc) << err;
        EXPECT_TRUE(Has(err, c.message)) << err;
        // The reason goes to standard error alone, so a reader of standard output never gets part
        // of a route.
        EXPECT_EQ(out, "");
    }
}

}  // namespace
