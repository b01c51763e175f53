// OSRM foot routing against real HTTPS servers on 127.0.0.1 that speak the
// OSRM route service, through the Android-side client and through the
// engine's web request.

#include <gtest/gtest.h>

#include "engine/device/java_bridge.h"
#include "engine/device/java_instance.h"
#include "engine/device/pexor_http_client_class.h"
#include "routing/routing_test_support.h"
#include "support/free_loopback_port.h"
#include "support/loopback_http_server.h"
#include "support/streamed_body.h"
#include "support/test_tls.h"

namespace {

using namespace RoutingTest;
using Engine::Device::JavaBridge;
using Pexor::Tests::FreeLoopbackPort;
using Pexor::Tests::LoopbackHttpServer;
using Pexor::Tests::RecordedRequest;
using Pexor::Tests::TestCertificates;

// The exact query the service must receive. It is also used to build the addresses expected in the
// log, so a change in the provider's parameters shows up in both places.
constexpr const char* Query = "overview=full&geometries=polyline&steps=true&alternatives=false";
// The name of the engine's attempt in log lines and diagnostics. The Android attempt has its own
// name below. When both fail, the final reason carries this one, because the engine's attempt is
// the last.
constexpr const char* Label = "OSM-DE walking HTTPS";
constexpr const char* AndroidLabel = "Android platform HTTP OSM-DE walking HTTPS";

// The transport that is tried first. With Android the engine's request can still follow; with
// Engine it is the only one.
enum class Path { Android, Engine };

// Runs each test once per transport against a local HTTPS server. A test sets the server's
// behaviour, asks for a route to the one target, and then compares three things: the reported
// route, the requests the server recorded and the provider's log and diagnostic.
class OsrmHttps : public ProviderTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        // The server's certificates are made for the tests, so their authority has to be made
        // known before the first connection. Without it the handshake fails, as it does with the
        // stranger's certificate further down.
        Engine::WebRequest::SetExtraCaFile(certs.caFile());
        provider->useAndroidPlatformHttpForOpenStreetMap = android();
        target = MakePoint("spasskaya_tower", 1, OffsetMeters(Kremlin, 90, 120), "Спасская башня");
        // The line ends exactly at the target. Its three points are encoded into the good answer
        // and compared with the route that comes out.
        path = {Kremlin, OffsetMeters(Kremlin, 90, 0), target->geo};
        // The handler passes on to a member instead of doing the work itself, so a test can change
        // the answers after the server has been set up. The three prefixes stand for the first
        // endpoint, the second one and the target of a redirect.
        server.Get(R"(/(primary|secondary|elsewhere)/route/v1/foot/(.+))",
                   [this](const httplib::Request& req, httplib::Response& res) { behaviour(req, res); });
        provider->openStreetMapRouteUrl = server.Url("/primary/route/v1/foot");
        // Taken as the base for later comparison, so that only what this test attaches, detaches
        // or leaves alive is counted.
        attachesBefore = JavaBridge::AttachCount();
        detachesBefore = JavaBridge::DetachCount();
        liveBefore = JavaBridge::LiveObjectCount();
    }
    void TearDown() override {
        // The server goes first because its handlers read members of this fixture, and some of
        // those are destroyed before the server object is.
        server.Stop();
        ProviderTest::TearDown();
    }
    bool android() const { return GetParam() == Path::Android; }
    std::string GoodBody() const { return OsrmAnswer::Route(path, 142.4, 118.0, 3).dump(); }
    // The handler runs after this call has returned, so status, body and type are captured by
    // copy.
    void Answer(int status, std::string body, std::string type = "application/json") {
        behaviour = [=](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        };
    }
    // The service takes longitude before latitude, with the start and the target joined by a
    // semicolon. The same formatter as the provider's is used, so the digits agree.
    std::string RoutePath(const std::string& prefix = "/primary") const {
        return prefix + "/route/v1/foot/" +
               GoogleRoutesDirectProvider::FormatLonLat(Kremlin.longitude, Kremlin.latitude) + ";" +
               GoogleRoutesDirectProvider::FormatLonLat(target->geo.longitude, target->geo.latitude);
    }
    std::string Url(const std::string& prefix = "/primary") {
        return server.Url(RoutePath(prefix) + "?" + Query);
    }
    // One complete request, from start to report. The limit is in real seconds, since the answers
    // come over real sockets.
    std::shared_ptr<Report> Ask(double maxRealSeconds = 10.0) {
        return Run(MakeRequest("kazan-20-kremlin", Kremlin, {target}), maxRealSeconds);
    }
    // The engine attempt follows a failed Android attempt to the same URL.
    void ExpectAttempts(const std::vector<std::string>& userAgents) {
        const auto requests = server.Requests();
        // Stops here on a wrong count, so the loop does not index past the expected agents. The
        // order is checked as well, because the agent is what tells one transport from the other.
        ASSERT_EQ(requests.size(), userAgents.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            EXPECT_EQ(requests[i].path, RoutePath());
            EXPECT_EQ(requests[i].query, Query);
            EXPECT_EQ(requests[i].Header("Accept"), "application/json");
            EXPECT_EQ(requests[i].Header("User-Agent"), userAgents[i]);
        }
    }
    // The agents to expect when no attempt gets a usable reply: Android first and then the engine,
    // or the engine alone.
    std::vector<std::string> FailedAttempts() const {
        if (android())
            return {GoogleRoutesDirectProvider::AndroidUserAgent,
                    GoogleRoutesDirectProvider::EngineUserAgent};
        return {GoogleRoutesDirectProvider::EngineUserAgent};
    }
    // The straight line after OSRM failed with this reason, and no key anywhere.
    void ExpectStraightLineAfter(const Report& report, const std::string& reason,
                                 const std::string& warning) {
        ASSERT_TRUE(report.done());
        // The straight line counts as success for the caller. That OSRM failed can be seen only
        // from the provider name, the warning and the diagnostic.
        ASSERT_TRUE(report.result->isSuccess);
        EXPECT_EQ(report.route().providerName, "Direct fallback");
        EXPECT_EQ(report.route().warnings.at(0).message, warning);
        EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: " + reason);
    }
    void ExpectBridgeReleased() {
        if (!android()) return;
        // Shows that the bridge was really used. Without this, a run that never touched it would
        // pass the balance check below with zero on both sides.
        EXPECT_GT(JavaBridge::AttachCount(), attachesBefore);
        EXPECT_EQ(JavaBridge::AttachCount() - attachesBefore, JavaBridge::DetachCount() - detachesBefore);
        EXPECT_EQ(JavaBridge::AttachedThreadCount(), 0);
        EXPECT_EQ(JavaBridge::LiveObjectCount(), liveBefore);
    }

    TestCertificates certs;
    // Built from the certificates, so it must be declared after them. The members below are
    // destroyed before it, which is why TearDown stops it and does not leave that to the
    // destructor.
    LoopbackHttpServer server{certs};
    LoopbackHttpServer::Handler behaviour;
    PointRef target;
    std::vector<GeoPoint> path;
    std::int64_t attachesBefore = 0;
    std::int64_t detachesBefore = 0;
    std::int64_t liveBefore = 0;
    // This warning is for a service that failed or gave nothing usable. The next one is for a
    // service that answered and explained in a message that there is no way.
    const std::string osmWarning = "OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.";
    const std::string roadlessWarning = "Маршрут по дороге недоступен. Показываю прямую AR-линию.";
};

