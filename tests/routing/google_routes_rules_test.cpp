// Google Routes: credentials and the local configuration, request bodies and
// headers, the choice of the matrix element and the route built from an answer.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/runtime.h"
#include "routing/routing_test_support.h"
#include "src/catalog/pexor_text.h"

namespace {

using namespace RoutingTest;
using Pexor::Features::Routes::RouteDto;
using Pexor::Features::Routes::RouteMatrixCandidate;
using Pexor::Features::Routes::RouteMatrixElementDto;
using Pexor::Features::Routes::RuntimeCredentials;
using Pexor::Features::Routes::StatusDto;

// Fixture for the tests that need a live provider component. The cases that only call static
// functions of the provider use plain TEST instead. The provider, its host, the log and the
// streaming assets come from ProviderTest, and the two helpers below wrap the steps these tests
// repeat: loading the local file and resolving credentials that must be there.
class GoogleRoutesRules : public ProviderTest {
protected:
    // Loading the local configuration is an awaitable, so it is started as a routine on the
    // provider and the test runs the engine until the routine sets its flag, for at most five
    // seconds. ASSERT needs a function returning void and leaves only this helper, not the test
    // that called it.
    void LoadLocalConfig() {
        bool ended = false;
        // The lambda takes the provider and the flag as parameters and captures nothing. A
        // coroutine keeps its parameters in its own frame, while captures live in the lambda
        // object, a temporary that is gone once this statement ends. The flag is passed by
        // reference, so the wait for it has to stay in the same scope.
        provider->StartRoutine([](GoogleRoutesDirectProvider* p, bool& done) -> Engine::Routine {
            co_await p->EnsureLocalConfigLoaded();
            done = true;
        }(provider, ended));
        ASSERT_TRUE(RunUntil([&] { return ended; }, 5.0));
    }
    // Resolves anew on each call, so a test can change one source and look again. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a failure the
    // caller goes on with whatever was filled in.
    RuntimeCredentials Resolve() {
        RuntimeCredentials credentials;
        std::string error;
        EXPECT_TRUE(provider->TryResolveCredentials(credentials, error)) << error;
        return credentials;
    }
};

TEST(GoogleDuration, SecondsTextOrTheFallback) {
    struct Case {
        std::string text;
        float seconds;
    };
    // No row parses to -7, not even the negative ones, so a fallback cannot be mistaken for a
    // parsed number.
    const float fallback = -7.0f;
    // One unit letter, in either case, is taken off the end and the rest must be a number. "12 s"
    // leaves "12 ", which is accepted, but "12ss" leaves "12s", which is not, and "42S " ends in a
    // blank, so its S stays in the number. Text without a unit is read as seconds. "1e60s" lies
    // beyond the range of float and gives the fallback, not infinity. The expected numbers are
    // exact in binary, so plain equality is enough.
    for (const auto& c : std::vector<Case>{{"123s", 123.0f},
                                           {"12.5s", 12.5f},
                                           {" 42S", 42.0f},
                                           {"42S ", fallback},  // the unit is only the last character
                                           {"12s ", fallback},
                                           {" 7 s", 7.0f},
                                           {"+3s", 3.0f},
                                           {"-2.5s", -2.5f},
                                           {"-.5s", -0.5f},
                                           {"+-5s", fallback},  // one sign at most
                                           {"-+5s", fallback},
                                           {"--5s", fallback},
                                           {"+ 5s", fallback},
                                           {"1e2s", 100.0f},
                                           {"60", 60.0f},
                                           {"", fallback},
                                           {"  ", fallback},
                                           {"abc", fallback},
                                           {"12ss", fallback},
                                           {"NaNs", fallback},
                                           {"infinitys", fallback},
                                           {"1e60s", fallback},
                                           {"12 s", 12.0f}})
        EXPECT_EQ(GoogleRoutesDirectProvider::ParseDurationSeconds(c.text, fallback), c.seconds) << c.text;
}

// Anything that is not a hex digit is dropped and the order of the digits is kept. The length is
// not checked: "ab:cd:ef:01" comes back as eight digits. Input without a single hex digit gives an
// empty string, as blank input does.
TEST(GoogleCertificate, OnlyHexDigitsUpperCased) {
    EXPECT_EQ(GoogleRoutesDirectProvider::NormalizeAndroidCertSha1("ab:cd:ef:01"), "ABCDEF01");
    EXPECT_EQ(GoogleRoutesDirectProvider::NormalizeAndroidCertSha1(" 9f-3C 0a "), "9F3C0A");
    EXPECT_EQ(GoogleRoutesDirectProvider::NormalizeAndroidCertSha1("::--"), "");
    EXPECT_EQ(GoogleRoutesDirectProvider::NormalizeAndroidCertSha1("   "), "");
}

TEST(GoogleMatrix, BestElementIsTheQuickestThenTheShortest) {
    auto a = MakePoint("a", 1, OffsetMeters(Kremlin, 100, 0));
    auto b = MakePoint("b", 1, OffsetMeters(Kremlin, 0, 100));
    // An element refers to its point by position in this list, so index 0 is "a" and index 1 is
    // "b".
    const std::vector<PointRef> two = {a, b};
    // The defaults describe a usable element, with an existing route and no status, so a row below
    // spells out only what matters to its case.
    auto element = [](int index, int meters, std::string duration, std::string condition = "ROUTE_EXISTS",
                      std::optional<StatusDto> status = std::nullopt) {
        RouteMatrixElementDto e;
        e.destinationIndex = index;
        e.distanceMeters = meters;
        e.duration = std::move(duration);
        e.condition = std::move(condition);
        e.status = std::move(status);
        return e;
    };
    // An empty best means that no candidate may be chosen. The last field is the text printed when
    // the row fails.
    struct Case {
        std::vector<RouteMatrixElementDto> elements;
        std::optional<std::string> best;
        const char* what;
    };
    // The rows around 300 s pin the tolerance. A later element replaces the one held if it is
    // quicker by any amount, even 299.9999 against 300, or if it is slower by no more than the
    // tolerance and also shorter. At 299 against 300 the gap is too wide for distance to count, so
    // 900 m beats 100 m. In a full tie neither condition holds and the first one stays. The order
    // of elements within a row therefore matters.
    const std::vector<Case> cases = {
        {{element(0, 400, "300s"), element(1, 350, "300s")}, "b", "equal times: the shorter"},
        {{element(0, 350, "300s"), element(1, 400, "300s")}, "a", "equal times, the first shorter"},
        {{element(0, 100, "300s"), element(1, 900, "299s")}, "b", "the quicker whatever the distance"},
        {{element(0, 100, "300s"), element(1, 900, "299.9999s")}, "b", "quicker within the tolerance still wins"},
        {{element(0, 900, "299.9999s"), element(1, 100, "300s")}, "b", "slower within the tolerance, but shorter"},
        {{element(0, 100, "299.9999s"), element(1, 900, "300s")}, "a", "slower within the tolerance and longer"},
        {{element(0, 900, "299s"), element(1, 100, "300s")}, "a", "slower beyond the tolerance"},
        {{element(0, 400, "300s"), element(1, 400, "300s")}, "a", "a full tie keeps the first"},
        {{element(0, 100, "300s", "ROUTE_NOT_FOUND"), element(1, 900, "999s")}, "b", "no route"},
        {{element(0, 100, "30s", "route_exists"), element(1, 90, "31s")}, "a", "condition in any case"},
        {{element(0, 100, "30s", "ROUTE_EXISTS", StatusDto{5, "NOT_FOUND"}), element(1, 900, "999s")},
         "b",
         "status"},
        {{element(0, 100, "30s", "ROUTE_EXISTS", StatusDto{0, ""}), element(1, 900, "999s")},
         "a",
         "status OK"},
        {{element(2, 10, "1s"), element(-1, 10, "1s"), element(1, 900, "999s")}, "b", "index out of range"},
        {{element(0, 10, "soon"), element(1, 900, "999s")}, "b", "no number: the longest time"},
        {{element(0, 10, "soon")}, "a", "no number, yet the only one"},
        {{element(0, 10, "1s", "")}, std::nullopt, "nothing usable"},
        {{}, std::nullopt, "no elements"},
    };
    for (const auto& c : cases) {
        auto best = GoogleRoutesDirectProvider::SelectBestCandidate(two, c.elements);
        // Stops the test on a mismatch, so the expected id below is read only when there is one.
        ASSERT_EQ(best.has_value(), c.best.has_value()) << c.what;
        if (best) {
            EXPECT_EQ(best->point()->id, *c.best) << c.what;
        }
    }
    // With a single point index 1 is already out of range, though it was valid for the two points
    // above: the bound is the size of the list passed in.
    const std::vector<PointRef> one = {a};
    EXPECT_FALSE(GoogleRoutesDirectProvider::SelectBestCandidate(one, std::vector{element(1, 10, "1s")}));
    auto slow = GoogleRoutesDirectProvider::SelectBestCandidate(one, std::vector{element(0, 10, "slow")});
    // A duration that does not parse counts as the largest float. That is why "soon" loses to 999
    // s in the table and is still chosen when nothing else is on offer.
    EXPECT_EQ(slow->durationSeconds(), std::numeric_limits<float>::max());
}

// The order is applied to each field on its own, so one result can mix sources. The test adds them
// from the weakest to the strongest, and each step has to override the one before it.
TEST_F(GoogleRoutesRules, CredentialsComeFromSceneThenFileThenEnvironment) {
    RuntimeCredentials credentials;
    std::string error;
    // With no source at all the call fails and names the missing key, and the credentials hold no
    // key.
    EXPECT_FALSE(provider->TryResolveCredentials(credentials, error));
    EXPECT_EQ(error, "Optional Google Routes Android key is not configured.");
    EXPECT_EQ(credentials.apiKey(), "");

    // The value is trimmed on the way in. Only the key is set here: the package name then falls
    // back to the application's identifier, while the certificate has no such fallback and stays
    // empty.
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_API_KEY_ANDROID", "  env-key  ");
    EXPECT_EQ(Resolve().apiKey(), "env-key");
    EXPECT_EQ(Resolve().androidPackageName(), "com.pexor.kazan");  // the application's identifier
    EXPECT_EQ(Resolve().androidCertSha1(), "");

    // The file has to be in place before the first load, because the provider asks for it only
    // once.
    streamingAssets.Write(
        "Pexor/routes-api.local.json",
        R"({"androidApiKey":"file-key","androidPackageName":"com.file","androidSigningCertSha1":"aa:bb"})");
    LoadLocalConfig();
    EXPECT_EQ(provider->LastDiagnostic(), "Routes local config loaded.");
    EXPECT_EQ(Resolve().apiKey(), "file-key");
    EXPECT_EQ(Resolve().androidPackageName(), "com.file");
    provider->androidApiKey = "   ";  // blanks count as none
    EXPECT_EQ(Resolve().apiKey(), "file-key");
    provider->androidApiKey = "scene-key";
    provider->androidPackageName = "com.scene";
    // The environment now offers a fingerprint too, yet the file's "aa:bb" wins, although key and
    // package come from the scene. It is returned as written, with its colon; it is brought to
    // plain hex digits only when the request headers are built.
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_ROUTES_ANDROID_CERT_SHA1", "11:22");
    EXPECT_EQ(Resolve().apiKey(), "scene-key");
    EXPECT_EQ(Resolve().androidPackageName(), "com.scene");
    EXPECT_EQ(Resolve().androidCertSha1(), "aa:bb");
    EXPECT_EQ(Resolve().iosBundleId(), "");
    // The key values themselves must not reach the log, whichever source they were read from.
    EXPECT_FALSE(log.Contains("file-key"));
    EXPECT_FALSE(log.Contains("env-key"));
}

TEST_F(GoogleRoutesRules, TheLocalConfigurationIsAskedForOnce) {
    LoadLocalConfig();
    // Searching backwards from position 0 is a test for a prefix. The error text after "Error="
    // belongs to the transport and is left open.
    EXPECT_EQ(provider->LastDiagnostic().rfind(
                  "Routes local config not loaded from StreamingAssets/Pexor/routes-api.local.json. "
                  "Result=ConnectionError, Error=",
                  0),
              0u);
    // The file appears only after the first attempt has failed. The log is cleared so that any
    // line found afterwards must come from the second call; an empty log and a missing key show
    // that the failure was remembered and the file was not read.
    streamingAssets.Write("Pexor/routes-api.local.json", R"({"androidApiKey":"late-key"})");
    log.Clear();
    LoadLocalConfig();
    EXPECT_TRUE(log.Lines().empty());
    RuntimeCredentials credentials;
    std::string error;
    EXPECT_FALSE(provider->TryResolveCredentials(credentials, error));
}

// The first text breaks off inside a string. The second is well-formed JSON, but an array where an
// object is expected, and is reported in the same way.
TEST_F(GoogleRoutesRules, ALocalConfigurationThatIsNotJsonIsIgnoredWithoutQuotingIt) {
    for (const std::string text :
         {R"({"androidApiKey": "AIzaSecretKeyInAFile, "androidPackageName")", "[\"AIzaSecretKeyInAFile\"]"}) {
        // Each text needs a new component, since a provider that has tried the file once does not
        // read it again and the second text would go untested.
        provider = host->AddComponent<GoogleRoutesDirectProvider>();
        streamingAssets.Write("Pexor/routes-api.local.json", text);
        log.Clear();
        LoadLocalConfig();
        EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                            "[Pexor] Routes local config is not valid JSON; it is ignored."));
        // The result is Success because the file itself was read; only its content was refused.
        EXPECT_EQ(provider->LastDiagnostic(),
                  "Routes local config not loaded from StreamingAssets/Pexor/routes-api.local.json. "
                  "Result=Success, Error=The file is not valid JSON.");
        // Both texts contain this fragment. A parser's own message may quote the input around the
        // place where it stopped, so even a piece of the key in the log counts as a failure.
        EXPECT_FALSE(log.Contains("AIza"));
        RuntimeCredentials credentials;
        std::string error;
        EXPECT_FALSE(provider->TryResolveCredentials(credentials, error));
    }
}

