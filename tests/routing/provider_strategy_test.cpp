// The provider's choice of source by the point's order and its settings, run
// over an in-memory web transport (the real network paths are in the HTTPS tests).

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "routing/routing_test_support.h"

namespace {

using namespace RoutingTest;
using Transport = Engine::WebRequest;

// No address here is a prefix of another one, so the prefix lookup in the fake transport can tell
// the four endpoints apart. A new endpoint has to keep to that.
constexpr const char* OsrmPrimary = "https://osrm.test/routed-foot/route/v1/foot";
constexpr const char* OsrmSecondary = "https://osrm-demo.test/route/v1/foot";
constexpr const char* MatrixUrl = "https://routes.test/distanceMatrix/v2:computeRouteMatrix";
constexpr const char* RoutesUrl = "https://routes.test/directions/v2:computeRoutes";
// Compared as a whole string: behind the fallback prefix in the diagnostic, and bare as the error
// message once the straight line is forbidden.
constexpr const char* NoKeyText = "Optional Google Routes Android key is not configured.";

// Fixture that answers web requests from a table. A test fills `answers` with URL prefixes and
// canned responses, runs a request, then reads `sent` to see which services were asked and in what
// order. An endpoint missing from the table behaves like a host that refuses the connection, so a
// failing source needs no setup.
class Strategy : public ProviderTest {
protected:
    void SetUp() override {
        // The base creates the provider, so it has to run before the endpoints are overwritten
        // here.
        ProviderTest::SetUp();
        // The fake transport is installed in WebRequest. A request sent by any other HTTP path
        // would reach neither `answers` nor `sent`.
        provider->useAndroidPlatformHttpForOpenStreetMap = false;
        provider->openStreetMapRouteUrl = OsrmPrimary;
        provider->openStreetMapSecondaryRouteUrl = OsrmSecondary;
        provider->googleRouteMatrixUrl = MatrixUrl;
        provider->googleComputeRoutesUrl = RoutesUrl;

        // The points stand 300 m apart: (0, 100) to (0, 400) to (300, 400). Their orders 1, 2 and
        // 3 matter, because the provider treats the first point differently from the later ones.
        start = MakePoint("start", 1, OffsetMeters(Kremlin, 0, 100), "Спасская башня");
        second = MakePoint("second", 2, OffsetMeters(Kremlin, 0, 400), "Благовещенский собор");
        third = MakePoint("third", 3, OffsetMeters(Kremlin, 300, 400), "Башня Сююмбике");
        nlohmann::json points = nlohmann::json::array();
        // The catalogue is built from the same objects that the tests pass as candidates, so ids,
        // orders and coordinates cannot drift apart.
        for (const auto& p : {start, second, third})
            points.push_back({{"id", p->id},
                              {"order", p->order},
                              {"name", p->name},
                              {"geo", {{"latitude", p->geo.latitude}, {"longitude", p->geo.longitude}}}});
        // Only start to second has a segment; third is left without one for the fallback tests.
        // The bend at (20, 250) gives the path three vertices, and 310 m differs from the straight
        // 300 m, so a test can tell catalogue data from a computed line.
        WriteCatalog(
            {{"routes",
              {{{"id", "walk"},
                {"points", points},
                {"segments",
                 {{{"fromPointId", "start"},
                   {"toPointId", "second"},
                   {"encodedPolyline", Encode({start->geo, OffsetMeters(Kremlin, 20, 250), second->geo})},
                   {"distanceMeters", 310.0},
                   {"durationSeconds", 250.0},
                   {"providerName", "Каталог"}}}}}}}});

        // The lambda captures this fixture, so it must not outlive it. The base TearDown replaces
        // the transport while the members still exist.
        Transport::SetTransport(
            [this](const Transport::TransportRequest& r) -> std::optional<Transport::TransportResponse> {
                // Recorded before the lookup, so refused requests count as well.
                sent.push_back(r);
                // The first matching entry wins, in the order the test added them. Entries are not
                // used up, so a repeated request gets the same answer again.
                for (const auto& [prefix, answer] : answers)
                    if (r.url.rfind(prefix, 0) == 0) return answer;
                // Code 0 and this error text reappear word for word in the diagnostics that the
                // tests expect, so a change here has to be made there too.
                Transport::TransportResponse refused;
                refused.result = Transport::Result::ConnectionError;
                refused.code = 0;
                refused.error = "Failed to connect to host: Connection refused";
                return refused;
            });
    }

