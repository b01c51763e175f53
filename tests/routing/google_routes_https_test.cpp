// Google Routes against a real HTTPS server on 127.0.0.1 that speaks
// computeRouteMatrix and computeRoutes as the public API does.

#include <gtest/gtest.h>

#include "routing/routing_test_support.h"
#include "src/catalog/pexor_text.h"
#include "support/loopback_http_server.h"
#include "support/test_tls.h"

namespace {

using namespace RoutingTest;
using Pexor::Tests::LoopbackHttpServer;
using Pexor::Tests::TestCertificates;

// The paths serve three ends at once: the handlers are registered on them, the provider's URLs are
// built from them, and Sent looks requests up by them.
constexpr const char* MatrixPath = "/distanceMatrix/v2:computeRouteMatrix";
constexpr const char* RoutesPath = "/directions/v2:computeRoutes";
constexpr const char* TestKey = "AIzaSyTEST-key-0123456789abcdefghij";
// The certificate digest is configured in lower case with colons, but must be sent in upper case
// without them. Both spellings are kept so that the leak check can search for either.
constexpr const char* TestCert = "ab:cd:ef:01:23:45:67:89:ab:cd:ef:01:23:45:67:89:ab:cd:ef:01";
constexpr const char* TestCertHeader = "ABCDEF0123456789ABCDEF0123456789ABCDEF01";

// What a handler sends back. The default is status 200 with an empty body, which the provider must
// treat as a bad answer and not as a success.
struct Answer {
    int status = 200;
    std::string body;
};

// Runs the provider against a local TLS server whose two Google answers are plain members. A test
// changes a member or one of the provider's URLs, calls Ask and then inspects the report, the
// recorded requests and the log.
class GoogleRoutesHttps : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        // The server's certificate is issued by the test's own authority, so without this the TLS
        // handshake would fail before any request arrived.
        Engine::WebRequest::SetExtraCaFile(certs.caFile());
        // Google first; OSRM only where a test asks for it.
        provider->preferOpenStreetMapRouting = false;
        provider->allowOpenStreetMapFallback = false;
        provider->useAndroidPlatformHttpForOpenStreetMap = false;
        // OSRM points at the same server, so the total request count also reveals a call to it
        // that a test didn't expect.
        provider->openStreetMapRouteUrl = server.Url("/route/v1/foot");
        provider->googleRouteMatrixUrl = server.Url(MatrixPath);
        provider->googleComputeRoutesUrl = server.Url(RoutesPath);
        // Overrides supply the key and digest, so these tests don't depend on the environment of
        // the machine that runs them.
        Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_API_KEY_ANDROID", TestKey);
        Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_ANDROID_CERT_SHA1", TestCert);

        spasskaya = MakePoint("spasskaya_tower", 1, {55.79648, 49.10821, 0}, "Спасская башня");
        annunciation =
            MakePoint("blagoveshensky_cathedral", 1, {55.799839, 49.106049, 0}, "Благовещенский собор");
        // Three points ending at the cathedral, the destination the good matrix answer leads to.
        // Both the route and its single step encode this path.
        path = {Kremlin, OffsetMeters(Kremlin, 30, 40), annunciation->geo};

