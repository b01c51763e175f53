/*
 * Drives a navigation session frame by frame on a simulated phone and checks what each guidance
 * tick decides: whether to end the run, wait for a position, refuse the start, request a route or
 * report arrival. A test selects a route, places the user, adds the controller, starts guidance
 * and then advances time, because starting only sets Loading and the work happens in later frames.
 * Visited points reach the session through the saved state store. Tests that loop over cases
 * rebuild the whole scene for each one, so no status, permission or counter carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "src/catalog/pexor_text.h"
#include "src/navigation/navigation_start_range.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "tests/navigation/session_scene.h"

namespace Pexor::Features::Navigation::Testing {
namespace {

using Data::PexorText;
using Engine::Device::LocationService;
using Engine::Device::Permissions;
using Status = NavigationSessionStatus;

class GuidanceTickTest : public SessionScene {
protected:
    // Loads the saved state once and marks every id on that same object, so that later marks build
    // on earlier ones. The controller is not told; it has to find the change in the store.
    static void MarkVisited(const std::string& routeId, const std::vector<std::string>& pointIds) {
        auto state = NavigationVisitedStateStore::Load(routeId);
        for (const auto& id : pointIds) NavigationVisitedStateStore::MarkVisited(&state, id);
    }
    static const Data::GeoPoint& P1() { return FixturePoint("nav-walk", "p1").geo; }
};

// Each case ends on a check made in the first tick, so one frame is enough and no route is ever
// set. The case with every point visited places no user, since completion does not depend on a
// position.
TEST_F(GuidanceTickTest, RunsThatEndOnTheirFirstTick) {
    struct Case {
        const char* name;
        std::string routeId;
        std::function<void()> arrange;
        Status status;
        std::string text;
    };
    // The first two cases spell out the expected text and the others look it up by key.
    const std::vector<Case> cases = {
        {"no points", "nav-empty", [] { StandAt(P1()); }, Status::Error,
         "Маршрут пустой. Навигацию запустить нельзя."},
        {"every point visited", "nav-walk",
         [] {
             MarkVisited("nav-walk", {"p3", "p1", "p2"});
         },
         Status::Completed, "Все точки маршрута отмечены как посещённые."},
        {"no valid point position", "nav-invalid", [] { StandAt(P1()); }, Status::Error,
         PexorText::T("navigation.invalidLocation")},
        {"location switched off", "nav-walk",
         [] {
             phone().SetEarthTrackingAvailable(false);
             phone().SetLocationEnabled(false);
         },
         Status::Error, PexorText::T("navigation.locationDisabled")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest calls SetUp once for each test, not for each case, so the loop resets the runtime
        // and calls it by hand. Without this, the second case would start with the first one's
        // visited points and phone settings.
        Engine::Runtime::Reset();
        SetUp();
        SelectRoute(c.routeId);
        c.arrange();
        AddController();
        // Recorded inside the event because the order matters: listeners still see a navigating
        // session when the final status is reported, and only after that does IsNavigating become
        // false. Reading it after the frame would show just the second half.
        bool navigatingWhenReported = false;
        controller->StateChanged.Subscribe([&] {
            if (controller->Status() == c.status) navigatingWhenReported = controller->IsNavigating();
        });

        controller->StartGuidanceToNextPoi();
        EXPECT_EQ(controller->Status(), Status::Loading);
        Frame();  // the first tick runs in the frame after the start

        EXPECT_EQ(controller->Status(), c.status);
        EXPECT_EQ(controller->StatusText(), c.text);
        EXPECT_TRUE(navigatingWhenReported);
        EXPECT_FALSE(controller->IsNavigating());
        EXPECT_EQ(controller->CurrentRoute(), nullptr);
    }
}

// The phone has neither the permission nor earth tracking, so a tick that got as far as the
// position step would have to ask. Zero requests and zero service starts show that the visited
// check comes first.
TEST_F(GuidanceTickTest, ExitsBeforeThePositionAskForNothing) {
    SelectRoute("nav-walk");
    MarkVisited("nav-walk", {"p1", "p2", "p3"});
    phone().SetPermissionGranted(Permissions::FineLocation, false);
    phone().SetEarthTrackingAvailable(false);
    AddController().StartGuidanceToNextPoi();
    Frame();
    EXPECT_EQ(controller->Status(), Status::Completed);
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 0);
    EXPECT_EQ(LocationService::StartCount(), 0);
}

TEST_F(GuidanceTickTest, RefusedFineLocationIsAskedForAgainEveryHalfSecond) {
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    phone().SetPermissionGranted(Permissions::FineLocation, false);
    phone().SetPermissionAnswer(Permissions::FineLocation, Engine::Device::PermissionAnswer::Deny);
    AddController().StartGuidanceToNextPoi();

    Run(2.0);
    // The first window also holds the first tick's request, so its count is only bounded from
    // below. The second window starts in the steady state, where 2.0 s at one request per 0.5 s
    // gives exactly 4.
    const int asked = Permissions::RequestCount(Permissions::FineLocation);
    EXPECT_GE(asked, 4);
    Run(2.0);
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation) - asked, 4);
    EXPECT_EQ(controller->Status(), Status::Loading);
    EXPECT_EQ(controller->StatusText(), "Запрос разрешения на геопозицию...");
    EXPECT_TRUE(controller->IsNavigating());
    EXPECT_FALSE(controller->CurrentUserGeoPoint().has_value());
    EXPECT_EQ(LocationService::StartCount(), 0);
}

TEST_F(GuidanceTickTest, NoDeviceFixWithinTheLimitEndsTheRun) {
    struct Case {
        float setting;
        double limit;
    };
    // The limit is the setting with a floor of five seconds: 30 and 7 apply as they are, while 2
    // is expected to act as 5.
    for (const Case c : {Case{30.0f, 30.0}, Case{2.0f, 5.0}, Case{7.0f, 7.0}}) {
        SCOPED_TRACE(c.setting);
        Engine::Runtime::Reset();
        SetUp();
        SelectRoute("nav-walk");
        phone().SetEarthTrackingAvailable(false);
        phone().SetGpsFixAvailable(false);
        AddController(
            [&](NavigationSessionController& session) { session.locationFixTimeoutSeconds = c.setting; });
        controller->StartGuidanceToNextPoi();
        Frame();
        // The wait is measured from the first tick, not from the call that started guidance, so
        // the clock is read after that frame.
        const double firstTick = Engine::Time::realtimeSinceStartup();

        EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.waitingLocation"));
        EXPECT_EQ(LocationService::StartCount(), 1);
        EXPECT_EQ(LocationService::DesiredAccuracyInMeters(), 5.0f);
        EXPECT_EQ(LocationService::UpdateDistanceInMeters(), 2.0f);

        // Brackets the limit from both sides. With the setting 2 the run must still be Loading at
        // about 4.9 s, then turn to Error within the next second, but not before 5.0 s. The 60.0
        // only bounds the loop and has to stay above the longest limit, 30.
        RunUntil([&] { return Engine::Time::realtimeSinceStartup() - firstTick >= c.limit - 0.1; }, 60.0);
        EXPECT_EQ(controller->Status(), Status::Loading);
        ASSERT_TRUE(RunUntilStatus(Status::Error, 1.0));
        EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.locationUnavailable"));
        EXPECT_GE(Engine::Time::realtimeSinceStartup() - firstTick, c.limit);
        EXPECT_FALSE(controller->IsNavigating());
        // Still one start: the ticks that wait for a fix do not start the service again.
        EXPECT_EQ(LocationService::StartCount(), 1);
    }
}

TEST_F(GuidanceTickTest, AFailingLocationServiceEndsTheRun) {
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    phone().SetEarthTrackingAvailable(false);
    phone().SetLocationStartFails(true);
    AddController().StartGuidanceToNextPoi();
    // Three seconds is below the five-second floor of the time limit, so an Error this early can
    // only come from the failed start.
    ASSERT_TRUE(RunUntilStatus(Status::Error, 3.0));
    EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.locationUnavailable"));
    EXPECT_LT(Engine::Time::realtimeSinceStartup(), 3.0);  // the failure, not the time limit
}

// Latitude and longitude both zero stand for a missing position. The second case is about 12 cm
// north of the equator and must already count, so any tolerance around zero has to be smaller than
// 0.0000011 degrees.
TEST_F(GuidanceTickTest, ADeviceFixAtZeroZeroIsNoFix) {
    struct Case {
        double latitude;
        bool counts;
    };
    for (const Case c : {Case{0.0, false}, Case{0.0000011, true}}) {
        SCOPED_TRACE(c.latitude);
        Engine::Runtime::Reset();
        SetUp();
        SelectRoute("nav-walk");
        phone().SetEarthTrackingAvailable(false);
        StandAt(Engine::Sim::GeoCoordinate{c.latitude, 0.0, 0.0});
        AddController().StartGuidanceToNextPoi();
        // Long enough for many ticks, yet shorter than the five-second floor of the fix limit, so
        // the case without a fix is still Loading and has not timed out.
        Run(3.0);
        if (c.counts) {
            // A real place, far from Kazan: measured and refused.
            EXPECT_EQ(controller->Status(), Status::Error);
            EXPECT_TRUE(controller->StartBlockedByDistance());
            EXPECT_TRUE(controller->CurrentUserGeoPoint().has_value());
        } else {
            EXPECT_EQ(controller->Status(), Status::Loading);
            EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.waitingLocation"));
            EXPECT_FALSE(controller->CurrentUserGeoPoint().has_value());
        }
    }
}

// The latitude north of p2 (the route's northernmost point) at the greatest
// great-circle distance that is still within range.
double LatitudeAtTheRangeLimit(const Data::RouteRef& route, double longitude) {
    // The search needs low within range and high beyond it, and each step keeps that true. The
    // bracket is 1.2 degrees, roughly 133 km, and the first middle is 56.4.
    double low = 55.8;
    double high = 57.0;
    // Far more halvings than a double can resolve. Once low and high are neighbouring values,
    // middle equals one of them and further steps change nothing.
    for (int i = 0; i < 200; ++i) {
        const double middle = low + (high - low) / 2.0;
        const Data::GeoPoint user{middle, longitude, 0.0};
        double distance = 0.0;
        NavigationStartRange::TryGetNearestDistanceMeters(route.get(), &user, distance);
        (distance <= NavigationStartRange::MaximumDistanceMeters ? low : high) = middle;
    }
    // Returns low, not high, because low is the side that was measured as within range; the
    // passing case depends on this.
    return low;
}

TEST_F(GuidanceTickTest, StartRangeAtOneHundredKilometresAndJustPast) {
    const auto route = FixtureRoute("nav-walk");
    const double longitude = FixturePoint("nav-walk", "p2").geo.longitude;
    const double limitLatitude = LatitudeAtTheRangeLimit(route, longitude);
    // One degree of latitude is 6371008.8 * pi / 180, about 111195 m, so one metre is about
    // 0.000009 degrees.
    const double oneMetreOfLatitude = 1.0 / (6371008.8 * 0.017453292519943295);

    struct Case {
        double latitude;
        bool passes;
    };
    // The user stands on p2's meridian, so a step due north adds its full length to the distance:
    // one metre past the limit must measure 100001 m, which the refused case checks.
    for (const Case c : {Case{limitLatitude, true}, Case{limitLatitude + oneMetreOfLatitude, false}}) {
        SCOPED_TRACE(c.passes);
        Engine::Runtime::Reset();
        SetUp();
        SelectRoute("nav-walk");
        StandAt(Engine::Sim::GeoCoordinate{c.latitude, longitude, 60.0});
        AddController().StartGuidanceToNextPoi();
        Frame();

        if (c.passes) {
            EXPECT_LE(controller->NearestRoutePointDistanceMeters(), 100000.0);
            // Being within a micrometre of the limit proves that the accepted case really sits on
            // the edge, where using < in place of <= could matter.
            EXPECT_GT(controller->NearestRoutePointDistanceMeters(), 100000.0 - 1e-6);
            EXPECT_TRUE(controller->IsStartLocationValidated());
            EXPECT_FALSE(controller->StartBlockedByDistance());
            EXPECT_EQ(controller->Status(), Status::Active);  // the straight line of the missing provider
        } else {
            EXPECT_NEAR(controller->NearestRoutePointDistanceMeters(), 100001.0, 1e-3);
            EXPECT_FALSE(controller->IsStartLocationValidated());
            EXPECT_TRUE(controller->StartBlockedByDistance());
            EXPECT_EQ(controller->Status(), Status::Error);
            EXPECT_EQ(controller->StatusText(), PexorText::F("navigation.tooFar", {100.0}));
            // The literal is checked as well as the formatted text, so a template that lost its
            // number would not pass by matching itself.
            EXPECT_NE(controller->StatusText().find("около 100 км"), std::string::npos);
            EXPECT_FALSE(controller->IsNavigating());
            EXPECT_EQ(controller->CurrentRoute(), nullptr);
        }
    }
}

// Ten metres from p1 counts as arrived, so the whole sequence runs in the first tick: validation,
// the event for the point, then the Arrived status.
TEST_F(GuidanceTickTest, ArrivalEndsTheRunAfterThePointReachedEvent) {
    // Registered before the controller is added; the fake is then fetched from the controller's
    // own object.
    NavigationSessionPlugins::RegisterGuidanceRenderer<FakeGuidanceRenderer>();
    SelectRoute("nav-walk");
    StandAt(P1(), 10.0);
    AddController();
    auto* renderer = controller->gameObject()->GetComponent<FakeGuidanceRenderer>();

    std::vector<std::string> events;
    controller->StartLocationValidated.Subscribe([&] { events.push_back("validated"); });
    controller->PointReached.Subscribe([&](Data::RouteRef route, Data::PointRef point) {
        events.push_back("reached " + route->id + "/" + point->id +
                         (controller->IsNavigating() ? " navigating" : ""));
        // Listeners of this event run before the status changes to Arrived, but after the renderer
        // has been cleared, so they never see a line left on screen.
        EXPECT_EQ(controller->Status(), Status::Loading);
        EXPECT_EQ(renderer->clears, 1);
    });
    controller->StateChanged.Subscribe([&] {
        if (controller->Status() == Status::Arrived) {
            events.push_back(std::string("arrived") + (controller->IsNavigating() ? " navigating" : ""));
        }
    });

    controller->StartGuidanceToNextPoi();
    Frame();

    EXPECT_EQ(events, (std::vector<std::string>{"validated", "reached nav-walk/p1 navigating",
                                                "arrived navigating"}));
    EXPECT_EQ(controller->StatusText(), "Точка 'Башня Сююмбике' достигнута. Откройте осмотр объекта.");
    EXPECT_FALSE(controller->IsNavigating());
    EXPECT_EQ(controller->CurrentRoute(), nullptr);
    EXPECT_EQ(controller->CurrentDistanceMeters(), 0.0f);
    EXPECT_EQ(controller->CurrentTargetName(), "-");
    // Arrival does not mark the visit, and earth tracking from the first tick
    // never needs the device location.
    EXPECT_TRUE(NavigationVisitedStateStore::Load("nav-walk").visitedPointIds.empty());
    EXPECT_EQ(LocationService::StartCount(), 0);
}

// The user stands exactly on the point for five seconds. Ten metres was enough to arrive on
// nav-walk, so staying Active here is due to the point and not to the distance.
TEST_F(GuidanceTickTest, APointThatNeedsATerrainAnchorAndHasNoFootprintIsNeverReached) {
    SelectRoute("nav-anchored");
    StandAt(FixturePoint("nav-anchored", "a1").geo);
    AddController().StartGuidanceToNextPoi();
    Run(5.0);
    EXPECT_EQ(controller->Status(), Status::Active);
    EXPECT_TRUE(controller->IsNavigating());
    EXPECT_EQ(controller->CurrentTargetName(), "Памятник");
}

TEST_F(GuidanceTickTest, TrackingGainedAndLostSwitchesBetweenThePaths) {
    NavigationSessionPlugins::RegisterGuidanceRenderer<FakeGuidanceRenderer>();
    auto& provider = AddControllerWithFakeProvider();
    auto* renderer = controller->gameObject()->GetComponent<FakeGuidanceRenderer>();
    SelectRoute("nav-walk");
    phone().SetEarthTrackingAvailable(false);
    StandAt(P1(), 100.0);
    const std::string mapReady = PexorText::T("navigation.mapReadyWaitingAr");

    // Device location alone: a route, no line.
    controller->StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntil([&] { return controller->StatusText() == mapReady; }, 5.0))
        << controller->StatusText();
    // Kept to compare the pointer later: the session must hold on to this very route, not build an
    // equal one.
    const auto route = controller->CurrentRoute();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(renderer->renders, 0);

    // Tracking comes: the same route is drawn, and the AR text shows the figures.
    phone().SetEarthTrackingAvailable(true);
    Run(1.0);
    EXPECT_EQ(controller->Status(), Status::Active);
    EXPECT_EQ(controller->StatusText().rfind("Цель: Башня Сююмбике\nДо точки: 100 м\n", 0), 0u)
        << controller->StatusText();
    EXPECT_GT(renderer->renders, 0);
    EXPECT_EQ(controller->CurrentRoute(), route);

    // Tracking lost: no more drawing, the line is left as it is, the map text returns.
    phone().SetEarthTrackingAvailable(false);
    // Gives the session time to notice the loss, so that the counts taken next are final and the
    // following three seconds can be held against them.
    Run(0.8);
    const int renders = renderer->renders;
    const int clears = renderer->clears;
    Run(3.0);
    EXPECT_EQ(controller->Status(), Status::Active);
    EXPECT_EQ(controller->StatusText(), mapReady);
    EXPECT_EQ(renderer->renders, renders);
    EXPECT_EQ(renderer->clears, clears);
    EXPECT_EQ(controller->CurrentRoute(), route);
    // One request for the whole test: switching between the device location and earth tracking
    // reuses the route.
    EXPECT_EQ(provider.log->requests.size(), 1u);
}

TEST_F(GuidanceTickTest, ATargetVisitedUnderTheCurrentRouteLeadsOnInTheSameTick) {
    auto& provider = AddControllerWithFakeProvider();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    controller->StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    ASSERT_EQ(controller->CurrentTargetName(), "Башня Сююмбике");

    // Starts once the first leg is active, so it holds only the lines of the changeover and can be
    // compared as a complete list.
    Engine::LogCapture log;
    // No real frame has this number, so the comparison below fails if the message never appears.
    std::int64_t changedFrame = -1;
    controller->StateChanged.Subscribe([&] {
        if (controller->StatusText() == "Точка маршрута изменилась. Готовлю следующий участок...") {
            changedFrame = Engine::Time::frameCount();
        }
    });
    MarkVisited("nav-walk", {"p1"});
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentTargetName() == "Благовещенский собор"; }, 2.0));

    ASSERT_EQ(provider.log->requests.size(), 2u);
    EXPECT_EQ(provider.log->requests[1].candidates.at(0)->id, "p2");
    // The request for p2 goes out in the frame that announced the change; the session does not
    // wait for another tick.
    EXPECT_EQ(provider.log->requestFrames[1], changedFrame);
    EXPECT_EQ(
        log.Lines(Engine::LogType::Info),
        (std::vector<std::string>{
            "[Pexor] Navigation status: Loading - Точка маршрута изменилась. Готовлю следующий участок...",
            "[Pexor] Navigation status: Loading - Строю маршрут до 'Благовещенский собор'...",
            "[Pexor] Navigation status: Active - " + controller->StatusText(),
        }));
    EXPECT_EQ(controller->Status(), Status::Active);
}

TEST_F(GuidanceTickTest, ASelectionChangeDropsTheRouteAndValidatesTheNewOne) {
    NavigationSessionPlugins::RegisterRouteTilePreloader<FakeTilePreloader>();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    AddController();
    auto* preloader = controller->gameObject()->GetComponent<FakeTilePreloader>();
    int validations = 0;
    controller->StartLocationValidated.Subscribe([&] { ++validations; });
    // Every reported text is collected because the message about the changed route is soon
    // replaced, and reading only the current text after a second would miss it.
    std::vector<std::string> texts;
    controller->StateChanged.Subscribe([&] { texts.push_back(controller->StatusText()); });

    controller->StartGuidanceToNextPoi();
    Run(5.0);  // many ticks, one validation
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(preloader->preloaded, (std::vector<std::string>{"nav-walk"}));

    SelectRoute("nav-second");
    Run(1.0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Маршрут изменён. Перестраиваю навигацию..."),
              texts.end());
    EXPECT_EQ(controller->CurrentRoute()->routeId, "nav-second");
    EXPECT_EQ(controller->CurrentTargetName(), "Пушечный двор");
    EXPECT_EQ(validations, 2);
    // Preloading follows validation: one call for each route, however many ticks ran in between.
    EXPECT_EQ(preloader->preloaded, (std::vector<std::string>{"nav-walk", "nav-second"}));

    // A new run validates again.
    controller->StopGuidance();
    controller->StartGuidanceToNextPoi();
    Run(1.0);
    EXPECT_EQ(validations, 3);
}

// A check that cannot measure (no point of the newly selected route has a
// valid position) ends the run, and leaves the last measured distance and
// the distance block as they were.
TEST_F(GuidanceTickTest, AStartThatCannotBeMeasuredKeepsTheLastMeasurement) {
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    AddController().StartGuidanceToNextPoi();
    Run(2.0);
    ASSERT_TRUE(controller->IsStartLocationValidated());
    const double measured = controller->NearestRoutePointDistanceMeters();
    // A zero here would make the later comparison useless, since a kept distance could not be told
    // from a cleared one.
    ASSERT_GT(measured, 0.0);

    SelectRoute("nav-invalid");
    Run(1.0);
    EXPECT_EQ(controller->Status(), Status::Error);
    EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.invalidLocation"));
    EXPECT_FALSE(controller->IsNavigating());
    EXPECT_FALSE(controller->IsStartLocationValidated());
    EXPECT_EQ(controller->CurrentRoute(), nullptr);
    // Exact equality is intended: the value must be left alone, not measured again.
    EXPECT_EQ(controller->NearestRoutePointDistanceMeters(), measured);
    EXPECT_FALSE(controller->StartBlockedByDistance());
}

}  // namespace
}  // namespace Pexor::Features::Navigation::Testing