    // Sets only the code and the body. Any error text seen for such an answer, like the "HTTP/1.1
    // 403 Forbidden" expected below, is therefore not supplied by the test.
    static Transport::TransportResponse Answer(long long code, std::string body) {
        Transport::TransportResponse response;
        response.code = code;
        response.body = std::move(body);
        return response;
    }
    // Keeps the order of sending, which the tests use to check which source was tried after which.
    std::vector<std::string> SentUrls() const {
        std::vector<std::string> urls;
        for (const auto& r : sent) urls.push_back(r.url);
        return urls;
    }
    bool Sent(const std::string& prefix) const {
        for (const auto& r : sent)
            if (r.url.rfind(prefix, 0) == 0) return true;
        return false;
    }

    PointRef start, second, third;
    // A list of pairs rather than a map, because the lookup is by prefix and the order decides
    // between overlapping entries.
    std::vector<std::pair<std::string, Transport::TransportResponse>> answers;
    // Not cleared between requests of one test, so a count or an emptiness check covers all
    // requests made so far.
    std::vector<Transport::TransportRequest> sent;
};

// An origin is given and only the candidates are missing, which is already enough for the refusal.
// The report is there when Start returns, before any frame has run; the extra step checks that no
// second report follows.
TEST_F(Strategy, RequestWithoutCandidatesFailsWithinTheFirstStep) {
    auto report = Start(MakeRequest("walk", Kremlin, {}));
    ASSERT_EQ(report->calls, 1);
    EXPECT_FALSE(report->result->isSuccess);
    EXPECT_EQ(report->result->errorMessage, "Navigation request has no origin or candidates.");
    Engine::Runtime::Step(0.1);
    EXPECT_EQ(report->calls, 1);
}

// The target has order 2, so the path comes from the catalogue segment that begins at the order 1
// point. The origin lies 40 m away from that point.
TEST_F(Strategy, LaterPointGetsItsSegmentInTheFirstStepWithoutNetwork) {
    auto report = Start(MakeRequest("walk", OffsetMeters(start->geo, 40, 0), {second}));
    ASSERT_EQ(report->calls, 1);
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "Каталог");
    EXPECT_EQ(report->route().target.pointId, "second");
    // The catalogue's own 310 m, not 350: the 40 m between the origin and the segment's start are
    // not added. The three polyline points likewise show that the origin is not put in front of
    // the path.
    EXPECT_EQ(report->route().distanceMeters, 310.0f);
    EXPECT_EQ(report->route().durationSeconds, 250.0f);
    EXPECT_EQ(report->route().polylinePoints.size(), 3u);
    EXPECT_EQ(provider->LastDiagnostic(),
              "Precomputed route segment ready: Спасская башня -> Благовещенский собор, origin offset=40m, "
              "path offset=40m.");
    EXPECT_TRUE(sent.empty());
}

// The same reason travels two ways. With the straight line allowed, the request succeeds and the
// reason goes to the diagnostic; with it forbidden, the request fails and the reason becomes the
// error message, without the prefix.
TEST_F(Strategy, LaterPointWithoutSegmentGetsTheStraightLineOrTheReason) {
    const std::string reason = "Static route segment is missing for route 'walk' to point 'third'.";
    auto report = Start(MakeRequest("walk", Kremlin, {third}));
    ASSERT_EQ(report->calls, 1);
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "Direct fallback");
    EXPECT_EQ(report->route().warnings.at(0).message,
              "Маршрут по дороге недоступен. Показываю прямую AR-линию.");
    EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: " + reason);

    provider->allowDirectFallbackWithoutRoutesApi = false;
    report = Start(MakeRequest("walk", Kremlin, {third}));
    ASSERT_EQ(report->calls, 1);
    EXPECT_FALSE(report->result->isSuccess);
    EXPECT_EQ(report->result->errorMessage, reason);
    // Covers both requests above: a later point does not turn to OSRM or Google when its segment
    // is missing.
    EXPECT_TRUE(sent.empty());
}