        // The elements are out of candidate order, and the second omits destinationIndex, as the
        // API's JSON does for zero. It must therefore be read as candidate 0 with 350 s, which
        // leaves candidate 1 with 150 s as the quickest.
        matrix.body =
            R"([{"originIndex":0,"destinationIndex":1,"status":{},"distanceMeters":180,"duration":"150s","condition":"ROUTE_EXISTS"},)"
            R"({"status":{},"distanceMeters":420,"duration":"350s","condition":"ROUTE_EXISTS"}])";
        // Distance and time differ slightly from the matrix values, 185 m and 152 s against 180 m
        // and 150 s, so a test can tell which answer a number came from. No warnings are included,
        // which makes the provider add its own.
        routes.body =
            nlohmann::json{{"routes",
                            {{{"distanceMeters", 185},
                              {"duration", "152s"},
                              {"polyline", {{"encodedPolyline", Encode(path)}}},
                              {"legs",
                               {{{"steps",
                                  {{{"distanceMeters", 185},
                                    {"staticDuration", "152s"},
                                    {"polyline", {{"encodedPolyline", Encode(path)}}},
                                    {"navigationInstruction",
                                     {{"maneuver", "DEPART"}, {"instructions", "Идите на север"}}}}}}}}}}}}}
                .dump();
        // The handlers read the members when a request arrives, not when they are registered, so a
        // test can replace an answer after SetUp.
        server.Post(MatrixPath,
                    [this](const httplib::Request&, httplib::Response& res) { Reply(matrix, res); });
        server.Post(RoutesPath,
                    [this](const httplib::Request&, httplib::Response& res) { Reply(routes, res); });
        // The pattern accepts any coordinates and the answer is the same for all of them, 300 m
        // and 240 s. A test that cares about the destination must look at the recorded path.
        server.Get(R"(/route/v1/foot/(.+))", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(OsrmAnswer::Route({Kremlin, spasskaya->geo}, 300, 240).dump(),
                            "application/json");
        });
    }
    void TearDown() override {
        // The handlers capture this fixture, so the server stops before the rest is taken down.
        // One test has already stopped it by then, so Stop has to bear a second call.
        server.Stop();
        ProviderTest::TearDown();
    }
    // A 307 gets a Location header and no body, because the redirect case needs a target the
    // client could follow. Every other status sends the body as JSON, even when its text is not
    // valid JSON.
    static void Reply(const Answer& answer, httplib::Response& res) {
        res.status = answer.status;
        if (answer.status == 307) {
            res.set_header("Location", "/elsewhere");
            return;
        }
        res.set_content(answer.body, "application/json; charset=UTF-8");
    }
    // The order of the candidates fixes the matrix indices: 0 is the tower and 1 is the cathedral.
    std::shared_ptr<Report> Ask() {
        return Run(MakeRequest("kazan-20-kremlin", Kremlin, {spasskaya, annunciation}));
    }
    // Matches the path exactly and keeps the order of the server's record, so the first entry is
    // the earliest request to that path.
    std::vector<Pexor::Tests::RecordedRequest> Sent(const std::string& path) const {
        std::vector<Pexor::Tests::RecordedRequest> found;
        for (auto& r : server.Requests())
            if (r.path == path) found.push_back(r);
        return found;
    }
    // Searches the log, the last diagnostic, the error message and the route warnings for the key
    // and both spellings of the digest. It finds whole values only; pieces left by a cut are
    // covered by the test that puts the key across one.
    void ExpectNoSecretOutside(const Report& report) {
        for (const std::string& secret :
             {std::string(TestKey), std::string(TestCertHeader), std::string(TestCert)}) {
            EXPECT_FALSE(log.Contains(secret)) << log.Joined();
            EXPECT_EQ(provider->LastDiagnostic().find(secret), std::string::npos);
            // A report may lack a result, and a failed result has no route, so each level is
            // tested before it is read.
            if (report.result) {
                EXPECT_EQ(report.result->errorMessage.find(secret), std::string::npos);
                if (report.result->route) {
                    for (const auto& w : report.result->route->warnings) {
                        EXPECT_EQ(w.message.find(secret), std::string::npos);
                    }
                }
            }
        }
    }

    // Declared before the server, whose initializer uses it. Members are built in declaration
    // order, so swapping the two would hand the server an unbuilt object.
    TestCertificates certs;
    LoopbackHttpServer server{certs};
    Answer matrix, routes;
    PointRef spasskaya, annunciation;
    std::vector<GeoPoint> path;
};

