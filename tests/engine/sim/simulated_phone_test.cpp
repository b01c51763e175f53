/*
 * Drives the simulated phone through frames of simulated time and checks what the location
 * service, permissions, AR managers and main camera then report. A test sets a position, track or
 * script on the phone, advances the clock with RunTo or Runtime::Step, and reads the result
 * through the same calls an app would use. Tests that need AR first build a SimScene and grant the
 * camera permission, because earth tracking depends on both by default. Many checks sit one frame
 * before and exactly on a boundary, so the frame length of 0.1 s matters to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/main_camera.h"
#include "sim_scene.h"

using namespace Engine;
using namespace Engine::Sim;
using Engine::Device::LocationService;
using Engine::Device::PermissionAnswer;
using Engine::Device::Permissions;
using Status = Engine::Device::LocationServiceStatus;

namespace {

// The altitude is that of the ground. The phone is carried 1.45 m above it, which is why poses and
// fixes below read 61.45.
const GeoCoordinate Start{55.79890, 49.10560, 60.0};
constexpr double MetresPerDegree = 111319.49079327357;

// Walks north from Start at 1 m/s for 100 s.
Track NorthWalk() {
    // 100 m is about 0.0009 degrees of latitude. Between the two points the track is interpolated,
    // so the metres walked equal the seconds since the track was set.
    GeoCoordinate end = Start;
    end.latitude += 100.0 / MetresPerDegree;
    return Track({{0.0, Start}, {100.0, end}});
}

// Turns a latitude back into metres walked, the inverse of the step in NorthWalk. The result is
// negative south of Start.
double NorthOfStart(double latitude) { return (latitude - Start.latitude) * MetresPerDegree; }

// Steps frames of dt until the phone's own clock reaches the given time, which is absolute and not
// a duration. The 1e-9 absorbs the rounding of many added 0.1 s steps; without it a sum just short
// of the target would cost one more frame and upset the boundary checks. A failed ASSERT_TRUE
// leaves only this helper, so the calling test carries on.
void RunTo(SimulatedPhone& phone, double seconds, double dt = 0.1) {
    ASSERT_TRUE(Runtime::RunUntil([&] { return phone.ElapsedSeconds() + 1e-9 >= seconds; }, 1e5, dt));
}

}  // namespace

TEST(SimulatedPhone, LocationServiceGetsTheWalkAtThePhonesHeight) {
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetTrack(NorthWalk());
    LocationService::Start(5.0f, 2.0f);
    EXPECT_EQ(LocationService::Status(), Status::Initializing);
    RunTo(phone, 0.9);
    EXPECT_EQ(LocationService::Status(), Status::Initializing) << "the default start takes a second";
    RunTo(phone, 1.0);
    ASSERT_EQ(LocationService::Status(), Status::Running);
    Device::LocationInfo fix = LocationService::LastData();
    // Ground at 60 m plus 1.45 m of carrying height. The tolerance allows for single precision.
    EXPECT_NEAR(fix.altitude, 61.45f, 1e-4);
    EXPECT_FLOAT_EQ(fix.horizontalAccuracy, 5.0f);

    RunTo(phone, 30.0);
    fix = LocationService::LastData();
    // A fix a second, kept once 2 m from the last one, in single precision (about 0.4 m here).
    EXPECT_GT(NorthOfStart(fix.latitude), 30.0 - 1.0 - 2.0 - 0.5);
    EXPECT_LT(NorthOfStart(fix.latitude), 30.0 + 0.5);
    EXPECT_NEAR(fix.longitude, Start.longitude, 1e-5);
    // Only 30 s have been simulated, so a stamp this large shows that it is not counted from the
    // start of the run.
    EXPECT_GT(fix.timestamp, 1.7e9);
}

TEST(SimulatedPhone, EarthTrackingNeedsATrackingSessionWithTheExtension) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    // The position is known from here on, so the missing camera permission is the only thing that
    // holds tracking back in the first check.
    phone.SetPosition(Start, 45.0);
    Runtime::Step(0.1);
    EXPECT_FALSE(phone.IsEarthTracking()) << "no camera permission: the session does not track";
    EXPECT_EQ(scene.earth->EarthTrackingState(), XR::TrackingState::None);

    phone.SetPermissionGranted(Permissions::Camera, true);
    // The new permission reaches the earth manager through a frame, hence the step before reading
    // its state.
    Runtime::Step(0.1);
    ASSERT_TRUE(scene.earth->IsGeospatialTracking());
    const XR::GeospatialPose pose = scene.earth->CameraGeospatialPose();
    EXPECT_DOUBLE_EQ(pose.latitude, Start.latitude);
    EXPECT_DOUBLE_EQ(pose.longitude, Start.longitude);
    EXPECT_DOUBLE_EQ(pose.altitude, 61.45);
    EXPECT_DOUBLE_EQ(pose.heading, 45.0);
    EXPECT_DOUBLE_EQ(pose.horizontalAccuracy, 3.0);
    // The pose rotation works in east, up, north axes. Turning (0, 0, 1), which is north, by 45
    // degrees gives equal east and north parts of about 0.707.
    const Vector3 forward = pose.eunRotation * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, forward.z, 1e-5) << "heading 45: north-east";

    scene.extension->SetEnabled(false);
    Runtime::Step(0.1);
    EXPECT_FALSE(scene.earth->IsGeospatialTracking());
    // The extension is switched back on in the same move that switches the session off, so the
    // next failure can only come from the session.
    scene.extension->SetEnabled(true);
    scene.session->SetEnabled(false);
    Runtime::Step(0.1);
    EXPECT_FALSE(scene.earth->IsGeospatialTracking());

    // The session is still disabled here; tracking returns because it is no longer asked for.
    phone.SetTrackingRequiresArSession(false);
    Runtime::Step(0.1);
    EXPECT_TRUE(scene.earth->IsGeospatialTracking()) << "the session check can be switched off";
}

TEST(SimulatedPhone, PoseFollowsTheWalkInAWorldFixedAtTheFirstPose) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetTrack(NorthWalk());
    RunTo(phone, 10.0);

    // The world's zero point is the first tracked pose, at phone height and not on the ground.
    // After 10 s of walking north the camera is therefore at z = 10 with x and y still 0.
    ASSERT_TRUE(phone.WorldOrigin().has_value());
    EXPECT_DOUBLE_EQ(phone.WorldOrigin()->latitude, Start.latitude);
    EXPECT_DOUBLE_EQ(phone.WorldOrigin()->altitude, 61.45);
    EXPECT_DOUBLE_EQ(scene.earth->WorldOrigin().latitude, Start.latitude);
    EXPECT_NEAR(NorthOfStart(scene.earth->CameraGeospatialPose().latitude), 10.0, 1e-6);

    Transform* camera = XR::MainCamera::GetTransform();
    ASSERT_EQ(camera, scene.camera->transform());
    EXPECT_NEAR(camera->position().z, 10.0f, 1e-3);
    EXPECT_NEAR(camera->position().x, 0.0f, 1e-3);
    EXPECT_NEAR(camera->position().y, 0.0f, 1e-3);
    EXPECT_NEAR(camera->forward().z, 1.0f, 1e-5) << "looking the way it walks";

    // A place converted by the earth manager lies where the camera will be.
    XR::GeospatialPose ahead = scene.earth->CameraGeospatialPose();
    // The camera is 10 m along, so 20 m further is the 30 m mark, which the walker reaches at 30
    // s. The target is converted before the walk goes on, so a world origin that moved in between
    // would show as a distance.
    ahead.latitude += 20.0 / MetresPerDegree;
    const Vector3 target = scene.earth->Convert(ahead).position;
    RunTo(phone, 30.0);
    EXPECT_NEAR(glm::distance(camera->position(), target), 0.0f, 1e-2);
}

TEST(SimulatedPhone, APhoneHeldTowardsAPlaceTurnsWithItAndThenFacesTheWalkAgain) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetTrack(NorthWalk());
    RunTo(phone, 10.0);

    // 20 m east of where the walker is at 10 s, and 20 m above the phone.
    GeoCoordinate place = Start;
    place.latitude += 10.0 / MetresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude. At 55.8 degrees the cosine is
    // about 0.562, so 20 m east is about 0.00032 degrees.
    place.longitude += 20.0 / (MetresPerDegree * std::cos(Start.latitude * M_PI / 180.0));
    // The 1.45 m lifts the place from the ground to the phone's height; the 20 m on top then count
    // from the phone.
    place.altitude += 1.45 + 20.0;
    phone.LookAt(place);
    Transform* camera = XR::MainCamera::GetTransform();
    ASSERT_NE(camera, nullptr);
    // No frame is run after LookAt: the truth, the camera and the earth pose must all have turned
    // already. 20 m east and 20 m up give a heading of 90 and a pitch of 45 degrees.
    EXPECT_NEAR(phone.Truth().headingDegrees, 90.0, 0.1) << "turned at once";
    EXPECT_NEAR(phone.Truth().pitchDegrees, 45.0, 0.1);
    EXPECT_NEAR(camera->forward().x, std::sqrt(0.5f), 2e-3);
    EXPECT_NEAR(camera->forward().y, std::sqrt(0.5f), 2e-3) << "tilted up to it";
    EXPECT_NEAR(scene.earth->CameraGeospatialPose().heading, 90.0, 0.1);

    // Walking on north past it: the phone keeps pointing at it, now behind on the right.
    RunTo(phone, 30.0);
    // The walker is now 20 m north of the place, which is still 20 m to the east, so the bearing
    // is 90 + 45 = 135. The level distance has grown to 28.3 m, which lowers the pitch to about
    // 35.3 degrees.
    EXPECT_NEAR(phone.Truth().headingDegrees, 135.0, 0.2);
    EXPECT_NEAR(phone.Truth().pitchDegrees, std::atan2(20.0, std::hypot(20.0, 20.0)) * 180.0 / M_PI, 0.2);
    EXPECT_NEAR(NorthOfStart(phone.Truth().position.latitude), 30.0, 1e-3) << "still walking the track";

    phone.StopLooking();
    EXPECT_FALSE(phone.LookingAt().has_value());
    // The track runs due north, so facing the walk means heading 0 with no tilt.
    EXPECT_NEAR(phone.Truth().headingDegrees, 0.0, 1e-6) << "the way it walks, at once";
    EXPECT_DOUBLE_EQ(phone.Truth().pitchDegrees, 0.0);
    EXPECT_NEAR(camera->forward().z, 1.0f, 1e-5);
}

TEST(SimulatedPhone, TerrainIsUnderTheWalker) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetPosition(Start);
    // The 0.0 is a height above the terrain, not an altitude. The terrain lies at Start's 60 m and
    // the world origin at 61.45 m, so the anchor ends up at y = -1.45.
    XR::TerrainAnchorPromise promise =
        scene.anchors->ResolveAnchorOnTerrainAsync(Start.latitude, Start.longitude, 0.0, QuaternionIdentity);
    // The promise is settled while frames run, so its state is read only after some time has
    // passed.
    Runtime::Run(2.0, 0.1);
    ASSERT_EQ(promise.State(), XR::PromiseState::Done);
    ASSERT_NE(promise.Anchor(), nullptr);
    EXPECT_NEAR(promise.Anchor()->transform()->position().y, -1.45f, 1e-3) << "the ground, below the phone";
}

TEST(SimulatedPhone, TrackingOutageWindow) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetTrack(NorthWalk());
    // The window includes its start and excludes its end: tracking is gone in the frame at 10.0
    // and back in the frame at 20.0.
    phone.SetScript(SimScript().TrackingOutage(10.0, 20.0));

    RunTo(phone, 9.9);
    EXPECT_TRUE(scene.earth->IsGeospatialTracking());
    RunTo(phone, 10.0);
    EXPECT_FALSE(scene.earth->IsGeospatialTracking());
    // Read after tracking has gone, so this is the last pose kept from before. The walk goes on
    // underneath, and the first pose after the outage jumps straight to 20 m.
    const double lostAt = NorthOfStart(scene.earth->CameraGeospatialPose().latitude);
    RunTo(phone, 19.9);
    EXPECT_FALSE(scene.earth->IsGeospatialTracking());
    EXPECT_NEAR(NorthOfStart(scene.earth->CameraGeospatialPose().latitude), lostAt, 1e-9)
        << "no new pose while tracking is lost";
    RunTo(phone, 20.0);
    EXPECT_TRUE(scene.earth->IsGeospatialTracking());
    EXPECT_NEAR(NorthOfStart(scene.earth->CameraGeospatialPose().latitude), 20.0, 1e-6);
}

TEST(SimulatedPhone, LocationScripts) {
    struct Case {
        const char* name;
        SimScript script;
        double at;
        Status expected;
    };
    // Each case gives a script, the time to look at the service and the status expected then.
    // Pairs such as 39.9 and 40.0, or 14.9 and 15.0, pin a change to a single frame.
    const Case cases[] = {
        {"slow start: still starting", SimScript().LocationStartDelay(0, 40), 39.9, Status::Initializing},
        {"slow start: running after the delay", SimScript().LocationStartDelay(0, 40), 40.0, Status::Running},
        {"failing start", SimScript().LocationStartFails(0, true), 5.0, Status::Failed},
        {"never fixing", SimScript().GpsFix(0, false), 60.0, Status::Initializing},
        {"switched off before the start", SimScript().LocationEnabled(0, false), 5.0, Status::Failed},
        {"switched off while running", SimScript().LocationEnabled(15, false), 15.0, Status::Failed},
        {"running until switched off", SimScript().LocationEnabled(15, false), 14.9, Status::Running},
        {"fix comes back", SimScript().GpsFix(0, false).GpsFix(30, true), 30.0, Status::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh runtime, so the track, script and service status of the
        // previous one cannot leak in. The phone is fetched after the reset, not before.
        Runtime::Reset();
        SimulatedPhone& phone = SimulatedPhone::Instance();
        phone.SetTrack(NorthWalk());
        // The script is set before the service starts, so that actions at time 0 can affect the
        // start itself.
        phone.SetScript(c.script);
        LocationService::Start(5.0f, 2.0f);
        RunTo(phone, c.at);
        EXPECT_EQ(LocationService::Status(), c.expected);
    }
}

TEST(SimulatedPhone, SwitchingLocationOffIsSeenAtOnce) {
    SimulatedPhone& phone = SimulatedPhone::Instance();
    // No frame is run between the switch and the query.
    phone.SetLocationEnabled(false);
    EXPECT_FALSE(LocationService::IsEnabledByUser());
    phone.SetLocationEnabled(true);
    EXPECT_TRUE(LocationService::IsEnabledByUser());
}

TEST(SimulatedPhone, RefusedPermissionAndScriptedAnswers) {
    SimulatedPhone& phone = SimulatedPhone::Instance();
    // A scripted answer stays in force until another replaces it: the Deny from time 0 answers
    // both requests before 30 s, and the Grant answers the one after.
    phone.SetScript(SimScript()
                        .PermissionAnswer(0, Permissions::FineLocation, PermissionAnswer::Deny)
                        .PermissionAnswer(30, Permissions::FineLocation, PermissionAnswer::Grant));
    std::vector<std::string> answers;
    const Device::PermissionCallbacks record{[&](const std::string&) { answers.push_back("granted"); },
                                             [&](const std::string&) { answers.push_back("denied"); }};

    Permissions::Request(Permissions::FineLocation, record);
    // Requests are answered while frames run, so each gets time to finish before the next is made.
    RunTo(phone, 1.0);
    Permissions::Request(Permissions::FineLocation, record);
    RunTo(phone, 2.0);
    EXPECT_FALSE(Permissions::IsGranted(Permissions::FineLocation));
    RunTo(phone, 30.0);
    Permissions::Request(Permissions::FineLocation, record);
    RunTo(phone, 31.0);
    EXPECT_EQ(answers, (std::vector<std::string>{"denied", "denied", "granted"}));
    EXPECT_TRUE(Permissions::IsGranted(Permissions::FineLocation));
    // Refused requests count too: two denied and one granted make three.
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 3);

    // Queued answers come first, then the permission's own answer, then the default.
    phone.SetDefaultPermissionAnswer(PermissionAnswer::Deny);
    // The queue is used up one answer per request, so Camera is denied and then granted even
    // though the default is now Deny. PostNotifications has neither a queue nor an answer of its
    // own and falls through to that default.
    phone.QueuePermissionAnswers(Permissions::Camera, {PermissionAnswer::Deny, PermissionAnswer::Grant});
    answers.clear();
    for (int i = 0; i < 2; ++i) {
        Permissions::Request(Permissions::Camera, record);
        Runtime::Step(0.1);
    }
    Permissions::Request(Permissions::PostNotifications, record);
    Runtime::Step(0.1);
    EXPECT_EQ(answers, (std::vector<std::string>{"denied", "granted", "denied"}));
}

TEST(SimulatedPhone, RevokedCameraStopsEarthTracking) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetPosition(Start);
    // The permission is withdrawn by the script at 5 s, with the session and position untouched,
    // so tracking ends for that reason alone.
    phone.SetScript(SimScript().PermissionGranted(5, Permissions::Camera, false));
    RunTo(phone, 4.9);
    EXPECT_TRUE(phone.IsEarthTracking());
    RunTo(phone, 5.0);
    EXPECT_FALSE(phone.IsEarthTracking());
    EXPECT_FALSE(Permissions::IsGranted(Permissions::Camera));
}

TEST(SimulatedPhone, DialogsTakeTheirTime) {
    SimulatedPhone& phone = SimulatedPhone::Instance();
    // The answer is held back for 3 s after the request. The later check is at 3.1 and not 3.0,
    // which leaves a frame of slack.
    phone.SetPermissionDialogSeconds(3.0);
    Permissions::Request(Permissions::Camera);
    RunTo(phone, 2.9);
    EXPECT_FALSE(Permissions::IsGranted(Permissions::Camera));
    RunTo(phone, 3.1);
    EXPECT_TRUE(Permissions::IsGranted(Permissions::Camera));
}

TEST(SimulatedPhone, ResetForgetsTheWalk) {
    {
        // The block ends the life of this reference before the reset, so nothing below can use it
        // by mistake. Track, default answer and location switch are all moved off their initial
        // values to give the reset something to undo.
        SimulatedPhone& phone = SimulatedPhone::Instance();
        phone.SetTrack(NorthWalk());
        phone.SetDefaultPermissionAnswer(PermissionAnswer::Deny);
        phone.SetLocationEnabled(false);
        Runtime::Run(5.0, 0.5);
    }
    Runtime::Reset();
    SimulatedPhone& phone = SimulatedPhone::Instance();
    EXPECT_EQ(phone.CurrentTrack(), nullptr);
    EXPECT_FALSE(phone.Truth().hasPosition);
    EXPECT_TRUE(LocationService::IsEnabledByUser());
    EXPECT_DOUBLE_EQ(phone.ElapsedSeconds(), 0.0);
    Permissions::Request(Permissions::Camera);
    Runtime::Step(0.1);
    EXPECT_TRUE(Permissions::IsGranted(Permissions::Camera)) << "answers are back to granting";
    int stepped = 0;
    phone.Stepped().Subscribe([&] { ++stepped; });
    // One second in frames of 0.5 s is two frames. A hook that was lost would give 0, and one
    // registered twice would give 4.
    Runtime::Run(1.0, 0.5);
    EXPECT_EQ(stepped, 2) << "the frame hook is registered again";
}

TEST(SimulatedPhone, NoPositionMeansNoFixAndNoTracking) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    LocationService::Start();
    // Five seconds is well past the default one second start, so it is the lack of a position that
    // keeps the service initializing.
    Runtime::Run(5.0, 0.5);
    EXPECT_EQ(LocationService::Status(), Status::Initializing);
    EXPECT_FALSE(scene.earth->IsGeospatialTracking());
    // The origin is set by the first tracked pose, and there has been none.
    EXPECT_FALSE(phone.WorldOrigin().has_value());
}

TEST(SimulatedPhone, TrackAndScriptStartWhenSetAndRestartRewindsThem) {
    SimScene scene;
    SimulatedPhone& phone = SimulatedPhone::Instance();
    phone.SetPermissionGranted(Permissions::Camera, true);
    phone.SetPosition(Start);
    // Ten seconds pass first so that the phone's clock and the time since the track was set differ
    // from here on.
    RunTo(phone, 10.0);

    phone.SetTrack(NorthWalk());
    // Counted from now, the outage runs from 15 to 18 on the phone's clock. Likewise 14 on the
    // clock is 4 s into the track, which is 4 m.
    phone.SetScript(SimScript().TrackingOutage(5.0, 8.0));
    EXPECT_NEAR(NorthOfStart(phone.Truth().position.latitude), 0.0, 1e-9) << "the track starts at its beginning";
    RunTo(phone, 14.0);
    EXPECT_NEAR(NorthOfStart(phone.Truth().position.latitude), 4.0, 1e-6);
    EXPECT_TRUE(phone.IsEarthTracking());
    RunTo(phone, 15.0);
    EXPECT_FALSE(phone.IsEarthTracking()) << "the script counts from when it was set";

    // Restart is called in the middle of the outage. The clock, track and script go back to zero
    // but the tracking switch does not, so tracking stays off until the script's action at 8 s
    // turns it on again.
    phone.Restart();
    EXPECT_DOUBLE_EQ(phone.ElapsedSeconds(), 0.0);
    EXPECT_NEAR(NorthOfStart(phone.Truth().position.latitude), 0.0, 1e-9);
    RunTo(phone, 4.0);
    EXPECT_FALSE(phone.IsEarthTracking()) << "tracking stays as the script last left it";
    RunTo(phone, 5.0);
    EXPECT_FALSE(phone.IsEarthTracking());
    RunTo(phone, 8.0);
    EXPECT_TRUE(phone.IsEarthTracking()) << "the script runs again from its first action";
}