// The same pair of points is served from the catalogue when the setting is on. Here the origin is
// even closer, 5 m instead of 40 m, yet the request ends in the straight line, so the setting
// alone decides.
TEST_F(Strategy, WithoutPrecomputedSegmentsEveryLaterPointGetsTheStraightLine) {
    provider->preferPrecomputedRouteSegments = false;
    auto report = Start(MakeRequest("walk", OffsetMeters(start->geo, 5, 0), {second}));
    ASSERT_EQ(report->calls, 1);
    EXPECT_EQ(report->route().providerName, "Direct fallback");
    EXPECT_EQ(provider->LastDiagnostic(),
              "Direct route fallback: Static route segment is missing for route 'walk' to point 'second'.");
}

// The two endpoints fail in different ways: the primary answers 503, the secondary is not in the
// table and refuses. That makes it visible that the diagnostic keeps the error of the last
// endpoint and drops the "busy" one.
TEST_F(Strategy, FirstPointWithEveryOsrmEndpointFailingAndNoKeyEndsInTheLastOsrmError) {
    answers.push_back({OsrmPrimary, Answer(503, "busy")});
    // Run rather than Start, since a first point goes through web requests and its report may need
    // several frames.
    auto report = Run(MakeRequest("walk", Kremlin, {start}));
    ASSERT_TRUE(report->result->isSuccess);
    const std::string secondaryError =
        "OpenStreetMap routing failed on OSRM demo HTTPS. Code=0. Error=Failed to connect to host: "
        "Connection refused";
    EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: " + secondaryError);
    EXPECT_EQ(report->route().warnings.at(0).message,
              "OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.");
    ASSERT_EQ(sent.size(), 2u);  // OSRM once per endpoint; Google never without a key
    EXPECT_EQ(sent[0].url.rfind(OsrmPrimary, 0), 0u);
    EXPECT_EQ(sent[1].url.rfind(OsrmSecondary, 0), 0u);
    // The attempt to load the local config leaves its line in the log although no key comes out of
    // it.
    EXPECT_TRUE(log.Contains("Routes local config"));
}

// Both settings have to be off to keep OSRM out. Without the preference alone it would still be
// asked after a Google failure, as a test further down shows.
TEST_F(Strategy, WithoutOsrmAndWithoutKeyTheStraightLineSaysGoogleIsNotSetUp) {
    provider->preferOpenStreetMapRouting = false;
    provider->allowOpenStreetMapFallback = false;
    auto report = Run(MakeRequest("walk", Kremlin, {start}));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(report->route().warnings.at(0).message,
              "Платный Google Routes не настроен. Показываю прямую AR-линию.");
    EXPECT_EQ(provider->LastDiagnostic(), std::string("Direct route fallback: ") + NoKeyText);

    // With the straight line forbidden too, no source is left, and the missing key becomes the
    // error of the request itself.
    provider->allowDirectFallbackWithoutRoutesApi = false;
    report = Run(MakeRequest("walk", Kremlin, {start}));
    EXPECT_EQ(report->result->errorMessage, NoKeyText);
}

// OSRM is asked first and refuses, then Google denies the matrix. Both errors end up in the
// diagnostic in the order they happened, split by " | ", while the user's warning speaks of
// OpenStreetMap only.
TEST_F(Strategy, OsrmErrorAndGoogleDenialAreJoinedAndTheOsrmWarningWins) {
    // An empty address takes the second endpoint out of the run, which leaves a single OSRM
    // request to count.
    provider->openStreetMapSecondaryRouteUrl = "";
    provider->androidApiKey = "test-key-123456";
    answers.push_back({MatrixUrl, Answer(403, R"({"error":{"code":403,"status":"PERMISSION_DENIED"}})")});
    auto report = Run(MakeRequest("walk", Kremlin, {start}));
    const std::string osrm =
        "OpenStreetMap routing failed on OSM-DE walking HTTPS. Code=0. Error=Failed to connect to host: "
        "Connection refused";
    const std::string google =
        "Google computeRouteMatrix failed. Code=403. Error=HTTP/1.1 403 Forbidden. "
        "Body={\"error\":{\"code\":403,\"status\":\"PERMISSION_DENIED\"}}";
    EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: " + osrm + " | " + google);
    EXPECT_EQ(report->route().warnings.at(0).message,
              "OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.");
    // The count also shows that computeRoutes is not asked once the matrix has failed.
    EXPECT_EQ(SentUrls().size(), 2u);  // OSRM once, the matrix, and no second OSRM
}

