/*
 * Checks how Unix seconds plus a device UTC offset become a calendar date and a day number. The
 * offset is process-wide state: a test sets it, asks for a date, and the fixture resets the
 * runtime afterwards so the next test starts from the default. The dates go from ordinary
 * midnights and leap days to the ends of the 64-bit range, where adding the offset first would
 * overflow. The last test takes the time from the engine clock instead of passing it.
 */
#include "engine/io/device_time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

using Engine::CalendarDate;
using Engine::DeviceTimeZone;

namespace {

class DeviceTimeZoneTest : public ::testing::Test {
protected:
    // Without this reset an offset set by one test would leak into the next; the last test relies
    // on finding the default of three hours.
    void TearDown() override { Engine::Runtime::Reset(); }
};

struct Expected {
    std::int64_t year;
    int month;
    int day;
};

::testing::AssertionResult DateIs(const CalendarDate& got, Expected want) {
    if (got.year == want.year && got.month == want.month && got.day == want.day)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.year << "-" << got.month << "-" << got.day << ", expected "
                                         << want.year << "-" << want.month << "-" << want.day;
}

}  // namespace

TEST_F(DeviceTimeZoneTest, LocalDatesFollowTheOffsetAcrossMidnightAndTheCalendar) {
    struct Case {
        int offset;
        std::int64_t unixSeconds;
        Expected date;
    };
    // The last case lands exactly on the new year: 1735639200 + 50400 = 1735689600, which is
    // 2025-01-01 00:00:00. The -1 case needs a floor, since division toward zero would give 1
    // January 1970.
    const std::vector<Case> cases = {
        {0, 0, {1970, 1, 1}},
        {0, -1, {1969, 12, 31}},
        // 2024-03-04 20:59:59 and 21:00:00 UTC: midnight in Kazan (UTC+3).
        {3 * 3600, 1709585999, {2024, 3, 4}},
        {3 * 3600, 1709586000, {2024, 3, 5}},
        {-5 * 3600, 1709586000, {2024, 3, 4}},
        {0, 1709164800, {2024, 2, 29}},  // a leap day
        {0, 951782400, {2000, 2, 29}},   // a leap day of a 400-year leap year
        {0, 4107542400, {2100, 3, 1}},   // 2100 is no leap year
        {14 * 3600, 1735639200, {2025, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        DeviceTimeZone::SetUtcOffsetSeconds(c.offset);
        EXPECT_TRUE(DateIs(DeviceTimeZone::LocalDate(c.unixSeconds), c.date));
    }
    // The loop leaves an offset of 14 hours behind, so it goes back to zero before the day numbers
    // are checked.
    DeviceTimeZone::SetUtcOffsetSeconds(0);
    EXPECT_EQ(DeviceTimeZone::LocalDate(86400 * 3 + 5).dayNumber, 3);
    EXPECT_EQ(DeviceTimeZone::LocalDate(-1).dayNumber, -1);
}

TEST_F(DeviceTimeZoneTest, ExtremeTimesGiveADateWithoutOverflow) {
    DeviceTimeZone::SetUtcOffsetSeconds(DeviceTimeZone::MaxUtcOffsetSeconds);
    const CalendarDate latest = DeviceTimeZone::LocalDate(std::numeric_limits<std::int64_t>::max());
    DeviceTimeZone::SetUtcOffsetSeconds(-DeviceTimeZone::MaxUtcOffsetSeconds);
    const CalendarDate earliest = DeviceTimeZone::LocalDate(std::numeric_limits<std::int64_t>::min());
    for (const CalendarDate& d : {latest, earliest}) {
        EXPECT_GE(d.month, 1);
        EXPECT_LE(d.month, 12);
        EXPECT_GE(d.day, 1);
        EXPECT_LE(d.day, 31);
    }
    // 2^63 seconds are about 292 billion years, so the year itself needs 64 bits.
    EXPECT_GT(latest.year, 200000000000);
    EXPECT_LT(earliest.year, -200000000000);
}

TEST_F(DeviceTimeZoneTest, DaysNearTheEarliestTimeCountFromTheOffsetTime) {
    // The day is floor((t + offset) / 86400) even where t + offset itself
    // would leave 64 bits.
    constexpr std::int64_t Earliest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t FirstDay = -106751991167301;  // floor(Earliest / 86400)
    constexpr std::int64_t SecondsIntoFirstDay = 30592;  // Earliest - FirstDay * 86400
    constexpr int Max = DeviceTimeZone::MaxUtcOffsetSeconds;
    struct Case {
        int offset;
        std::int64_t unixSeconds;
        std::int64_t dayNumber;
    };
    // Earliest lies 30592 seconds into FirstDay, so the next day begins 55808 seconds later, or
    // Max seconds sooner under a positive offset. With -Max the offset time falls before FirstDay,
    // and the last case puts it on that day's first second.
    const std::vector<Case> cases = {
        {0, Earliest, FirstDay},
        {0, Earliest + 1, FirstDay},
        {0, Earliest + (86400 - SecondsIntoFirstDay), FirstDay + 1},
        {Max, Earliest, FirstDay},
        {Max, Earliest + (86400 - SecondsIntoFirstDay - Max), FirstDay + 1},
        {-Max, Earliest, FirstDay - 1},
        {-Max, Earliest + (Max - SecondsIntoFirstDay), FirstDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << " " << c.unixSeconds);
        DeviceTimeZone::SetUtcOffsetSeconds(c.offset);
        const CalendarDate date = DeviceTimeZone::LocalDate(c.unixSeconds);
        EXPECT_EQ(date.dayNumber, c.dayNumber);
        EXPECT_GE(date.month, 1);
        EXPECT_LE(date.month, 12);
    }
}

TEST_F(DeviceTimeZoneTest, TodayComesFromTheEngineClockAndTheOffsetResets) {
    EXPECT_EQ(DeviceTimeZone::UtcOffsetSeconds(), 3 * 3600);
    // The half second must not round up: 1709586000 would already be 5 March at UTC+3.
    Engine::Time::SetUtcNow(1709585999.5);  // 23:59:59 in Kazan
    EXPECT_TRUE(DateIs(DeviceTimeZone::Today(), {2024, 3, 4}));
    DeviceTimeZone::SetUtcOffsetSeconds(4 * 3600);
    EXPECT_TRUE(DateIs(DeviceTimeZone::Today(), {2024, 3, 5}));
    // An offset beyond the limit is clamped to it.
    DeviceTimeZone::SetUtcOffsetSeconds(100 * 3600);
    EXPECT_EQ(DeviceTimeZone::UtcOffsetSeconds(), DeviceTimeZone::MaxUtcOffsetSeconds);

    Engine::Runtime::Reset();
    EXPECT_EQ(DeviceTimeZone::UtcOffsetSeconds(), DeviceTimeZone::DefaultUtcOffsetSeconds);
}