// Follows one good run from end to end: the matrix picks the cathedral, and computeRoutes is then
// asked for that candidate alone.
TEST_F(GoogleRoutesHttps, TheQuickestCandidateIsRoutedWithTheApiHeadersAndBodies) {
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess) << report->result->errorMessage;
    const auto& route = report->route();
    EXPECT_EQ(route.providerName, "Route provider");
    EXPECT_EQ(route.target.pointId, "blagoveshensky_cathedral");
    // The route carries the computeRoutes figures while its target keeps those of the matrix, so
    // the two pairs differ on purpose.
    EXPECT_EQ(route.distanceMeters, 185.0f);
    EXPECT_EQ(route.durationSeconds, 152.0f);
    EXPECT_EQ(route.target.distanceMeters, 180.0f);
    EXPECT_EQ(route.target.durationSeconds, 150.0f);
    EXPECT_EQ(route.polylinePoints.size(), 3u);
    ASSERT_EQ(route.steps.size(), 1u);
    EXPECT_EQ(route.steps[0].instruction, "Идите на север");
    ASSERT_EQ(route.warnings.size(), 1u);  // the service sent none: the walking warning
    EXPECT_EQ(route.warnings[0].message, Pexor::Data::PexorText::T("nav.walkingWarning"));

    const auto matrixRequests = Sent(MatrixPath);
    const auto routesRequests = Sent(RoutesPath);
    ASSERT_EQ(matrixRequests.size(), 1u);
    ASSERT_EQ(routesRequests.size(), 1u);
    EXPECT_EQ(server.RequestCount(), 2u);  // OSRM never asked
    for (const auto& r : {matrixRequests[0], routesRequests[0]}) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("X-Goog-Api-Key"), TestKey);
        EXPECT_EQ(r.Header("X-Android-Package"), "com.pexor.kazan");
        EXPECT_EQ(r.Header("X-Android-Cert"), TestCertHeader);
        EXPECT_FALSE(r.HasHeader("X-Ios-Bundle-Identifier"));
        // The query must be empty because the key travels in a header; in a URL it would also end
        // up wherever URLs are logged.
        EXPECT_EQ(r.query, "");
    }
    // The API returns only the fields named in this mask, so a field the provider reads but
    // doesn't list here would be absent from real answers.
    EXPECT_EQ(matrixRequests[0].Header("X-Goog-FieldMask"),
              "originIndex,destinationIndex,condition,distanceMeters,duration,status");
    EXPECT_EQ(
        routesRequests[0].Header("X-Goog-FieldMask"),
        "routes.distanceMeters,routes.duration,routes.polyline.encodedPolyline,routes.warnings,"
        "routes.legs.steps.distanceMeters,routes.legs.steps.staticDuration,"
        "routes.legs.steps.polyline.encodedPolyline,routes.legs.steps.navigationInstruction.instructions,"
        "routes.legs.steps.navigationInstruction.maneuver");
    // Compared as text, so the field order and the number format count too: 55.7988 must not
    // become 55.798800. The matrix request wraps each place in a waypoint object, whereas the
    // route request below puts the location directly under origin and destination.
    EXPECT_EQ(
        matrixRequests[0].body,
        R"({"origins":[{"waypoint":{"location":{"latLng":{"latitude":55.7988,"longitude":49.1056}}}}],)"
        R"("destinations":[{"waypoint":{"location":{"latLng":{"latitude":55.79648,"longitude":49.10821}}}},)"
        R"({"waypoint":{"location":{"latLng":{"latitude":55.799839,"longitude":49.106049}}}}],)"
        R"("travelMode":"WALK","languageCode":"ru-RU","units":"METRIC"})");
    EXPECT_EQ(
        routesRequests[0].body,
        R"({"origin":{"location":{"latLng":{"latitude":55.7988,"longitude":49.1056}}},)"
        R"("destination":{"location":{"latLng":{"latitude":55.799839,"longitude":49.106049}}},)"
        R"("travelMode":"WALK","languageCode":"ru-RU","units":"METRIC","polylineQuality":"HIGH_QUALITY",)"
        R"("polylineEncoding":"ENCODED_POLYLINE","computeAlternativeRoutes":false})");

    // The Google path leaves only the local configuration's line.
    EXPECT_EQ(provider->LastDiagnostic().rfind("Routes local config not loaded", 0), 0u);
    // Request bodies are logged but the key is not in them; it is sent as a header, and the leak
    // check at the end confirms that headers stay out of the log.
    EXPECT_TRUE(log.Contains("[Pexor API] Request Google computeRouteMatrix: POST " + server.Url(MatrixPath) +
                             " Body={\"origins\""));
    EXPECT_TRUE(log.Contains(
        "[Pexor API] Response Google computeRoutes: Code=200 Result=Success Error=- Body={\"routes\""));
    ExpectNoSecretOutside(*report);
}