// Google works in two calls: the matrix measures the candidates, then computeRoutes delivers the
// path to the chosen one.
TEST_F(Strategy, GoogleFirstWhenOsrmIsNotPreferredAndOsrmIsNeverAskedOnItsSuccess) {
    provider->preferOpenStreetMapRouting = false;
    provider->androidApiKey = "test-key-123456";
    answers.push_back(
        {MatrixUrl,
         Answer(
             200,
             R"([{"destinationIndex":0,"status":{},"distanceMeters":140,"duration":"118s","condition":"ROUTE_EXISTS"}])")});
    // The distance is 141 here and 140 in the matrix, so the check below proves that the route
    // takes its length from computeRoutes. The extra pair of braces makes "routes" an array
    // holding one object.
    answers.push_back(
        {RoutesUrl,
         Answer(200, nlohmann::json{{"routes",
                                     {{{"distanceMeters", 141},
                                       {"duration", "119s"},
                                       {"polyline", {{"encodedPolyline", Encode({Kremlin, start->geo})}}}}}}}
                         .dump())});

    auto report = Run(MakeRequest("walk", Kremlin, {start}));
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "Route provider");
    EXPECT_EQ(report->route().distanceMeters, 141.0f);
    EXPECT_FALSE(Sent(OsrmPrimary));
    EXPECT_FALSE(Sent(OsrmSecondary));
    // Only the beginning is compared. The streaming assets directory is an empty scratch one, so
    // the config cannot load, but the key set directly on the provider is enough for Google to be
    // asked.
    EXPECT_EQ(provider->LastDiagnostic().rfind(
                  "Routes local config not loaded from StreamingAssets/Pexor/routes-api.local.json. ", 0),
              0u);

    // Later requests do not read the file again and leave the diagnostic as it was.
    log.Clear();
    const std::string before = provider->LastDiagnostic();
    report = Run(MakeRequest("walk", Kremlin, {start}));
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(provider->LastDiagnostic(), before);
    EXPECT_FALSE(log.Contains("Routes local config"));
}

// The status is 200, so the failure shows only when the body is parsed. It has to count as a
// failed matrix and lead on to OSRM, not end the request. After OSRM succeeds the diagnostic holds
// only its message, with nothing left of the Google error.
TEST_F(Strategy, AMatrixAnswerThatIsNotJsonStillLeavesOsrmToAnswer) {
    provider->preferOpenStreetMapRouting = false;
    provider->androidApiKey = "test-key-123456";
    answers.push_back({MatrixUrl, Answer(200, "<html><body>Sign in to the Wi-Fi</body></html>")});
    answers.push_back({OsrmPrimary, Answer(200, OsrmAnswer::Route({Kremlin, start->geo}, 105, 84).dump())});

    auto report = Run(MakeRequest("walk", Kremlin, {start}));
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "OpenStreetMap OSRM walking");
    EXPECT_EQ(provider->LastDiagnostic(), "OpenStreetMap OSRM route ready. Distance=105m.");
}

