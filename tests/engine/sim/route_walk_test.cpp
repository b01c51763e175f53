/*
 * Checks that a route of stops and leg paths becomes a timed walk, and that the simulated phone
 * follows it. TryPlan turns geometry, speed and pause into arrival and leaving times per stop and
 * one track; some tests compare these with sums of distances, others give the track to the phone
 * and step the runtime until its clock reaches a chosen moment. The phone is a single shared
 * instance, so a test sets its track before running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/device/location_service.h"
#include "engine/sim/route_walk.h"
#include "engine/sim/simulated_phone.h"

using namespace Engine;
using namespace Engine::Sim;

namespace {

// Three stops of a small route and the path of its first leg round a corner.
const GeoCoordinate Stop1{55.79890, 49.10560, 60.0};
// Its altitude of 0 is not what the walk uses; see the check at the corner.
const GeoCoordinate Corner{55.79935, 49.10560, 0.0};
const GeoCoordinate Stop2{55.79935, 49.10640, 64.0};
// Due north of Stop2, so the second leg has heading 0.
const GeoCoordinate Stop3{55.79980, 49.10640, 62.0};

double Distance(const GeoCoordinate& a, const GeoCoordinate& b) { return GeoCoordinate::HorizontalDistanceMeters(a, b); }

// Returns a value, so it cannot use ASSERT; after a failed plan the test goes on with whatever the
// walk holds.
RouteWalk Plan(const RouteGeometry& geometry, double speed, double pause) {
    RouteWalk walk;
    std::string error;
    EXPECT_TRUE(RouteWalk::TryPlan(geometry, speed, pause, walk, error)) << error;
    return walk;
}

}  // namespace

TEST(RouteWalk, TwoLegsAreWalkedAtTheSpeedWithAPauseAtEveryStop) {
    // Stops first, then the points between them for each leg. The second leg has none and runs
    // straight.
    const RouteGeometry geometry{{Stop1, Stop2, Stop3}, {{Corner}, {}}};
    // With legs of about 100 m and 50 m, the walker leaves at 30 s, reaches the second stop near
    // 110 s, leaves near 140 s, arrives at the last near 180 s, and the track ends near 210 s.
    const double speed = 1.25;
    const double pause = 30.0;
    const RouteWalk walk = Plan(geometry, speed, pause);

    const double leg1 = Distance(Stop1, Corner) + Distance(Corner, Stop2);  // along its path
    const double leg2 = Distance(Stop2, Stop3);                             // straight
    ASSERT_EQ(walk.Stops().size(), 3u);
    EXPECT_DOUBLE_EQ(walk.Stops()[0].arriveSeconds, 0.0);
    EXPECT_DOUBLE_EQ(walk.Stops()[0].leaveSeconds, pause);
    EXPECT_NEAR(walk.Stops()[1].arriveSeconds, pause + leg1 / speed, 1e-9);
    EXPECT_NEAR(walk.Stops()[1].leaveSeconds, 2 * pause + leg1 / speed, 1e-9);
    EXPECT_NEAR(walk.Stops()[2].arriveSeconds, 2 * pause + (leg1 + leg2) / speed, 1e-9);
    // The pause at the last stop counts too, hence three pauses for two legs.
    EXPECT_NEAR(walk.WalkTrack().DurationSeconds(), 3 * pause + (leg1 + leg2) / speed, 1e-9);

    // The corner is passed at its time, at the altitude between the two stops.
    const double atCorner = pause + Distance(Stop1, Corner) / speed;
    const TrackSample corner = walk.WalkTrack().SampleAt(atCorner);
    EXPECT_NEAR(Distance(corner.position, Corner), 0.0, 1e-6);
    // Altitude rises evenly with the distance walked from 60 to 64, so the corner, about halfway,
    // is near 62.
    EXPECT_NEAR(corner.position.altitude, 60.0 + 4.0 * Distance(Stop1, Corner) / leg1, 1e-6);
    // Sampled a second to either side, because the heading changes at the corner itself.
    EXPECT_NEAR(walk.WalkTrack().SampleAt(atCorner - 1).headingDegrees, 0.0, 1e-6);   // north
    EXPECT_NEAR(walk.WalkTrack().SampleAt(atCorner + 1).headingDegrees, 90.0, 1e-6);  // then east
}

TEST(RouteWalk, ThePhoneReachesEachStopAtItsTimeAndStandsThere) {
    const RouteGeometry geometry{{Stop1, Stop2, Stop3}, {{Corner}, {}}};
    const double speed = 1.4;
    const double pause = 20.0;
    const RouteWalk walk = Plan(geometry, speed, pause);
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetTrack(walk.WalkTrack());

    const double dt = 0.1;
    // Steps the runtime until the phone's clock reaches the given second. The small allowance
    // keeps rounding in the summed steps from costing an extra frame. It can only go forward, so
    // the calls below are in order of time.
    const auto runTo = [&](double seconds) {
        ASSERT_TRUE(Runtime::RunUntil([&] { return phone.ElapsedSeconds() + 1e-9 >= seconds; }, 1e5, dt));
    };
    const GeoCoordinate stops[] = {Stop1, Stop2, Stop3};
    // Starts with the second stop, since the walk begins at the first.
    for (std::size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& timing = walk.Stops()[i];
        runTo(timing.arriveSeconds - 2.0);
        // Two seconds at 1.4 m/s leave 2.8 m to go. The phone may be up to one frame late, or 0.14
        // m further on.
        EXPECT_NEAR(Distance(phone.Truth().position, stops[i]), 2.0 * speed, speed * dt + 1e-6) << "not there early";
        EXPECT_TRUE(phone.Truth().moving);
        runTo(timing.arriveSeconds);
        EXPECT_LT(Distance(phone.Truth().position, stops[i]), speed * dt + 1e-6) << "there on time";
        // 19 s into a pause of 20 s. The tolerance no longer depends on the speed, because a
        // standing phone cannot overshoot.
        runTo(timing.arriveSeconds + pause - 1.0);
        EXPECT_LT(Distance(phone.Truth().position, stops[i]), 1e-6) << "stands there for the pause";
        EXPECT_FALSE(phone.Truth().moving);
    }
}

TEST(RouteWalk, LeavingAStopTheWalkerHeadsForTheNext) {
    const RouteGeometry geometry{{Stop1, Stop2, Stop3}, {{Corner}, {}}};
    const RouteWalk walk = Plan(geometry, 1.4, 20.0);
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetTrack(walk.WalkTrack());
    const double leave = walk.Stops()[1].leaveSeconds;
    Runtime::RunUntil([&] { return phone.ElapsedSeconds() + 1e-9 >= leave + 5.0; }, 1e5, 0.5);
    // Uses the clock as it stands rather than 5 s, since a frame of 0.5 s can carry the phone past
    // the mark. At exactly 5 s it would be 7 m.
    EXPECT_NEAR(Distance(phone.Truth().position, Stop2), (phone.ElapsedSeconds() - leave) * 1.4, 1e-3);
    // The walker arrived heading east, so north shows that it has turned to the next leg.
    EXPECT_NEAR(phone.Truth().headingDegrees, 0.0, 1e-6);
    EXPECT_TRUE(phone.Truth().moving);
}

TEST(RouteWalk, LegPathsThatMissTheirStopsAreJoinedByStraightLines) {
    // The path of the leg starts and ends some metres off its stops.
    const GeoCoordinate offStart{55.79895, 49.10565, 0};
    const GeoCoordinate offEnd{55.79930, 49.10635, 0};
    // At 1 m/s the seconds equal the metres, and a pause of 0 adds no points: two stops and two
    // path points make four.
    const RouteWalk walk = Plan({{Stop1, Stop2}, {{offStart, offEnd}}}, 1.0, 0.0);
    const auto& points = walk.WalkTrack().Points();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(Distance(points.front().position, Stop1), 0.0, 1e-9);
    EXPECT_NEAR(Distance(points.back().position, Stop2), 0.0, 1e-9);
    EXPECT_NEAR(walk.Stops()[1].arriveSeconds,
                Distance(Stop1, offStart) + Distance(offStart, offEnd) + Distance(offEnd, Stop2), 1e-9);
}

TEST(RouteWalk, AnHourLongWalkSimulatesInAFewThousandFrames) {
    // Ten stops 300 m apart walked at 1.25 m/s with 2 minutes at each: about 60 minutes.
    RouteGeometry geometry;
    // One degree of latitude is taken as 111319.49 m; the longitude stays the same, so the stops
    // lie in a line to the north.
    for (int i = 0; i < 10; ++i) geometry.stops.push_back({55.7900 + i * 300.0 / 111319.49, 49.1056, 60.0});
    const RouteWalk walk = Plan(geometry, 1.25, 120.0);
    // 9 * 240 + 10 * 120 = 3360 s, which at 0.5 s a frame is about 6700 frames.
    EXPECT_NEAR(walk.WalkTrack().DurationSeconds(), 9 * 300.0 / 1.25 + 10 * 120.0, 0.5);

    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetTrack(walk.WalkTrack());
    Device::LocationService::Start(5.0f, 2.0f);
    // One second more than the walk, so the phone is past the end and holds the last stop.
    Runtime::Run(walk.WalkTrack().DurationSeconds() + 1.0, 0.5);
    EXPECT_LT(Distance(phone.Truth().position, geometry.stops.back()), 1e-6);
    const Device::LocationInfo fix = Device::LocationService::LastData();
    // 1e-4 degrees is about 11 m: a fix may lie a little off the true position, which is checked
    // far more closely above.
    EXPECT_NEAR(fix.latitude, geometry.stops.back().latitude, 1e-4);
}

TEST(RouteWalk, BadPlansAreRefused) {
    struct Case {
        const char* name;
        RouteGeometry geometry;
        double speed;
        double pause;
        std::string error;
    };
    // NaN needs its own case because comparing it with zero is false either way, so a test for
    // zero or less would let it through. Stops and legs are counted from 1 in the messages.
    const Case cases[] = {
        {"no stops", {}, 1.0, 0.0, "the route has no stops"},
        {"zero speed", {{Stop1, Stop2}, {}}, 0.0, 0.0, "the walking speed must be a positive number of metres per second"},
        {"no speed", {{Stop1, Stop2}, {}}, std::nan(""), 0.0, "the walking speed must be a positive number of metres per second"},
        {"negative pause", {{Stop1, Stop2}, {}}, 1.0, -1.0, "the pause at each stop must be zero or more seconds"},
        {"too many legs", {{Stop1, Stop2}, {{}, {}}}, 1.0, 0.0, "the route has 2 legs for 2 stops"},
        {"bad stop", {{Stop1, {95.0, 49.1, 0}}, {}}, 1.0, 0.0, "stop 2 has an invalid position"},
        {"bad leg point", {{Stop1, Stop2}, {{{55.8, std::nan(""), 0}}}}, 1.0, 0.0, "leg 1 has an invalid position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteWalk walk;
        std::string error;
        EXPECT_FALSE(RouteWalk::TryPlan(c.geometry, c.speed, c.pause, walk, error));
        // Compares the whole message, so a change of wording has to be made here too.
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(walk.WalkTrack().Empty());
    }
}