// The first three arguments are tried in order, and blank ones are passed over. Blank includes
// Unicode spaces such as the no-break and the ideographic space, which are trimmed from around "b"
// too. The last argument is returned with its blanks, and a missing one becomes an empty string.
TEST(GoogleResolveValue, FirstNonBlankTrimmedElseTheFallbackAsItIs) {
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue(" a ", "b", "c", "d"), "a");
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue("", "\tb", "c", "d"), "b");
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue(" ", "", " c", "d"), "c");
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue("\u00a0", "\u3000b\u2007", "c", "d"), "b");
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue("", "", "", " d "), " d ");
    EXPECT_EQ(GoogleRoutesDirectProvider::ResolveValue("", "", "", std::nullopt), "");
}

TEST(GoogleRequestBodies, AreTheApiRecordsInDeclaredOrder) {
    // The points and the origin have different altitudes, 30, 0 and 61.5, and none of them may
    // show up in the bodies below.
    auto a = MakePoint("a", 1, {55.79648, 49.10821, 30});
    auto b = MakePoint("b", 1, {55.794166, 49.115583, 0});
    auto request = MakeRequest("r", {55.7988, 49.1056, 61.5}, {a, b}, "tt-RU");
    // The whole text is compared, so the order of keys and the absence of blanks count. Here each
    // place is wrapped in a "waypoint" record, and the destinations keep the order of the
    // request's points, which is what gives an element's index its meaning.
    EXPECT_EQ(
        GoogleRoutesDirectProvider::BuildRouteMatrixRequestJson(request),
        R"({"origins":[{"waypoint":{"location":{"latLng":{"latitude":55.7988,"longitude":49.1056}}}}],)"
        R"("destinations":[{"waypoint":{"location":{"latLng":{"latitude":55.79648,"longitude":49.10821}}}},)"
        R"({"waypoint":{"location":{"latLng":{"latitude":55.794166,"longitude":49.115583}}}}],)"
        R"("travelMode":"WALK","languageCode":"tt-RU","units":"METRIC"})");
    // This body carries one destination, the point passed in, so "a" is absent although the
    // request holds it. Origin and destination are waypoints themselves, without the wrapper used
    // in the matrix body.
    EXPECT_EQ(
        GoogleRoutesDirectProvider::BuildComputeRoutesRequestJson(request, *b),
        R"({"origin":{"location":{"latLng":{"latitude":55.7988,"longitude":49.1056}}},)"
        R"("destination":{"location":{"latLng":{"latitude":55.794166,"longitude":49.115583}}},)"
        R"("travelMode":"WALK","languageCode":"tt-RU","units":"METRIC","polylineQuality":"HIGH_QUALITY",)"
        R"("polylineEncoding":"ENCODED_POLYLINE","computeAlternativeRoutes":false})");
}

