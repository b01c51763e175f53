/*
 * Drives a navigation session from the request for a route to the figures shown on the way, with a
 * fake route provider and a simulated phone and clock. A test sets up the provider, places the
 * visitor, starts guidance and runs frames; the session then takes the provider's route or builds
 * a straight fallback line with a warning. The provider must be configured before guidance starts,
 * since it can answer in the first frame. What it was asked and how often it reported is read from
 * a shared log that outlives it. Tests of the static helpers need no scene, and the rerouting
 * tests check when a route is asked for again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/xr/main_camera.h"
#include "src/catalog/navigation_route_projector.h"
#include "tests/navigation/session_scene.h"

namespace Pexor::Features::Navigation::Testing {
namespace {

using Status = NavigationSessionStatus;

class RouteRequestTest : public SessionScene {
protected:
    static const Data::GeoPoint& P1() { return FixturePoint("nav-walk", "p1").geo; }

    // On the AR path, 100 m north of the first point.
    void StartWalkNorthOfP1() {
        SelectRoute("nav-walk");
        StandAt(P1(), 100.0);
        controller->StartGuidanceToNextPoi();
    }
};

TEST_F(RouteRequestTest, FallbackWhenTheProviderFailsIsSilentOrMissing) {
    struct Case {
        const char* name;
        std::optional<FakeRouteProvider::Settings> provider;  // none: no provider at all
        // The setting is not always the wait that results: the case with 1 expects the fallback
        // after 3 seconds, so short settings are raised to that minimum, while 18 is used as it
        // is.
        float timeoutSetting;
        double fallbackAfterSeconds;
        std::string logLine;
        std::string warning;
    };
    using Reply = FakeRouteProvider::Reply;
    const std::string prefix = "Маршрутный API не ответил: ";
    const std::string suffix = " Показываю прямую AR-линию.";
    const std::vector<Case> cases = {
        {"no provider", std::nullopt, 18.0f, 0.0,
         "[Pexor] Route provider is missing. Using direct fallback route.",
         prefix + "Route provider is missing." + suffix},
        {"never answers", FakeRouteProvider::Settings{Reply::Never}, 18.0f, 18.0,
         "[Pexor] Route provider timeout after 18s. Using direct fallback route.",
         prefix + "Route provider timeout after 18s." + suffix},
        {"never answers, time-out set to 1", FakeRouteProvider::Settings{Reply::Never}, 1.0f, 3.0,
         "[Pexor] Route provider timeout after 3s. Using direct fallback route.",
         prefix + "Route provider timeout after 3s." + suffix},
        {"answers after the time-out", FakeRouteProvider::Settings{Reply::Route, 25.0}, 18.0f, 18.0,
         "[Pexor] Route provider timeout after 18s. Using direct fallback route.",
         prefix + "Route provider timeout after 18s." + suffix},
        {"failure", FakeRouteProvider::Settings{Reply::Failure, 0.0, "OSRM is down."}, 18.0f, 0.0,
         "[Pexor] Route provider failed. Using direct fallback route. Reason=OSRM is down.",
         prefix + "OSRM is down." + suffix},
        {"late failure", FakeRouteProvider::Settings{Reply::Failure, 2.0, "OSRM is down."}, 18.0f, 2.0,
         "[Pexor] Route provider failed. Using direct fallback route. Reason=OSRM is down.",
         prefix + "OSRM is down." + suffix},
        {"failure without a message", FakeRouteProvider::Settings{Reply::Failure, 0.0, ""}, 18.0f, 0.0,
         "[Pexor] Route provider failed. Using direct fallback route. Reason=",
         "Маршрутный API не ответил. Показываю прямую AR-линию."},
        {"success without a route", FakeRouteProvider::Settings{Reply::NullRoute}, 18.0f, 0.0,
         "[Pexor] Route provider failed. Using direct fallback route. Reason=Route is null.",
         prefix + "Route is null." + suffix},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture object, so the runtime is reset and SetUp is called by hand.
        // Without this a case would start with the controller and clock of the one before it.
        Engine::Runtime::Reset();
        SetUp();
        auto configure = [&](NavigationSessionController& session) {
            session.routeRequestTimeoutSeconds = c.timeoutSetting;
        };
        // Stays null in the case without a provider, which is why the checks on it at the end of
        // the loop are conditional.
        std::shared_ptr<FakeProviderLog> providerLog;
        if (c.provider) {
            auto& provider = AddControllerWithFakeProvider(configure);
            provider.settings = *c.provider;
            providerLog = provider.log;
        } else {
            AddController(configure);
        }
        Engine::LogCapture log;
        StartWalkNorthOfP1();
        Frame();
        // Read after the frame in which the request goes out, so the waits below count from the
        // request and not from the creation of the controller.
        const double requestedAt = Engine::Time::unscaledTime();

        // Brackets the moment of the fallback: for 18 seconds the session must still be loading at
        // about 17.9 and be active by about 18.1. Cases with 0 skip this, so for them the single
        // frame above has to be enough.
        if (c.fallbackAfterSeconds > 0.0) {
            RunUntil(
                [&] { return Engine::Time::unscaledTime() - requestedAt >= c.fallbackAfterSeconds - 0.1; },
                30.0);
            EXPECT_EQ(controller->Status(), Status::Loading);
            EXPECT_EQ(controller->StatusText(), "Строю маршрут до 'Башня Сююмбике'...");
            ASSERT_TRUE(RunUntilStatus(Status::Active, 0.2));
        }
        EXPECT_EQ(controller->Status(), Status::Active);
        EXPECT_TRUE(log.Has(Engine::LogType::Warning, c.logLine)) << log.Joined();
        // One warning in total, so the fallback is neither reported twice nor accompanied by a
        // second message.
        EXPECT_EQ(log.Lines(Engine::LogType::Warning).size(), 1u) << log.Joined();

        const auto route = controller->CurrentRoute();
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(controller->CurrentRouteProviderName(), "Direct fallback");
        EXPECT_EQ(controller->CurrentWarningText(), c.warning);
        EXPECT_EQ(route->target.pointId, "p1");
        EXPECT_NEAR(route->distanceMeters, 100.0f, 0.01f);
        // The fallback assumes 1.25 metres per second, so 100 m take 80 s.
        EXPECT_NEAR(route->durationSeconds, 80.0f, 0.01f);
        if (providerLog) {
            // Whatever the provider did, its routine is over and nothing more will come of it.
            EXPECT_EQ(providerLog->routinesEnded, static_cast<int>(providerLog->requests.size()));
            // Ten more seconds pass the moment of the late answer: the time-out falls at 18 s,
            // this run ends at about 28 s, and the answer was due at 25 s. An unchanged count
            // shows that it never came.
            const int reports = providerLog->reports;
            Run(10.0);
            EXPECT_EQ(providerLog->reports, reports);
        }
    }
}

TEST_F(RouteRequestTest, AProviderThatReportsInItsFirstStepIsAcceptedInTheSameFrame) {
    auto& provider = AddControllerWithFakeProvider();
    // Blank and whitespace-only warnings are mixed in to show that they leave no empty lines in
    // the joined text.
    provider.settings.warnings = {{""}, {"X"}, {"  \t"}, {"Y"}};
    std::int64_t activeFrame = -1;
    controller->StateChanged.Subscribe([&] {
        // Only the first change to Active is kept. Later ticks raise the event again while active
        // and would otherwise overwrite the frame number.
        if (controller->Status() == Status::Active && activeFrame < 0)
            activeFrame = Engine::Time::frameCount();
    });
    StartWalkNorthOfP1();
    Frame();

    ASSERT_EQ(provider.log->requests.size(), 1u);
    EXPECT_EQ(activeFrame, provider.log->requestFrames[0]);
    EXPECT_EQ(controller->CurrentRouteProviderName(), "Fake walking route");
    EXPECT_EQ(controller->CurrentWarningText(), "X\nY");

    // What the provider was asked.
    const auto& request = provider.log->requests[0];
    EXPECT_EQ(request.routeId, "nav-walk");
    EXPECT_EQ(request.locale, "ru-RU");
    ASSERT_EQ(request.candidates.size(), 1u);
    EXPECT_EQ(request.candidates[0]->id, "p1");
    // The phone has not moved since the request, so the origin can be compared exactly, without a
    // tolerance.
    const auto pose = phone().CameraGeospatialPose();
    EXPECT_EQ(request.origin.latitude, pose.latitude);
    EXPECT_EQ(request.origin.longitude, pose.longitude);
    EXPECT_EQ(request.origin.altitude, pose.altitude);
}

TEST_F(RouteRequestTest, StoppingGuidanceEndsTheProviderWorkOfTheRequestInFlight) {
    auto& provider = AddControllerWithFakeProvider();
    // The answer is due 5 s after the request but guidance stops after 1 s, so the 10 s run
    // further down passes the time at which it would have come.
    provider.settings.replyAfterSeconds = 5.0;
    const auto providerLog = provider.log;
    StartWalkNorthOfP1();
    Run(1.0);
    ASSERT_EQ(controller->StatusText(), "Строю маршрут до 'Башня Сююмбике'...");

    controller->StopGuidance();
    EXPECT_EQ(controller->Status(), Status::Idle);
    EXPECT_EQ(controller->StatusText(), "Навигация выключена.");
    EXPECT_EQ(providerLog->routinesEnded, 1);  // stopped together with the request
    // Counted after the stop, so that the change raised by stopping itself is not mistaken for an
    // effect of the late report.
    const int changes = stateChanges;

    Run(10.0);
    EXPECT_EQ(providerLog->reports, 0);

    // Even a report handed back through a callback kept elsewhere changes nothing.
    ASSERT_TRUE(providerLog->lastCallback);
    // Calling the callback by hand goes around the ended routine. The session itself has to
    // recognise that the report belongs to a request it has given up.
    providerLog->lastCallback(
        FakeRouteProvider::Answer(FakeRouteProvider::Settings{}, providerLog->requests[0]));
    EXPECT_EQ(controller->Status(), Status::Idle);
    EXPECT_EQ(controller->CurrentRoute(), nullptr);
    EXPECT_EQ(stateChanges, changes);
    EXPECT_FALSE(controller->IsNavigating());
}

TEST_F(RouteRequestTest, AProviderDestroyedDuringTheRequestCountsAsMissing) {
    auto& provider = AddControllerWithFakeProvider();
    provider.settings.reply = FakeRouteProvider::Reply::Never;
    // The log is held by its own shared pointer because the provider is destroyed below and can't
    // be asked for it afterwards.
    const auto providerLog = provider.log;
    Engine::LogCapture log;
    StartWalkNorthOfP1();
    Run(1.0);
    Engine::Object::Destroy(&provider);
    // The provider never answers, so this short run must end in the fallback because the loss is
    // noticed. The warning text tells this apart from a time-out.
    Run(0.2);

    EXPECT_EQ(providerLog->routinesEnded, 1);
    EXPECT_EQ(controller->Status(), Status::Active);
    EXPECT_EQ(controller->CurrentWarningText(),
              "Маршрутный API не ответил: Route provider is missing. Показываю прямую AR-линию.");
    EXPECT_TRUE(
        log.Has(Engine::LogType::Warning, "[Pexor] Route provider is missing. Using direct fallback route."));
}

TEST_F(RouteRequestTest, DistanceAndTimeFollowTheVisitorAlongTheRoute) {
    // The anchored point is never reached, so the figures can be read standing on it.
    auto& provider = AddControllerWithFakeProvider();
    provider.settings.durationSeconds = 600.0f;
    const auto& target = FixturePoint("nav-anchored", "a1").geo;
    SelectRoute("nav-anchored");
    // A negative offset is south of the target. The 500 m here and the 600 s set above are the
    // base for the expected times: time left = 600 * distance left / 500.
    StandAt(target, -500.0);
    controller->StartGuidanceToNextPoi();
    Frame();
    ASSERT_EQ(controller->Status(), Status::Active);
    EXPECT_NEAR(controller->CurrentEtaSeconds(), 600.0f, 0.01f);

    struct Case {
        double southMeters;
        float eta;
        std::string text;
    };
    // At 250 m the time is 600 * 250 / 500 = 300 s, or 5 minutes. Beyond the starting distance it
    // grows past the original 600 s. The third case gives 50.83 m and 61 s: metres are rounded to
    // 51, but minutes are rounded up to 2, so a started minute counts in full.
    const std::vector<Case> cases = {
        {250.0, 300.0f, "Цель: Памятник\nДо точки: 250 м\nETA: 5 мин"},
        {600.0, 720.0f, "Цель: Памятник\nДо точки: 600 м\nETA: 12 мин"},
        {61.0 / 600.0 * 500.0, 61.0f, "Цель: Памятник\nДо точки: 51 м\nETA: 2 мин"},
        {0.0, 0.0f, "Цель: Памятник\nДо точки: 0 м\nETA: 0 мин"},
    };
    for (const auto& c : cases) {
        StandAt(target, -c.southMeters);
        // Long enough for a tick to pick up the new position; until then the old figures remain.
        Run(0.8);
        EXPECT_NEAR(controller->CurrentDistanceMeters(), c.southMeters, 0.01) << c.text;
        EXPECT_NEAR(controller->CurrentEtaSeconds(), c.eta, 0.05f) << c.text;
        EXPECT_EQ(controller->StatusText(), c.text);
    }
}

// The time left is scaled by the distance at the start. When that distance is 0 there is nothing
// to scale by, so the time stays 0 even after the visitor has walked 100 m away.
TEST_F(RouteRequestTest, ARouteObtainedOnTheTargetHasNoTime) {
    AddControllerWithFakeProvider();
    const auto& target = FixturePoint("nav-anchored", "a1").geo;
    SelectRoute("nav-anchored");
    StandAt(target);
    controller->StartGuidanceToNextPoi();
    Frame();
    StandAt(target, -100.0);
    Run(0.8);
    EXPECT_NEAR(controller->CurrentDistanceMeters(), 100.0f, 0.01f);
    EXPECT_EQ(controller->CurrentEtaSeconds(), 0.0f);
}

TEST(DirectFallbackRouteTest, AStraightLineAtWalkingPaceOfAtLeastHalfAMinute) {
    // The extra half second shows that the request time is stored in whole seconds with the
    // fraction dropped.
    Engine::Time::SetUtcNow(1780000000.5);
    Data::RoutePointDefinition point;
    point.id = "p";
    point.name = "Точка";
    point.geo = {55.80, 49.10, 61.5};
    const float degreeFactor = static_cast<float>(3.14159265358979323846 / 180.0);

    struct Case {
        double northMeters;
        float duration;
    };
    // At 1.25 metres per second 10 m would take 8 s and are raised to the minimum of 30. 37.5 m
    // take exactly 30 s, the point where the minimum stops mattering, and 1000 m take 800 s.
    for (const Case c : {Case{10.0, 30.0f}, Case{37.5, 30.0f}, Case{100.0, 80.0f}, Case{1000.0, 800.0f}}) {
        NavigationRouteRequest request;
        request.routeId = "route";
        // Metres are turned into degrees of latitude, about 0.00898 for 1000 m. Subtracting them
        // puts the origin south of the point, on the same meridian.
        request.origin = {point.geo.latitude - c.northMeters / (6378137.0 * degreeFactor),
                          point.geo.longitude, 58.0};
        // Only the 1000 m case passes a reason, so the loop covers both wordings of the warning.
        const auto route = NavigationSessionController::BuildDirectFallbackRoute(
            &request, &point, c.northMeters > 500 ? "R." : "");
        ASSERT_NE(route, nullptr);
        EXPECT_NEAR(route->distanceMeters, c.northMeters, 0.01) << c.northMeters;
        EXPECT_NEAR(route->durationSeconds, c.duration, 0.01f) << c.northMeters;
        EXPECT_EQ(route->target.durationSeconds, route->durationSeconds);
        EXPECT_EQ(route->target.distanceMeters, route->distanceMeters);
        EXPECT_EQ(route->providerName, "Direct fallback");
        EXPECT_EQ(route->routeId, "route");
        EXPECT_EQ(route->target.routeId, "route");
        EXPECT_EQ(route->target.pointId, "p");
        EXPECT_EQ(route->target.pointName, "Точка");
        EXPECT_EQ(route->requestedAtUnixSeconds, 1780000000);
        ASSERT_EQ(route->polylinePoints.size(), 2u);
        // Each end of the line keeps its own altitude: the first comes from the origin, the second
        // from the point.
        EXPECT_EQ(route->polylinePoints[0].altitude, 58.0);
        EXPECT_EQ(route->polylinePoints[1].altitude, 61.5);
        EXPECT_EQ(route->requestOrigin.latitude, request.origin.latitude);
        EXPECT_TRUE(route->encodedPolyline.empty());
        EXPECT_TRUE(route->steps.empty());
        ASSERT_EQ(route->warnings.size(), 1u);
        EXPECT_EQ(route->warnings[0].message, c.northMeters > 500
                                                  ? "Маршрутный API не ответил: R. Показываю прямую AR-линию."
                                                  : "Маршрутный API не ответил. Показываю прямую AR-линию.");
    }
    // Without a request or without a point there is nothing to draw a line between, so the result
    // is null and not an empty route.
    NavigationRouteRequest request;
    EXPECT_EQ(NavigationSessionController::BuildDirectFallbackRoute(nullptr, &point, ""), nullptr);
    EXPECT_EQ(NavigationSessionController::BuildDirectFallbackRoute(&request, nullptr, ""), nullptr);
}

TEST(DirectFallbackRouteTest, CombiningReasons) {
    struct Case {
        std::optional<std::string> first;
        std::optional<std::string> second;
        std::string expected;
    };
    // A missing or blank first reason gives way to the second, which is returned untouched even if
    // it is blank itself, as in the third case. A blank second reason leaves the first alone, and
    // two real ones are joined by a space.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, ""}, {std::nullopt, "B", "B"}, {"", " ", " "},    {" ", "B", "B"},
        {"A", std::nullopt, "A"},         {"A", "  ", "A"},         {"A", "B", "A B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NavigationSessionController::CombineReasons(c.first, c.second), c.expected)
            << c.first.value_or("<none>") << " + " << c.second.value_or("<none>");
    }
}

TEST(DirectFallbackRouteTest, JoiningWarnings) {
    EXPECT_EQ(NavigationSessionController::JoinWarnings({}), "");
    // A warning that holds a line break but no visible text still counts as blank, so the two real
    // ones end up on adjacent lines.
    EXPECT_EQ(NavigationSessionController::JoinWarnings({{""}, {"X"}, {" \n "}, {"Y"}}), "X\nY");
    EXPECT_EQ(NavigationSessionController::JoinWarnings({{" "}, {"\t"}}), "");
}

// Adds a walk with rerouting switched on and a route path at a chosen distance from the visitor.
// Three things lead to a new request: time spent off the path, distance moved since the last
// request, and the age of the route. The tests keep two of them quiet to examine the third.
class ReroutingTest : public RouteRequestTest {
protected:
    // Frames of a binary fraction of a second: tick times then add up exactly.
    static constexpr double ExactFrameSeconds = 1.0 / 32.0;

    // The route's path runs north-south this far east of where it was asked
    // from. The route comes in the one frame run here.
    FakeRouteProvider& WalkWithPathEastOfOrigin(
        double eastMeters, const std::function<void(NavigationSessionController&)>& configure = {}) {
        // Rerouting is switched on first and the caller's function runs after it, so a test can
        // still change any setting.
        auto& provider = AddControllerWithFakeProvider([&](NavigationSessionController& session) {
            session.enableFixedTourRerouting = true;
            if (configure) configure(session);
        });
        auto* camera = Engine::GameObject::Create("AR Camera");
        Engine::XR::MainCamera::SetTransform(camera->transform());
        origin = Offset(P1(), 100.0, 0.0);
        const Data::GeoPoint originPoint{origin.latitude, origin.longitude, origin.altitude};
        // The path is 80 m long with its middle level with the visitor, so the shortest way to it
        // is the east offset itself. It must be set before guidance starts, because the provider
        // replies in the first frame.
        const auto from = Offset(originPoint, -40.0, eastMeters);
        const auto to = Offset(originPoint, 40.0, eastMeters);
        provider.settings.path = {{from.latitude, from.longitude, 0.0}, {to.latitude, to.longitude, 0.0}};
        SelectRoute("nav-walk");
        StandAt(origin);
        controller->StartGuidanceToNextPoi();
        // Steps by the exact frame length so that the clock stays on sums of 1/32 s, which the
        // test of the age limit depends on.
        Engine::Runtime::Step(ExactFrameSeconds);
        return provider;
    }
    void StandEastOfOrigin(double eastMeters) {
        StandAt(Offset(Data::GeoPoint{origin.latitude, origin.longitude, origin.altitude}, 0.0, eastMeters));
    }
    // Set by WalkWithPathEastOfOrigin, which must therefore run before StandEastOfOrigin or any
    // offset taken from here.
    Engine::Sim::GeoCoordinate origin;
};

// 12.5 m counts as off the path. After 2.9 s the three seconds are not yet full; at 3.9 s they
// are, and the second request has gone out.
TEST_F(ReroutingTest, OffThePathForThreeSecondsAsksAgain) {
    auto& provider = WalkWithPathEastOfOrigin(12.5);
    ASSERT_EQ(provider.log->requests.size(), 1u);
    Run(2.9);  // off the path since the first tick after the route came
    EXPECT_EQ(provider.log->requests.size(), 1u);
    Run(1.0);
    EXPECT_EQ(provider.log->requests.size(), 2u);
    EXPECT_EQ(controller->Status(), Status::Active);
}

TEST_F(ReroutingTest, ComingBackToThePathResetsTheTimer) {
    auto& provider = WalkWithPathEastOfOrigin(12.5);
    Run(2.0);
    // 11.5 m counts as being on the path, so the limit lies between this and 12.5 m. Moving a
    // single metre also stays well short of the distance that asks again by itself.
    StandEastOfOrigin(1.0);  // 11.5 m from the path
    Run(0.8);
    StandEastOfOrigin(0.0);
    // Off the path for 2.0 s before and 2.8 s now, 4.8 s in total. No request follows, because
    // neither stretch reaches three seconds by itself; another 0.8 s brings the second one to 3.6.
    Run(2.8);
    EXPECT_EQ(provider.log->requests.size(), 1u);
    Run(0.8);
    EXPECT_EQ(provider.log->requests.size(), 2u);
}

TEST_F(ReroutingTest, MovingEightMetresOrAnOldRouteAsksAgainAtOnce) {
    // With an offset of 0 the walk south follows the path, so the timer for leaving it never
    // starts and only distance and age can act.
    auto& provider = WalkWithPathEastOfOrigin(0.0);
    StandAt(Offset(Data::GeoPoint{origin.latitude, origin.longitude, origin.altitude}, -7.9, 0.0));
    Run(0.8);
    EXPECT_EQ(provider.log->requests.size(), 1u);
    StandAt(Offset(Data::GeoPoint{origin.latitude, origin.longitude, origin.altitude}, -8.05, 0.0));
    Run(0.8);
    EXPECT_EQ(provider.log->requests.size(), 2u);

    // The new route restarts both measures: the visitor now stands where it was asked from, and
    // its age counts from its arrival. At 29 s it is still good; at 31 s it is too old.
    Run(29.0);
    EXPECT_EQ(provider.log->requests.size(), 2u);
    Run(2.0);
    EXPECT_EQ(provider.log->requests.size(), 3u);
}

// Ticks every half second on a route that is stale after one: the tick at
// exactly one second asks again.
TEST_F(ReroutingTest, ARouteExactlyAsOldAsTheLimitIsStale) {
    auto& provider = WalkWithPathEastOfOrigin(0.0, [](NavigationSessionController& session) {
        session.updateIntervalSeconds = 0.5f;
        session.staleRouteSeconds = 1.0f;
    });
    ASSERT_EQ(provider.log->requests.size(), 1u);
    const double routeCameAt = Engine::Time::unscaledTime();
    // Runs 31 frames, up to 0.96875 s, so only the tick at half a second has passed. The next step
    // lands on 1.0 exactly.
    Engine::Runtime::Run(1.0 - ExactFrameSeconds, ExactFrameSeconds);
    EXPECT_EQ(provider.log->requests.size(), 1u);
    Engine::Runtime::Step(ExactFrameSeconds);
    // Compared without a tolerance on purpose: if the clock were off by a rounding error, the test
    // would no longer tell "as old as" from "older than" the limit.
    ASSERT_EQ(Engine::Time::unscaledTime() - routeCameAt, 1.0);
    EXPECT_EQ(provider.log->requests.size(), 2u);
}

TEST_F(ReroutingTest, OffByDefault) {
    auto& provider = AddControllerWithFakeProvider();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    controller->StartGuidanceToNextPoi();
    Run(1.0);
    // Both this move and the 35 s that follow exceed what asks again in the tests above, so the
    // single request is due to the switch alone.
    StandAt(P1(), 60.0);  // 40 m from where the route was asked
    Run(35.0);
    EXPECT_EQ(provider.log->requests.size(), 1u);
}

}  // namespace
}  // namespace Pexor::Features::Navigation::Testing
