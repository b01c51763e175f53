/*
 * Moves a simulated location service through its states: stopped, initializing, running and
 * failed. Tests set the start delay, the user's switch and the outcome, report fixes as the
 * receiver would, and let Runtime::Run pass the time. The service runs once it has been started,
 * its delay is over and a fix is known, whichever of the last two comes later. While running, it
 * takes over only fixes that lie far enough from the stored one.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/device/location_service.h"

using namespace Engine;
using Engine::Device::LocationInfo;
using Engine::Device::LocationService;
using Status = Engine::Device::LocationServiceStatus;

namespace {

LocationInfo Fix(float latitude, float longitude, float altitude = 60.0f, float accuracy = 4.0f) {
    LocationInfo fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = altitude;
    fix.horizontalAccuracy = accuracy;
    // The same time for every fix, so no result here can depend on a fix being newer.
    fix.timestamp = 1780304400.0;
    return fix;
}

// About one metre of latitude in degrees.
constexpr float Metre = 1.0f / 111319.5f;

}  // namespace

TEST(LocationService, StartOutcomes) {
    struct Case {
        const char* name;
        double delay;
        bool fails;
        bool enabled;
        bool receiverFix;
        // Checked 0.1 s before the delay ends, and skipped for the row without a delay.
        Status justBefore;
        Status after;
    };
    // A refused start and a switched-off location both show as Initializing until the delay is
    // over and only then as Failed.
    const Case cases[] = {
        {"runs once the delay passed with a fix", 3.0, false, true, true, Status::Initializing, Status::Running},
        {"fails when the start fails", 3.0, true, true, true, Status::Initializing, Status::Failed},
        {"fails when location is off", 3.0, false, false, true, Status::Initializing, Status::Failed},
        {"never fixing stays initializing", 3.0, false, true, false, Status::Initializing, Status::Initializing},
        {"no delay runs at the first read", 0.0, false, true, true, Status::Running, Status::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh service: a fix left from an earlier row would let the "never
        // fixing" row run.
        Runtime::Reset();
        LocationService::SetStartDelaySeconds(c.delay);
        LocationService::SetStartFails(c.fails);
        LocationService::SetEnabledByUser(c.enabled);
        if (c.receiverFix) LocationService::ReportFix(Fix(55.8f, 49.1f));
        // Having a fix is not enough; without Start the service stays stopped.
        EXPECT_EQ(LocationService::Status(), Status::Stopped);

        LocationService::Start(5.0f, 2.0f);
        if (c.delay > 0) {
            // With a 3 s delay this stops at 2.9 s, and the 0.2 s run below passes the limit at
            // 3.1 s.
            Runtime::Run(c.delay - 0.1, 0.1);
            EXPECT_EQ(LocationService::Status(), c.justBefore);
        }
        Runtime::Run(0.2, 0.1);
        EXPECT_EQ(LocationService::Status(), c.after);
        EXPECT_FLOAT_EQ(LocationService::DesiredAccuracyInMeters(), 5.0f);
        EXPECT_FLOAT_EQ(LocationService::UpdateDistanceInMeters(), 2.0f);
    }
}

TEST(LocationService, FirstFixAfterTheDelayMakesItRun) {
    LocationService::SetStartDelaySeconds(1.0);
    LocationService::Start();
    Runtime::Run(5.0, 0.5);
    EXPECT_EQ(LocationService::Status(), Status::Initializing);
    // The delay ended long ago, so the fix alone switches the service to Running, with no further
    // frame.
    LocationService::ReportFix(Fix(55.8f, 49.1f, 61.5f, 3.5f));
    EXPECT_EQ(LocationService::Status(), Status::Running);
    const LocationInfo data = LocationService::LastData();
    EXPECT_FLOAT_EQ(data.latitude, 55.8f);
    EXPECT_FLOAT_EQ(data.longitude, 49.1f);
    EXPECT_FLOAT_EQ(data.altitude, 61.5f);
    EXPECT_FLOAT_EQ(data.horizontalAccuracy, 3.5f);
}

TEST(LocationService, RunningServiceKeepsFixesThatMovedTheUpdateDistance) {
    LocationService::SetStartDelaySeconds(0.0);
    LocationService::ReportFix(Fix(55.8f, 49.1f));
    LocationService::Start(5.0f, 2.0f);
    // Asserted because the checks that follow mean nothing unless the service is running.
    ASSERT_EQ(LocationService::Status(), Status::Running);

    LocationService::ReportFix(Fix(55.8f + 1.0f * Metre, 49.1f));
    EXPECT_FLOAT_EQ(LocationService::LastData().latitude, 55.8f) << "1 m is under the 2 m update distance";
    // 3 m is beyond the 2 m update distance, so this fix replaces the stored one. Keeping the sum
    // in a float means the same rounded value is sent and compared.
    const float moved = 55.8f + 3.0f * Metre;
    LocationService::ReportFix(Fix(moved, 49.1f));
    EXPECT_FLOAT_EQ(LocationService::LastData().latitude, moved);
}

TEST(LocationService, SwitchingLocationOffFailsARunningServiceAndAStartRestartsIt) {
    LocationService::SetStartDelaySeconds(0.5);
    LocationService::ReportFix(Fix(55.8f, 49.1f));
    LocationService::Start();
    Runtime::Run(0.6, 0.1);
    ASSERT_EQ(LocationService::Status(), Status::Running);

    // Takes effect at once on a running service, unlike a switch that is already off at Start,
    // which shows only after the delay.
    LocationService::SetEnabledByUser(false);
    EXPECT_FALSE(LocationService::IsEnabledByUser());
    EXPECT_EQ(LocationService::Status(), Status::Failed);

    LocationService::SetEnabledByUser(true);
    EXPECT_EQ(LocationService::Status(), Status::Failed) << "switching back on does not restart it";
    LocationService::Start();
    // A failed service goes through the whole delay again, 0.5 s here, although a fix is already
    // known.
    EXPECT_EQ(LocationService::Status(), Status::Initializing);
    Runtime::Run(0.6, 0.1);
    EXPECT_EQ(LocationService::Status(), Status::Running);
    EXPECT_EQ(LocationService::StartCount(), 2);
}

TEST(LocationService, StartWhileStartingKeepsTheFirstDelayAndStopKeepsTheLastData) {
    LocationService::SetStartDelaySeconds(2.0);
    LocationService::ReportFix(Fix(55.8f, 49.1f));
    LocationService::Start();
    Runtime::Run(1.5, 0.1);
    // Called 1.5 s into a 2 s delay. The service must run at 2.1 s; had the delay begun anew, it
    // would last until 3.5 s.
    LocationService::Start();
    Runtime::Run(0.6, 0.1);
    EXPECT_EQ(LocationService::Status(), Status::Running) << "a second start does not wait again";

    LocationService::Stop();
    EXPECT_EQ(LocationService::Status(), Status::Stopped);
    // Stop changes the status but leaves the last position readable.
    EXPECT_FLOAT_EQ(LocationService::LastData().latitude, 55.8f);
}

TEST(LocationService, FailureWhileRunningAndLostFixKeepTheLastData) {
    LocationService::SetStartDelaySeconds(0.0);
    LocationService::ReportFix(Fix(55.8f, 49.1f));
    LocationService::Start();
    ASSERT_EQ(LocationService::Status(), Status::Running);
    // Losing the receiver's fix neither stops the service nor clears its data; only Fail below
    // changes the status.
    LocationService::ReportNoFix();
    EXPECT_EQ(LocationService::Status(), Status::Running) << "a lost fix leaves the last one in place";
    EXPECT_FLOAT_EQ(LocationService::LastData().latitude, 55.8f);
    LocationService::Fail();
    EXPECT_EQ(LocationService::Status(), Status::Failed);
}

TEST(LocationService, ResetReturnsToDefaults) {
    // The switch, the delay and the start count are moved off their defaults first, so a reset
    // that did nothing would be noticed.
    LocationService::SetEnabledByUser(false);
    LocationService::SetStartDelaySeconds(9.0);
    LocationService::Start();
    Runtime::Reset();
    EXPECT_TRUE(LocationService::IsEnabledByUser());
    EXPECT_EQ(LocationService::Status(), Status::Stopped);
    EXPECT_DOUBLE_EQ(LocationService::StartDelaySeconds(), 1.0);
    EXPECT_EQ(LocationService::StartCount(), 0);
    EXPECT_FALSE(LocationService::ReceiverFix().has_value());
}