// Masking has to work on what the server sends as well, since an error body can repeat the
// request's headers.
TEST_F(GoogleRoutesHttps, AnEchoedKeyIsMaskedInTheLogAndTheReasons) {
    // A server that sends the key and the digest back in its error body.
    server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 403;
        res.set_content(
            "{\"error\":{\"code\":403,\"message\":\"Requests from this Android client application " +
                req.get_header_value("X-Android-Cert") + " are blocked for key " +
                req.get_header_value("X-Goog-Api-Key") + ".\",\"status\":\"PERMISSION_DENIED\"}}",
            "application/json");
    });
    // Only the matrix call is redirected to the echo. Its failure ends the Google attempt, so the
    // reason comes from this one answer.
    provider->googleRouteMatrixUrl = server.Url("/echo");
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().warnings.at(0).message,
              "Google Routes API: доступ запрещён, проверь key/package/SHA-1. Показываю прямую AR-линию.");
    // The body appears uncut, which shows that masking comes before the 200-character limit. With
    // the 40-character digest and the 35-character key it has 207 characters, but with two
    // 10-character masks it has 152.
    EXPECT_EQ(
        provider->LastDiagnostic(),
        "Direct route fallback: Google computeRouteMatrix failed. Code=403. Error=HTTP/1.1 403 Forbidden. "
        "Body={\"error\":{\"code\":403,\"message\":\"Requests from this Android client application "
        "<redacted> "
        "are blocked for key <redacted>.\",\"status\":\"PERMISSION_DENIED\"}}");
    EXPECT_TRUE(log.Contains("application <redacted> are blocked for key <redacted>."));
    ExpectNoSecretOutside(*report);
}

// If the text were cut before masking, the rest of a split key would no longer match the whole key
// and would stay readable.
TEST_F(GoogleRoutesHttps, AKeyEchoedAcrossACutLeavesNoPartOfItAnywhere) {
    // The key across the 200 characters of a reason and across the 900 of a log preview.
    server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        const std::string key = req.get_header_value("X-Goog-Api-Key");
        res.status = 403;
        // The 35-character key starts at position 190 and again at 880. Cutting first would leave
        // 10 of its characters before the limit of 200 and 20 before the limit of 900.
        res.set_content(std::string(190, 'x') + key + std::string(880 - 190 - key.size(), 'x') + key +
                            std::string(200, 'y'),
                        "text/plain");
    });
    provider->googleRouteMatrixUrl = server.Url("/echo");
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    // Proves that the response really was logged; otherwise the searches below would pass on a log
    // that lacks it.
    EXPECT_TRUE(
        log.Contains("[Pexor API] Response Google computeRouteMatrix: Code=403 Result=ProtocolError"));
    const std::string key = TestKey;
    // Slides an 8-character window over the key, 28 positions in all. The 10 or 20 characters a
    // wrong cut would leave contain at least one full window.
    for (std::size_t at = 0; at + 8 <= key.size(); ++at) {
        const std::string part = key.substr(at, 8);
        EXPECT_FALSE(log.Contains(part)) << part << "\n" << log.Joined();
        EXPECT_EQ(provider->LastDiagnostic().find(part), std::string::npos) << part;
    }
    ExpectNoSecretOutside(*report);
}