TEST(GooglePostRequest, HeadersInOrderAndOnlyTheOnesWithValues) {
    auto full = GoogleRoutesDirectProvider::CreatePostRequest(
        "https://h/p", "{}", RuntimeCredentials("key-1", "com.pkg", "ab:cd:ef:01", "ios.bundle"), "a,b");
    using H = Engine::WebRequest::Header;
    EXPECT_EQ(full.requestHeaders(), (std::vector<H>{{"Content-Type", "application/json"},
                                                     {"X-Goog-Api-Key", "key-1"},
                                                     {"X-Goog-FieldMask", "a,b"},
                                                     {"X-Android-Package", "com.pkg"},
                                                     {"X-Android-Cert", "ABCDEF01"},
                                                     {"X-Ios-Bundle-Identifier", "ios.bundle"}}));
    EXPECT_EQ(full.timeout(), 15);
    EXPECT_EQ(full.redirectLimit(), 0);
    EXPECT_EQ(full.method(), "POST");
    EXPECT_EQ(full.uploadBody(), "{}");

    // An empty package name and an empty bundle identifier leave their headers out. A fingerprint
    // made only of separators is not empty itself, so its header is still sent, with the empty
    // value that is left once the separators are gone.
    auto bare = GoogleRoutesDirectProvider::CreatePostRequest("https://h/p", "{}",
                                                              RuntimeCredentials("k", "", "::", ""), "m");
    EXPECT_EQ(bare.requestHeaders(), (std::vector<H>{{"Content-Type", "application/json"},
                                                     {"X-Goog-Api-Key", "k"},
                                                     {"X-Goog-FieldMask", "m"},
                                                     {"X-Android-Cert", ""}}));
}

