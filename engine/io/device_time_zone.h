#pragma once
#include <cstdint>

namespace Engine {

// A calendar date with its day number (days since 1970-01-01).
struct CalendarDate {
    std::int64_t dayNumber = 0;
    std::int64_t year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    bool operator==(const CalendarDate& other) const { return dayNumber == other.dayNumber; }
};

// The time zone the device reports, as a fixed offset from UTC. The simulated
// phone stands in Kazan, which keeps UTC+3 all year; a test or the simulated
// phone may set another offset. Today's date comes from the engine's UTC
// clock, never from the wall clock. The offset returns to its default when
// the runtime resets. Safe from any thread.
class DeviceTimeZone {
public:
    static constexpr int DefaultUtcOffsetSeconds = 3 * 3600;
    // Offsets are kept within the range real zones use, -14 h to +14 h.
    static constexpr int MaxUtcOffsetSeconds = 14 * 3600;

    static int UtcOffsetSeconds();
    // Clamped to +-MaxUtcOffsetSeconds.
    static void SetUtcOffsetSeconds(int seconds);

    // The local calendar date of a moment in Unix seconds; any 64-bit value
    // gives a date (proleptic Gregorian calendar).
    static CalendarDate LocalDate(std::int64_t unixSeconds);
    // The local date of the engine's current UTC time.
    static CalendarDate Today();

    static void ResetToDefaults();
};

}  // namespace Engine