// Each case runs twice, first with the straight line allowed and then without it, because the same
// fault is reported through the diagnostic in one run and through the error message in the other.
TEST_F(GoogleRoutesHttps, EdgeAnswersEndInTheirOwnReasons) {
    // Tags are removed before the text is shortened: "Error 502 " takes 10 characters, so 190 of
    // the 400 x's fit within the limit of 200 before the dots.
    const std::string longPage =
        "<html><body><h1>Error 502</h1><p>" + std::string(400, 'x') + "</p></body></html>";
    struct Case {
        const char* what;
        std::optional<Answer> matrix;  // none: the good answer
        std::optional<Answer> routes;
        std::string reason;   // behind "Direct route fallback: "
        std::string failure;  // reported with the straight line off
    };
    // An answer that is valid but holds no route leaves the fallback reason blank, while a broken
    // one names its fault. In the unusable matrix, one element has no route and the other says
    // ROUTE_EXISTS but carries status code 5. The wrapper case would become valid JSON once set
    // inside an object with an elements field, so the raw text itself must be checked.
    const std::vector<Case> cases = {
        {"matrix with an empty text",
         Answer{200, ""},
         {},
         "Google Route Matrix response is empty.",
         "Google Route Matrix response is empty."},
        {"matrix without elements", Answer{200, "[]"}, {}, "", "Google Route Matrix returned no routes."},
        {"matrix without a usable element",
         Answer{
             200,
             R"([{"destinationIndex":0,"condition":"ROUTE_NOT_FOUND"},{"destinationIndex":1,"status":{"code":5,"message":"NOT_FOUND"},"condition":"ROUTE_EXISTS"}])"},
         {},
         "No Google walking route exists for this point.",
         "No valid walking route found for any POI."},
        {"matrix that is not JSON",
         Answer{200, "[{\"destinationIndex\":0,"},
         {},
         "Google Route Matrix response is not valid JSON.",
         "Google Route Matrix response is not valid JSON."},
        {"matrix that is JSON only inside the reader's wrapper",
         Answer{200, R"([], "elements": [{"destinationIndex":0,"condition":"ROUTE_EXISTS"}])"},
         {},
         "Google Route Matrix response is not valid JSON.",
         "Google Route Matrix response is not valid JSON."},
        {"matrix error page",
         Answer{502, longPage},
         {},
         "Google computeRouteMatrix failed. Code=502. Error=HTTP/1.1 502 Bad Gateway. Body=Error 502 " +
             std::string(190, 'x') + "...",
         "Google computeRouteMatrix failed. Code=502. Error=HTTP/1.1 502 Bad Gateway. Body=Error 502 " +
             std::string(190, 'x') + "..."},
        {"matrix redirected",
         Answer{307, ""},
         {},
         "Google computeRouteMatrix failed. Code=307. Error=Redirect limit exceeded. Body=",
         "Google computeRouteMatrix failed. Code=307. Error=Redirect limit exceeded. Body="},
        {"routes without a route", {}, Answer{200, "{}"}, "", "Google Routes returned no route."},
        {"routes with an empty text", {}, Answer{200, ""}, "", "Google Routes returned no route."},
        {"route without a polyline",
         {},
         Answer{200, R"({"routes":[{"distanceMeters":185,"duration":"152s"}]})"},
         "Failed to convert Google route response.",
         "Failed to convert Google route response."},
        {"routes that are not JSON",
         {},
         Answer{200, R"({"routes":[{"distanceMeters")"},
         "Google Routes response is not valid JSON.",
         "Google Routes response is not valid JSON."},
        {"routes failing",
         {},
         Answer{500, R"({"error":{"code":500,"message":"Internal error encountered.","status":"INTERNAL"}})"},
         "Google computeRoutes failed. Code=500. Error=HTTP/1.1 500 Internal Server Error. "
         "Body={\"error\":{\"code\":500,"
         "\"message\":\"Internal error encountered.\",\"status\":\"INTERNAL\"}}",
         "Google computeRoutes failed. Code=500. Error=HTTP/1.1 500 Internal Server Error. "
         "Body={\"error\":{\"code\":500,"
         "\"message\":\"Internal error encountered.\",\"status\":\"INTERNAL\"}}"},
    };
    // The loop overwrites both members, so the good answers are copied first; a case that sets
    // only one of them gets the other from here.
    const Answer goodMatrix = matrix, goodRoutes = routes;
    for (const auto& c : cases) {
        matrix = c.matrix.value_or(goodMatrix);
        routes = c.routes.value_or(goodRoutes);
        // Set on every turn because the second half of the previous case switched it off.
        provider->allowDirectFallbackWithoutRoutesApi = true;
        auto report = Ask();
        ASSERT_TRUE(report->result->isSuccess) << c.what;
        EXPECT_EQ(provider->LastDiagnostic(), c.reason.empty()
                                                  ? std::string("Direct route fallback: no reason supplied.")
                                                  : "Direct route fallback: " + c.reason)
            << c.what;
        provider->allowDirectFallbackWithoutRoutesApi = false;
        // Asks again with the same answers, so the only difference from the first run is that no
        // straight line can hide the failure.
        report = Ask();
        ASSERT_FALSE(report->result->isSuccess) << c.what;
        EXPECT_EQ(report->result->errorMessage, c.failure) << c.what;
        ExpectNoSecretOutside(*report);
    }
}