// The matrix gives start 140 m and 118 s at index 0, and other 60 m and 50 s at index 1, so other
// is chosen. The computeRoutes answer has no polyline and cannot become a route, and OSRM is then
// asked for a path to other alone.
TEST_F(Strategy, ComputeRoutesFailureSendsOsrmToTheMatrixChoice) {
    provider->preferOpenStreetMapRouting = false;
    provider->androidApiKey = "test-key-123456";
    provider->openStreetMapSecondaryRouteUrl = "";
    // Order 1 as well, so both candidates count as first points and take the network path instead
    // of the catalogue.
    auto other = MakePoint("other", 1, OffsetMeters(Kremlin, -60, 0));
    answers.push_back(
        {MatrixUrl,
         Answer(200,
                R"([{"destinationIndex":0,"distanceMeters":140,"duration":"118s","condition":"ROUTE_EXISTS"},
                                                  {"destinationIndex":1,"distanceMeters":60,"duration":"50s","condition":"ROUTE_EXISTS"}])")});
    answers.push_back(
        {RoutesUrl, Answer(200, R"({"routes":[{"distanceMeters":61,"duration":"50s"}]})")});  // no polyline
    auto report = Run(MakeRequest("walk", Kremlin, {start, other}));
    const auto urls = SentUrls();
    // The matrix, computeRoutes and one OSRM request, in that order. OSRM has no entry in the
    // table and refuses, which leaves the straight line.
    ASSERT_EQ(urls.size(), 3u);
    // Longitude comes before latitude, as OSRM expects, and the origin before the destination.
    EXPECT_EQ(urls[2],
              std::string(OsrmPrimary) + "/" +
                  GoogleRoutesDirectProvider::FormatLonLat(Kremlin.longitude, Kremlin.latitude) + ";" +
                  GoogleRoutesDirectProvider::FormatLonLat(other->geo.longitude, other->geo.latitude) +
                  "?overview=full&geometries=polyline&steps=true&alternatives=false");
    // The straight line still leads to the first candidate.
    EXPECT_EQ(report->route().target.pointId, "start");
    // Searched for together with its separator, which proves that the conversion error was
    // appended to an earlier part instead of replacing it.
    EXPECT_NE(provider->LastDiagnostic().find(" | Failed to convert Google route response."),
              std::string::npos);
}

// Stop has to drop the pending request at once: the count falls to zero with no frame in between.
// The run afterwards gives a late callback the chance to show itself.
TEST_F(Strategy, StoppedByTheCallerItNeverReportsAndReleasesItsRequest) {
    // Replaces the table transport of SetUp, so `sent` stays empty here and the number of requests
    // in flight is checked instead.
    Transport::SetTransport(
        [&](const Transport::TransportRequest&) -> std::optional<Transport::TransportResponse> {
            return std::nullopt;  // never answers
        });
    auto report = Start(MakeRequest("walk", Kremlin, {start}));
    Engine::Runtime::Step(1.0 / 30);
    EXPECT_EQ(Transport::InFlightCount(), 1u);
    handle.Stop();
    EXPECT_EQ(Transport::InFlightCount(), 0u);
    Engine::Runtime::Run(1.0);
    EXPECT_EQ(report->calls, 0);
}

// The routine belongs to another component, so destroying the provider does not take away the
// component that runs it. The routine itself has to end without calling back.
TEST_F(Strategy, ADestroyedProviderNeverReports) {
    Transport::SetTransport(
        [&](const Transport::TransportRequest&) -> std::optional<Transport::TransportResponse> {
            return std::nullopt;
        });
    // Run by another component, as the session runs it.
    auto* session = Engine::GameObject::Create("Controller")->AddComponent<GoogleRoutesDirectProvider>();
    // Shared with the callback, which may live as long as the routine does.
    auto report = std::make_shared<Report>();
    session->StartRoutine(provider->GetNearestRoute(MakeRequest("walk", Kremlin, {start}),
                                                    [report](const NavigationRouteResult& r) {
                                                        ++report->calls;
                                                        report->result = r;
                                                    }));
    // One frame first, so the provider is destroyed in the middle of the request and not before
    // it.
    Engine::Runtime::Step(1.0 / 30);
    // The fixture's pointer dangles from here on and must not be used; TearDown does not touch it.
    Engine::Object::Destroy(provider);
    Engine::Runtime::Step(1.0 / 30);
    Transport::SetTransport({});
    // Longer than the OSRM timeout of 3 set in the base fixture.
    Engine::Runtime::Run(5.0);
    EXPECT_EQ(report->calls, 0);
}

}  // namespace