TEST_P(OsrmHttps, AGoodRouteIsTakenAsTheServiceSentIt) {
    Answer(200, GoodBody());
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    const auto& route = report->route();
    EXPECT_EQ(route.providerName, "OpenStreetMap OSRM walking");
    EXPECT_FLOAT_EQ(route.distanceMeters, 142.4f);
    EXPECT_FLOAT_EQ(route.durationSeconds, 118.0f);
    EXPECT_EQ(route.encodedPolyline, Encode(path));
    EXPECT_EQ(route.polylinePoints.size(), 3u);
    EXPECT_EQ(route.steps.size(), 3u);
    EXPECT_EQ(route.target.pointId, "spasskaya_tower");
    // Exactly one request: once the first transport has delivered a route, the other is not asked.
    ExpectAttempts({android() ? GoogleRoutesDirectProvider::AndroidUserAgent
                              : GoogleRoutesDirectProvider::EngineUserAgent});
    const std::string url = Url();
    if (android()) {
        EXPECT_EQ(provider->LastDiagnostic(),
                  std::string("OpenStreetMap OSRM route ready via ") + AndroidLabel + ". Distance=142m.");
        EXPECT_TRUE(log.Has(Engine::LogType::Info,
                            std::string("[Pexor API] Request ") + AndroidLabel + ": GET " + url));
        // The Android line gives the size of the body, while the engine's line, checked in the
        // other branch, quotes its text.
        EXPECT_TRUE(log.Has(Engine::LogType::Info, std::string("[Pexor API] Response ") + AndroidLabel +
                                                       ": Code=200 Result=Success Error=- DownloadedBytes=" +
                                                       std::to_string(GoodBody().size()) + " Url=" + url));
    } else {
        EXPECT_EQ(provider->LastDiagnostic(), "OpenStreetMap OSRM route ready. Distance=142m.");
        const auto lines = log.Lines();
        // The lines are read by position because their order matters here: network context,
        // request, response.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind("[Pexor API] Network context: ", 0), 0u);
        EXPECT_EQ(lines[1],
                  std::string("[Pexor API] Request OpenStreetMap OSRM route ") + Label + ": GET " + url);
        // Only the beginning is compared, up to the first field of the body. The address that
        // follows the body is looked for separately.
        EXPECT_EQ(lines[2].rfind(std::string("[Pexor API] Response OpenStreetMap OSRM route ") + Label +
                                     ": Code=200 Result=Success Error=- Body={\"code\":\"Ok\"",
                                 0),
                  0u)
            << lines[2];
        EXPECT_NE(lines[2].find(" Url=" + url), std::string::npos);
    }
    ExpectBridgeReleased();
}