// The matrix succeeds and only computeRoutes fails, so the choice already made is kept and OSRM
// gets a single request, for the cathedral.
TEST_F(GoogleRoutesHttps, WhenGoogleFailsOsrmIsAskedOnceForTheMatrixChoice) {
    provider->allowOpenStreetMapFallback = true;
    routes = {200, "not json at all"};
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "OpenStreetMap OSRM walking");
    // The diagnostic describes the OSRM success and no longer mentions the Google failure before
    // it.
    EXPECT_EQ(provider->LastDiagnostic(), "OpenStreetMap OSRM route ready. Distance=300m.");
    const auto requests = server.Requests();
    // One matrix request, one route request and one OSRM request, in that order.
    ASSERT_EQ(requests.size(), 3u);
    // OSRM takes longitude before latitude, the reverse of the GeoPoint order, and separates the
    // two places with a semicolon.
    EXPECT_EQ(requests[2].path,
              "/route/v1/foot/" +
                  GoogleRoutesDirectProvider::FormatLonLat(Kremlin.longitude, Kremlin.latitude) + ";" +
                  GoogleRoutesDirectProvider::FormatLonLat(annunciation->geo.longitude,
                                                           annunciation->geo.latitude));
    ExpectNoSecretOutside(*report);
}

// With the server stopped, the connection fails before any HTTP status exists, hence Code=0 and
// the network warning.
TEST_F(GoogleRoutesHttps, AnUnreachableApiIsANetworkFailure) {
    server.Stop();
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    // Only the start is compared, because the text after the address is left open.
    EXPECT_EQ(provider->LastDiagnostic().rfind("Direct route fallback: Google computeRouteMatrix failed. "
                                               "Code=0. Error=Failed to connect to 127.0.0.1",
                                               0),
              0u)
        << provider->LastDiagnostic();
    EXPECT_EQ(report->route().warnings.at(0).message,
              "Маршрут по дороге недоступен из-за сети/таймаута. Показываю прямую AR-линию.");
}

// A key made of spaces counts as not configured. Since OSRM is off as well, no request leaves at
// all and the straight line carries the missing-key warning.
TEST_F(GoogleRoutesHttps, WithoutAKeyGoogleIsNeverAsked) {
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_API_KEY_ANDROID", "   ");
    auto report = Ask();
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(report->route().warnings.at(0).message,
              "Платный Google Routes не настроен. Показываю прямую AR-линию.");
}

TEST_F(GoogleRoutesHttps, TheKeyGoesOnlyToAnHttpsUrl) {
    // Host, port and path stay the same and only the scheme changes, so the refusal can only come
    // from the scheme.
    provider->googleRouteMatrixUrl = "http://127.0.0.1:" + std::to_string(server.port()) + MatrixPath;
    provider->allowDirectFallbackWithoutRoutesApi = false;
    auto report = Ask();
    // No request arrives, so the check comes before sending and the key never travels over plain
    // HTTP.
    EXPECT_EQ(server.RequestCount(), 0u);
    // The double full stop is expected: the first ends the error text and the second belongs to
    // the message around it.
    EXPECT_EQ(
        report->result->errorMessage,
        "Google computeRouteMatrix failed. Code=0. Error=Only an HTTPS URL may carry the API key.. Body=");
}

TEST_F(GoogleRoutesHttps, TheLocalConfigurationSuppliesTheKeyWithoutShowingIt) {
    // Passing nullopt removes the override, whereas the blank string used in the earlier test sets
    // a value that is itself blank. The file can only supply the key once the override is gone.
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_API_KEY_ANDROID", std::nullopt);
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_ANDROID_CERT_SHA1", std::nullopt);
    // The file is written after SetUp and still takes effect, so the configuration must not be
    // read before the run starts. It names no certificate on purpose.
    streamingAssets.Write("Pexor/routes-api.local.json", std::string(R"({"androidApiKey":")") + TestKey +
                                                             R"(","androidPackageName":"com.pexor.local"})");
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(provider->LastDiagnostic(), "Routes local config loaded.");
    const auto requests = Sent(MatrixPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("X-Goog-Api-Key"), TestKey);
    EXPECT_EQ(requests[0].Header("X-Android-Package"), "com.pexor.local");
    // Without a configured digest the header is left out entirely, not sent empty.
    EXPECT_FALSE(requests[0].HasHeader("X-Android-Cert"));
    // Reading the file is logged like a web response, with Code=0 because a file has no HTTP
    // status. The file's content includes the key, so the leak check below matters here too.
    EXPECT_TRUE(
        log.Contains("[Pexor API] Response Routes local config: Code=0 Result=Success Error=- Url=file://"));
    ExpectNoSecretOutside(*report);
}

}  // namespace
