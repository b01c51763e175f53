// The straight-line fallback: its route, its Russian warnings, the joining of
// reasons and the log throttle.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "routing/routing_test_support.h"

namespace {

using namespace RoutingTest;

// Supplies the provider and captured log from ProviderTest to the tests that build a route. The
// wording and joining tests below call static functions, so they use plain TEST and need no
// fixture.
class DirectFallback : public ProviderTest {};

// The reason is matched without regard to case, and the order of the checks matters. The fourth
// case names OpenStreetMap and also carries Code=403, which alone would mean access denied, yet
// the OpenStreetMap warning must win.
TEST(FallbackWarning, FirstMatchingRowWins) {
    struct Case {
        std::string reason;
        std::string warning;
    };
    const std::string roadless = "Маршрут по дороге недоступен. Показываю прямую AR-линию.";
    const std::string osm = "OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.";
    const std::string noKey = "Платный Google Routes не настроен. Показываю прямую AR-линию.";
    const std::string denied =
        "Google Routes API: доступ запрещён, проверь key/package/SHA-1. Показываю прямую AR-линию.";
    const std::string network =
        "Маршрут по дороге недоступен из-за сети/таймаута. Показываю прямую AR-линию.";
    // Blank reasons and reasons that match nothing share the general road warning. Code=403 and
    // PERMISSION_DENIED each suffice for the access warning, while Code=0 with a connection error
    // counts as a network failure.
    const std::vector<Case> cases = {
        {"", roadless},
        {"  \t", roadless},
        {"openstreetmap routing failed", osm},
        {"OpenStreetMap routing failed on x. Code=403. Error=y | Google computeRouteMatrix failed. Code=403.",
         osm},
        {"Optional Google Routes Android key is not configured.", noKey},
        {"OPTIONAL GOOGLE ROUTES key NOT CONFIGURED", noKey},
        {"Google computeRoutes failed. Code=403. Error=. Body=", denied},
        {"Body={\"status\": \"PERMISSION_DENIED\"}", denied},
        {"Google computeRoutes failed. Code=0. Error=Could not connect", network},
        {"Operation Timed Out after 3000 milliseconds", network},
        {"Google Routes returned no route.", roadless},
        {"Optional Google Routes is disabled", roadless},  // only one of the two words
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoogleRoutesDirectProvider::BuildFallbackWarning(c.reason), c.warning)
            << "reason: " << c.reason;
}

// Joining trims each reason, keeps the given order and puts " | " between the survivors. The
// missing-key text is kept only when it stands alone: with "x" beside it, on either side, the
// result is just "x".
TEST(FallbackReasons, JoinDropsBlanksAndTheMissingKeyWhenAnythingElseIsThere) {
    const std::string noKey = "Optional Google Routes Android key is not configured.";
    struct Case {
        std::vector<std::string> reasons;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {{"  a  ", "", "b"}, "a | b"}, {{"", noKey}, noKey}, {{"x", noKey}, "x"},
        {{noKey, "x", " "}, "x"},      {{"", "  "}, ""},     {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoogleRoutesDirectProvider::CombineFallbackReasons(c.reasons), c.joined);
}

// The expected times follow 1.25 m/s with a floor of 30 s: 100 m gives 80 s and 1000 m gives 800
// s, but 10 m would give 8 s and is raised to 30.
TEST_F(DirectFallback, LeadsStraightToTheFirstCandidateAtWalkingPace) {
    struct Case {
        double meters;
        float seconds;
    };
    for (const Case c : {Case{10, 30.0f}, Case{100, 80.0f}, Case{1000, 800.0f}}) {
        const GeoPoint origin{Kremlin.latitude, Kremlin.longitude, 61.5};
        // The offsets form a 3-4-5 triangle, so 60 m and 80 m make 100 m. The altitudes differ by
        // 49.5 m, which must not enter the distance: in the 10 m case a three-dimensional length
        // would be 50.5 m, far outside the tolerance.
        const GeoPoint target = OffsetMeters(Kremlin, c.meters * 0.6, c.meters * 0.8, 12.0);
        auto first = MakePoint("first", 1, target, "Спасская башня");
        // In the 1000 m case this candidate is the nearer one at 500 m, so the checks on the
        // target prove that list order decides, not distance.
        auto second = MakePoint("second", 1, OffsetMeters(Kremlin, -500, 0));
        auto request = MakeRequest("kazan-20-kremlin", origin, {first, second});

        std::shared_ptr<GoogleRoutesDirectProvider::NavigationRoute> route;
        ASSERT_TRUE(provider->TryBuildDirectFallbackRoute(&request, "some reason", route));
        EXPECT_NEAR(route->distanceMeters, c.meters, 0.01 * c.meters);
        EXPECT_NEAR(route->durationSeconds, c.seconds, 0.01f * c.seconds);
        EXPECT_EQ(route->providerName, "Direct fallback");
        EXPECT_EQ(route->routeId, "kazan-20-kremlin");
        EXPECT_EQ(route->target.pointId, "first");
        EXPECT_EQ(route->target.pointName, "Спасская башня");
        // Compared exactly, unlike the values above, because the target must carry the very same
        // numbers as the route.
        EXPECT_EQ(route->target.distanceMeters, route->distanceMeters);
        EXPECT_EQ(route->target.durationSeconds, route->durationSeconds);
        ASSERT_EQ(route->polylinePoints.size(), 2u);
        EXPECT_EQ(route->polylinePoints[0].altitude, 61.5);
        EXPECT_EQ(route->polylinePoints[1].latitude, target.latitude);
        EXPECT_EQ(route->polylinePoints[1].altitude, 12.0);
        EXPECT_EQ(route->requestOrigin.altitude, 61.5);
        // A straight line has no encoded form and no turn instructions, so code that reads the
        // route must cope with both being empty.
        EXPECT_TRUE(route->encodedPolyline.empty());
        EXPECT_TRUE(route->steps.empty());
        ASSERT_EQ(route->warnings.size(), 1u);
        EXPECT_EQ(route->warnings[0].message, "Маршрут по дороге недоступен. Показываю прямую AR-линию.");
        EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: some reason");
    }
}

// A refusal must leave no trace: the output pointer, the diagnostic and the log are checked once
// after all four calls, so a side effect of any one of them would show.
TEST_F(DirectFallback, IsNotBuiltWhenOffOrWithoutACandidate) {
    auto point = MakePoint("p", 1, OffsetMeters(Kremlin, 50, 0));
    std::shared_ptr<GoogleRoutesDirectProvider::NavigationRoute> route;

    auto empty = MakeRequest("r", Kremlin, {});
    EXPECT_FALSE(provider->TryBuildDirectFallbackRoute(&empty, "x", route));
    // A null first candidate is refused even though a usable one follows; the fallback doesn't
    // search the rest of the list.
    auto nullFirst = MakeRequest("r", Kremlin, {nullptr, point});
    EXPECT_FALSE(provider->TryBuildDirectFallbackRoute(&nullFirst, "x", route));
    EXPECT_FALSE(provider->TryBuildDirectFallbackRoute(nullptr, "x", route));
    // Switched off only now, so that the three refusals above can't be put down to the switch. The
    // next request is valid in every other respect.
    provider->allowDirectFallbackWithoutRoutesApi = false;
    auto fine = MakeRequest("r", Kremlin, {point});
    EXPECT_FALSE(provider->TryBuildDirectFallbackRoute(&fine, "x", route));
    EXPECT_EQ(route, nullptr);
    EXPECT_EQ(provider->LastDiagnostic(), "");
    EXPECT_TRUE(log.Lines().empty());
}

// Whitespace counts as no reason. The substitute text reaches both the diagnostic and the log,
// where it gains the "[Pexor] " prefix.
TEST_F(DirectFallback, BlankReasonIsSaidSo) {
    auto request = MakeRequest("r", Kremlin, {MakePoint("p", 1, OffsetMeters(Kremlin, 50, 0))});
    std::shared_ptr<GoogleRoutesDirectProvider::NavigationRoute> route;
    ASSERT_TRUE(provider->TryBuildDirectFallbackRoute(&request, "  ", route));
    EXPECT_EQ(provider->LastDiagnostic(), "Direct route fallback: no reason supplied.");
    EXPECT_TRUE(log.Has(Engine::LogType::Warning, "[Pexor] Direct route fallback: no reason supplied."));
}

// The throttle remembers only the last logged text and its time, so a different text passes at
// once and also lets the earlier one through again. The 14.9 s and 15.1 s steps bracket the
// default interval.
TEST_F(DirectFallback, EqualLogLinesAreThrottledByRealTime) {
    auto request = MakeRequest("r", Kremlin, {MakePoint("p", 1, OffsetMeters(Kremlin, 50, 0))});
    std::shared_ptr<GoogleRoutesDirectProvider::NavigationRoute> route;
    // Counts every warning line, whatever its text, so the expected numbers are running totals for
    // the whole test.
    auto fallbackLines = [&] { return log.Lines(Engine::LogType::Warning).size(); };

    provider->TryBuildDirectFallbackRoute(&request, "A", route);  // t = 0: always logged
    Engine::Runtime::Step(10.0);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);  // t = 10: held back
    EXPECT_EQ(fallbackLines(), 1u);
    provider->TryBuildDirectFallbackRoute(&request, "B", route);  // another text: at once
    EXPECT_EQ(fallbackLines(), 2u);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);  // A again, since B was the last
    EXPECT_EQ(fallbackLines(), 3u);
    Engine::Runtime::Step(14.9);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);  // 14.9 s after the last A
    EXPECT_EQ(fallbackLines(), 3u);
    // The held-back call at 14.9 s must not restart the wait. The time runs from the last line
    // written, so 0.2 s more is enough.
    Engine::Runtime::Step(0.2);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);  // 15.1 s
    EXPECT_EQ(fallbackLines(), 4u);
    EXPECT_EQ(route->warnings.size(), 1u);  // the route is built every time

    provider->repeatedFallbackWarningLogIntervalSeconds = 0.2f;  // acts as 1 s
    // Half a second is longer than the configured 0.2 s but shorter than the one-second minimum,
    // so the line stays back; 1.1 s after the last logged line it passes.
    Engine::Runtime::Step(0.5);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);
    EXPECT_EQ(fallbackLines(), 4u);
    Engine::Runtime::Step(0.6);
    provider->TryBuildDirectFallbackRoute(&request, "A", route);
    EXPECT_EQ(fallbackLines(), 5u);
}

}  // namespace