TEST_P(OsrmHttps, LowerCaseOkIsSuccessToo) {
    auto body = nlohmann::json::parse(GoodBody());
    body["code"] = "ok";
    Answer(200, body.dump());
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "OpenStreetMap OSRM walking");
}

// With status 200 the body is read as the service's own answer, so its message becomes the reason
// and the warning speaks of the road, not of the service.
TEST_P(OsrmHttps, NoRouteWithAMessageRelaysTheMessage) {
    Answer(200, R"({"code":"NoRoute","message":"Impossible route between points"})");
    auto report = Ask();
    const std::string source = android() ? AndroidLabel : Label;
    ExpectStraightLineAfter(*report, "Impossible route between points on " + source + ".", roadlessWarning);
    // The service answered: the other transport is not asked.
    ExpectAttempts({android() ? GoogleRoutesDirectProvider::AndroidUserAgent
                              : GoogleRoutesDirectProvider::EngineUserAgent});
}

TEST_P(OsrmHttps, NoRouteAsOsrmSendsItWithStatus400IsAFailedRequest) {
    const std::string body = R"({"code":"NoRoute","message":"Impossible route between points"})";
    Answer(400, body);
    auto report = Ask();
    // The body is the same as in the test above, but status 400 makes it a failed request: the
    // message is not relayed and the warning is the one for an unavailable service.
    ExpectStraightLineAfter(*report,
                            std::string("OpenStreetMap routing failed on ") + Label +
                                ". Code=400. Error=HTTP/1.1 400 Bad Request",
                            osmWarning);
    ExpectAttempts(FailedAttempts());
    if (android()) {
        // The two transports describe one status differently. Android reports a connection error
        // with "HTTP 400", the engine gives the status line.
        EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                            std::string("[Pexor API] Response ") + AndroidLabel +
                                ": Code=400 Result=ConnectionError Error=HTTP 400 DownloadedBytes=" +
                                std::to_string(body.size()) + " Url=" + Url()));
    }
}

// The code says success, yet there is no route to take. Without a message to relay, the reason
// quotes the code instead.
TEST_P(OsrmHttps, AnEmptyRouteListIsNoRoute) {
    Answer(200, R"({"code":"Ok","routes":[],"waypoints":[]})");
    auto report = Ask();
    const std::string source = android() ? AndroidLabel : Label;
    ExpectStraightLineAfter(*report, "OpenStreetMap routing returned code 'Ok' on " + source + ".",
                            osmWarning);
}

