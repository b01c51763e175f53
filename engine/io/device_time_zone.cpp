#include "engine/io/device_time_zone.h"

#include <algorithm>
#include <atomic>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

constexpr std::int64_t SecondsPerDay = 86400;

std::atomic<int> g_offsetSeconds{DeviceTimeZone::DefaultUtcOffsetSeconds};

const EventToken g_resetSubscription =
    Runtime::Resetting().Subscribe([] { DeviceTimeZone::ResetToDefaults(); });

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 to a Gregorian date (H. Hinnant's civil_from_days),
// in 64-bit arithmetic so that no day number of a 64-bit time overflows.
CalendarDate DateOfDay(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;                                       // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
    CalendarDate date;
    date.dayNumber = days;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

}  // namespace

int DeviceTimeZone::UtcOffsetSeconds() { return g_offsetSeconds.load(); }

void DeviceTimeZone::SetUtcOffsetSeconds(int seconds) {
    g_offsetSeconds.store(std::clamp(seconds, -MaxUtcOffsetSeconds, MaxUtcOffsetSeconds));
}

CalendarDate DeviceTimeZone::LocalDate(std::int64_t unixSeconds) {
    // Split first and add the offset to the remainder, so extreme times cannot
    // overflow; the remainder comes from %, since days * SecondsPerDay itself
    // lies outside 64 bits for the earliest days.
    std::int64_t days = FloorDiv(unixSeconds, SecondsPerDay);
    std::int64_t secondOfDay = unixSeconds % SecondsPerDay;
    if (secondOfDay < 0) secondOfDay += SecondsPerDay;
    days += FloorDiv(secondOfDay + UtcOffsetSeconds(), SecondsPerDay);
    return DateOfDay(days);
}

CalendarDate DeviceTimeZone::Today() { return LocalDate(Time::UtcNowUnixSeconds()); }

void DeviceTimeZone::ResetToDefaults() { g_offsetSeconds.store(DefaultUtcOffsetSeconds); }

}  // namespace Engine