TEST_F(GoogleRoutesRules, RouteFromTheAnswerKeepsTheMatrixFiguresOnItsTarget) {
    auto point = MakePoint("spasskaya_tower", 1, OffsetMeters(Kremlin, 0, 120, 3), "Спасская башня");
    auto request = MakeRequest("kazan-20-kremlin", {Kremlin.latitude, Kremlin.longitude, 60}, {point});
    // The matrix says 130 m and 110 s, the answer below 128 m and 104 s, so each check shows which
    // of the two a figure was taken from.
    const RouteMatrixCandidate candidate(point, 130.0f, 110.0f);
    // In this notation a braced list of pairs that begin with a string becomes an object, and
    // other lists become arrays. The extra layer of braces around the single route and the single
    // leg makes them arrays of one.
    auto parsed =
        Engine::JsonUtility::FromJson<Pexor::Features::Routes::ComputeRoutesResponseDto>(nlohmann::json{
            {"routes",
             {{{"distanceMeters", 128},
               {"duration", "104s"},
               {"polyline", {{"encodedPolyline", Encode({Kremlin, point->geo})}}},
               {"warnings", {"", "Walking routes are in beta.", "<i>Use caution</i>"}},
               {"legs",
                {{{"steps",
                   {{{"distanceMeters", 60},
                     {"staticDuration", "50s"},
                     {"polyline", {{"encodedPolyline", Encode({Kremlin, OffsetMeters(Kremlin, 0, 60)})}}},
                     {"navigationInstruction", {{"maneuver", "DEPART"}, {"instructions", "Идите на север"}}}},
                    {{"distanceMeters", 68}}}}}}}}}}}.dump());
    ASSERT_TRUE(parsed.ok());
    auto route = provider->BuildNavigationRoute(request, candidate, &parsed.value->routes[0]);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->providerName, "Route provider");
    EXPECT_EQ(route->distanceMeters, 128.0f);
    EXPECT_EQ(route->durationSeconds, 104.0f);
    // The route reports the answer's 128 m and 104 s, while its target keeps the figures it was
    // chosen by.
    EXPECT_EQ(route->target.distanceMeters, 130.0f);
    EXPECT_EQ(route->target.durationSeconds, 110.0f);
    // An encoded polyline holds only latitude and longitude, so the altitudes have to come from
    // elsewhere: 3 from the target point and 60 from the request's origin.
    EXPECT_EQ(route->target.geo.altitude, 3.0);
    EXPECT_EQ(route->requestOrigin.altitude, 60.0);
    EXPECT_EQ(route->polylinePoints.size(), 2u);
    ASSERT_EQ(route->steps.size(), 2u);
    EXPECT_EQ(route->steps[0].instruction, "Идите на север");
    EXPECT_EQ(route->steps[0].maneuver, "DEPART");
    EXPECT_EQ(route->steps[0].durationSeconds, 50.0f);
    EXPECT_EQ(route->steps[0].polylinePoints.size(), 2u);
    // The second step has a distance and nothing else. It is kept, with empty text, zero duration
    // and no points, so the list of steps matches the answer.
    EXPECT_EQ(route->steps[1].instruction, "");
    EXPECT_EQ(route->steps[1].durationSeconds, 0.0f);
    EXPECT_TRUE(route->steps[1].polylinePoints.empty());
    // Three warnings went in. The empty one is dropped, and the markup is removed from the last.
    ASSERT_EQ(route->warnings.size(), 2u);
    EXPECT_EQ(route->warnings[0].message, "Walking routes are in beta.");
    EXPECT_EQ(route->warnings[1].message, "Use caution");

    // No distance and a duration that is no number: the matrix figures; no warnings: the walking warning.
    RouteDto sparse;
    sparse.duration = "soon";
    sparse.polyline = Pexor::Features::Routes::PolylineDto{Encode({Kremlin, point->geo})};
    route = provider->BuildNavigationRoute(request, candidate, &sparse);
    EXPECT_EQ(route->distanceMeters, 130.0f);
    EXPECT_EQ(route->durationSeconds, 110.0f);
    ASSERT_EQ(route->warnings.size(), 1u);
    EXPECT_EQ(route->warnings[0].message, Pexor::Data::PexorText::T("nav.walkingWarning"));

    // A route cannot be drawn without its line, so an empty polyline and a missing one both give
    // no route at all, even though the matrix figures could fill in the rest.
    sparse.polyline->encodedPolyline = "";
    EXPECT_EQ(provider->BuildNavigationRoute(request, candidate, &sparse), nullptr);
    sparse.polyline.reset();
    EXPECT_EQ(provider->BuildNavigationRoute(request, candidate, &sparse), nullptr);
}

}  // namespace