TEST_P(OsrmHttps, ABodyThatIsNotJsonFailsThatEndpointAndTheNextOneIsAsked) {
    behaviour = [this](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/primary/", 0) == 0)
            res.set_content("<html><head><title>Wi-Fi login</title></head><body>Sign in</body></html>",
                            "text/html");
        else
            res.set_content(GoodBody(), "application/json");
    };
    // This address ends in a slash and the primary one does not. The path checked below has no
    // doubled slash, so both forms have to be accepted.
    provider->openStreetMapSecondaryRouteUrl = server.Url("/secondary/route/v1/foot/");
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    // The name tells which endpoint the route came from; the primary one gives "OpenStreetMap OSRM
    // walking".
    EXPECT_EQ(report->route().providerName, "OpenStreetMap OSRM demo");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);  // one per endpoint: the primary answered, if not with JSON
    EXPECT_EQ(requests[1].path, RoutePath("/secondary"));
    const std::string source = android() ? AndroidLabel : Label;
    if (!android()) {
        EXPECT_TRUE(log.Contains("Body=<html><head><title>Wi-Fi login"));
    }

    // Alone, the broken endpoint ends in the straight line with its own reason.
    provider->openStreetMapSecondaryRouteUrl = "";
    report = Ask();
    ExpectStraightLineAfter(*report, "OpenStreetMap routing response is not valid JSON on " + source + ".",
                            osmWarning);
}

TEST_P(OsrmHttps, ServiceUnavailableIsAFailedRequest) {
    Answer(503, "Service is down for maintenance", "text/plain");
    auto report = Ask();
    ExpectStraightLineAfter(*report,
                            std::string("OpenStreetMap routing failed on ") + Label +
                                ". Code=503. Error=HTTP/1.1 503 Service Unavailable",
                            osmWarning);
    ExpectAttempts(FailedAttempts());
    if (android()) {
        EXPECT_TRUE(log.Contains(std::string("[Pexor API] Response ") + AndroidLabel +
                                 ": Code=503 Result=ConnectionError Error=HTTP 503"));
    }
    // The engine calls an error status a protocol error and quotes the body, where the Android
    // line above shows a connection error. This line is expected in both settings, since the
    // engine's attempt follows the Android one.
    EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                        std::string("[Pexor API] Response OpenStreetMap OSRM route ") + Label +
                            ": Code=503 Result=ProtocolError Error=HTTP/1.1 503 Service Unavailable "
                            "Body=Service is down for maintenance Url=" +
                            Url()));
    ExpectBridgeReleased();
}

TEST_P(OsrmHttps, AnAnswerPastTheLimitFailsEachTransportWithoutBeingKept) {
    using Pexor::Tests::MiB;
    // Sent in chunks, the body does not announce its length, so a client can notice the excess
    // only by counting what has arrived.
    Pexor::Tests::StreamedBody huge(300 * MiB, Pexor::Tests::StreamedBody::Length::Chunked);
    behaviour = [&](const httplib::Request&, httplib::Response& res) { huge.Serve(res, "application/json"); };
    auto report = Ask(30.0);
    // 8388608 bytes are 8 MiB, a small part of the 300 MiB on offer.
    const std::string error = "Response larger than 8388608 bytes.";
    // The code is 200 because the status had already arrived when the body went past the limit.
    ExpectStraightLineAfter(
        *report, std::string("OpenStreetMap routing failed on ") + Label + ". Code=200. Error=" + error,
        osmWarning);
    ExpectAttempts(FailedAttempts());
    if (android()) {
        EXPECT_TRUE(log.Has(Engine::LogType::Warning, std::string("[Pexor API] Response ") + AndroidLabel +
                                                          ": Code=200 Result=ConnectionError Error=" + error +
                                                          " DownloadedBytes=0 Url=" + Url()));
    }
    EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                        std::string("[Pexor API] Response OpenStreetMap OSRM route ") + Label +
                            ": Code=200 Result=DataProcessingError Error=" + error + " Url=" + Url()));
    // Two transports at 8 MiB each need about 16 MiB, so the bound leaves ample room for data
    // already in the socket buffers, while reading one body to its end would take 300 MiB.
    EXPECT_LT(huge.SentBytes(), 128 * MiB);  // each transport stopped reading near its limit
    ExpectBridgeReleased();
}

TEST_P(OsrmHttps, TheEngineRequestFollowsNoRedirect) {
    behaviour = [this](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/primary/", 0) == 0)
            res.set_redirect(RoutePath("/elsewhere") + "?" + Query);
        else
            res.set_content(GoodBody(), "application/json");
    };
    auto report = Ask();
    if (android()) {
        // The Android-side client follows redirects of its own scheme, as the platform's does.
        ASSERT_TRUE(report->result->isSuccess);
        // The redirect is followed inside the Android attempt, so the route still counts as coming
        // from the primary endpoint and the engine is not asked.
        EXPECT_EQ(report->route().providerName, "OpenStreetMap OSRM walking");
        ASSERT_EQ(server.RequestCount(), 2u);
        EXPECT_EQ(server.Requests()[1].path, RoutePath("/elsewhere"));
    } else {
        // The engine treats the redirect itself as the failure, and the single recorded request
        // shows that the new address was not tried.
        ExpectStraightLineAfter(*report,
                                std::string("OpenStreetMap routing failed on ") + Label +
                                    ". Code=302. Error=Redirect limit exceeded",
                                osmWarning);
        ASSERT_EQ(server.RequestCount(), 1u);
    }
}

TEST_P(OsrmHttps, AServerThatNeverAnswersTimesOut) {
    server.Hang(R"(/hang/route/v1/foot/(.+))");
    provider->openStreetMapRouteUrl = server.Url("/hang/route/v1/foot");
    provider->openStreetMapTimeoutSeconds = 1;  // at least 3 s per transport
    // Started without waiting, so that the time until the report can be measured here.
    auto report = Start(MakeRequest("kazan-20-kremlin", Kremlin, {target}));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntilReported(*report, 15.0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double transports = android() ? 2 : 1;
    // Each attempt waits the 3 s minimum, not the 1 s set above. For Android followed by the
    // engine that is 6 s, accepted between 5.8 and 9; for the engine alone 3 s, accepted between
    // 2.8 and 6. The limit of 15 s on the wait lies above both.
    EXPECT_GE(seconds, 3.0 * transports - 0.2);
    EXPECT_LT(seconds, 3.0 * transports + 3.0);
    EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(transports));
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(report->route().providerName, "Direct fallback");
    // Code 0 means that no response came. The wording after "Error=" depends on the transport, so
    // only the words about the timeout are looked for.
    EXPECT_NE(provider->LastDiagnostic().find(std::string("OpenStreetMap routing failed on ") + Label +
                                              ". Code=0. Error="),
              std::string::npos);
    EXPECT_NE(provider->LastDiagnostic().find("timed out"), std::string::npos) << provider->LastDiagnostic();
    ExpectBridgeReleased();
}

TEST_P(OsrmHttps, ARefusedConnectionIsAFailureWithoutAResponse) {
    // Nothing is expected to listen on this port, so the connection is refused at once and the
    // fixture's own server is not involved.
    provider->openStreetMapRouteUrl =
        "https://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/route/v1/foot";
    auto report = Ask();
    ASSERT_TRUE(report->done());
    EXPECT_EQ(report->route().providerName, "Direct fallback");
    EXPECT_EQ(report->route().warnings.at(0).message, osmWarning);
    EXPECT_EQ(provider->LastDiagnostic().rfind(
                  std::string("Direct route fallback: OpenStreetMap routing failed on ") + Label +
                      ". Code=0. Error=",
                  0),
              0u)
        << provider->LastDiagnostic();
    if (android()) {
        EXPECT_TRUE(log.Contains(std::string("[Pexor API] Response ") + AndroidLabel +
                                 ": Code=0 Result=ConnectionError"));
    }
    ExpectBridgeReleased();
}

TEST_P(OsrmHttps, ACertificateTheClientDoesNotTrustIsRefused) {
    // A second set of certificates, whose authority was not made known in SetUp. It is declared
    // before the server that uses it, so it also outlives that server.
    TestCertificates strangers;
    LoopbackHttpServer impostor(strangers);
    // The answer would be a good route, so only the certificate can be the reason for the failure.
    impostor.Get(R"(/route/v1/foot/(.+))", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(GoodBody(), "application/json");
    });
    provider->openStreetMapRouteUrl = impostor.Url("/route/v1/foot");
    auto report = Ask();
    ASSERT_TRUE(report->done());
    EXPECT_EQ(report->route().providerName, "Direct fallback");
    EXPECT_EQ(provider->LastDiagnostic().rfind(
                  std::string("Direct route fallback: OpenStreetMap routing failed on ") + Label +
                      ". Code=0. Error=",
                  0),
              0u)
        << provider->LastDiagnostic();
    EXPECT_EQ(impostor.RequestCount(), 0u);  // no request was ever sent over the untrusted connection
}

// A suite of its own, so that it can be run with the Android setting alone; these tests change the
// Java class behind that transport, which the engine's path does not use.
class OsrmHttpsAndroidSide : public OsrmHttps {};

TEST_P(OsrmHttpsAndroidSide, AnAndroidCallThatFailsOnItsOwnGoesOnToTheEngineRequest) {
    // With the class gone the call fails inside the bridge before anything is sent. The server
    // therefore sees a single request, the engine's, and the bridge must still be left balanced
    // after the exception.
    JavaBridge::UnregisterClass(GoogleRoutesDirectProvider::AndroidHttpClientClassName);
    Answer(200, GoodBody());
    auto report = Ask();
    ASSERT_TRUE(report->result->isSuccess);
    EXPECT_EQ(provider->LastDiagnostic(), "OpenStreetMap OSRM route ready. Distance=142m.");
    EXPECT_TRUE(log.Contains(std::string("[Pexor API] Response ") + AndroidLabel +
                             ": Code=0 Result=ConnectionError Error=java.lang.ClassNotFoundException"));
    ExpectAttempts({GoogleRoutesDirectProvider::EngineUserAgent});
    ExpectBridgeReleased();
}

// A platform client that answers with an error status and leaves its error
// text empty, or null: the line writes the error as it came, which is empty.
TEST_P(OsrmHttpsAndroidSide, AnErrorStatusWithoutErrorTextLogsAnEmptyError) {
    using Engine::Device::JavaType;
    // Empty text and null are separate values on the Java side, and both must lead to the same log
    // line.
    for (const bool nullError : {false, true}) {
        SCOPED_TRACE(nullError ? "null error" : "empty error");
        Engine::Device::JavaClassDefinition client;
        client.name = GoogleRoutesDirectProvider::AndroidHttpClientClassName;
        // Three strings and an integer in, an object out, as the provider calls it. The arguments
        // are ignored and the same result is returned each time.
        client.staticMethods["get"] = {
            JavaType::Object,
            {JavaType::String, JavaType::String, JavaType::String, JavaType::Int},
            [nullError](const std::vector<Engine::Device::JavaValue>&) -> Engine::Device::JavaValue {
                // The result carries the class name and the fields that the provider reads back
                // from the client's answer.
                auto result = std::make_shared<Engine::Device::JavaInstance>(
                    Engine::Device::PexorHttpClientClass::ResultClassName);
                result->SetField("code", JavaType::Int, std::int32_t{502});
                result->SetField("body", JavaType::String, "bad");
                result->SetField("error", JavaType::String,
                                 nullError ? Engine::Device::JavaValue(nullptr) : Engine::Device::JavaValue(""));
                result->SetField("bytes", JavaType::Int, std::int32_t{3});
                result->SetField("transport", JavaType::String, "android");
                return result;
            }};
        JavaBridge::RegisterClass(client);
        // The server itself answers well, so the 502 in the log can only have come from the Java
        // class above.
        Answer(200, GoodBody());
        auto report = Ask();
        ASSERT_TRUE(report->result->isSuccess) << "the engine's request follows";
        // Nothing stands between "Error=" and the next field. A successful response writes a dash
        // there, so the two cases can be told apart in the log.
        EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                            std::string("[Pexor API] Response ") + AndroidLabel +
                                ": Code=502 Result=ConnectionError Error= DownloadedBytes=3 Url=" + Url()));
    }
}

// A derived fixture is a suite of its own and does not inherit the instantiation of its base, so
// it needs this line to run at all.
INSTANTIATE_TEST_SUITE_P(AndroidPlatformHttp, OsrmHttpsAndroidSide, ::testing::Values(Path::Android));
INSTANTIATE_TEST_SUITE_P(BothTransports, OsrmHttps, ::testing::Values(Path::Android, Path::Engine),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             // Gives the runs readable names in place of an index. GoogleTest
                             // accepts only letters, digits and underscores here.
                             return info.param == Path::Android ? "AndroidPlatformHttp" : "EngineWebRequest";
                         });

}  // namespace
