/*
 * Pins down number and text formatting that does not depend on the system locale, with a point as
 * the decimal mark. Tables of cases feed composite formats, single number formats and default
 * texts, and each result is compared as exact text. The rounding helpers are checked on their own
 * at the end, because ties go away from zero in formats while some callers round to even first and
 * print afterwards. Bad placeholders and unknown specifiers must give text, not an error.
 */
#include "engine/io/invariant_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Engine::Invariant::Format;
using Engine::Invariant::FormatArg;
using Engine::Invariant::FormatNumber;
using Engine::Invariant::RoundHalfAwayFromZero;
using Engine::Invariant::RoundHalfToEven;
using Engine::Invariant::ToString;

struct FormatCase {
    const char* composite;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(InvariantFormatTest, CompositeFormats) {
    // Ties are judged on the decimal value as written, not on its binary neighbour: 1.005 is
    // stored slightly below the tie and still gives 1.01. A negative value that rounds to zero
    // loses its sign, so -0.4 prints as 0. In the brace cases a doubled brace becomes one literal
    // brace, so {{{0}}} reads as an opening brace, the argument 5 and a closing brace. The
    // twenty-digit index is too large for a 64-bit integer and has to be kept as text.
    const std::vector<FormatCase> cases = {
        // Whole-number texts of the guidance, routing and spawner lines.
        {"Route provider timeout after {0:F0}s.", {18.0f}, "Route provider timeout after 18s."},
        {"До точки: {0:F0} м", {123.5f}, "До точки: 124 м"},
        {"До точки: {0:F0} м", {0.4f}, "До точки: 0 м"},
        {"До точки: {0:F0} м", {-0.4f}, "До точки: 0 м"},
        {"OpenStreetMap OSRM route ready via {0}. Distance={1:F0}m.",
         {"Android", 1234.5},
         "OpenStreetMap OSRM route ready via Android. Distance=1235m."},
        {"OpenStreetMap OSRM route ready. Distance={0:F0}m.",
         {987.49},
         "OpenStreetMap OSRM route ready. Distance=987m."},
        {"origin offset={0:F0}m, path offset={1:F0}m.", {2.5, 3.5}, "origin offset=3m, path offset=4m."},
        {"{0:F0}s.", {20}, "20s."},
        {"{0:F0} {1} · {2} {3}", {250.0f, "м", 4, "мин"}, "250 м · 4 мин"},
        {"Продолжить прогулку · {0}", {"120 м"}, "Продолжить прогулку · 120 м"},
        // One decimal.
        {"({0:F1}m).", {12.345f}, "(12.3m)."},
        {"({0:F1}m).", {0.05f}, "(0.1m)."},
        {"[Pexor] Spawned point '{0}' at {1:F1}m ",
         {"Kul Sharif", 7.25},
         "[Pexor] Spawned point 'Kul Sharif' at 7.3m "},
        {"{0:F1}", {20}, "20.0"},
        {"{0:F2}", {1.005}, "1.01"},
        // Default forms and several arguments.
        {"Маршрут — {0} минут", {20}, "Маршрут — 20 минут"},
        {"Просмотрено {0} из {1} точек. Прогресс сохранён.",
         {3, 5},
         "Просмотрено 3 из 5 точек. Прогресс сохранён."},
        {"около {0} км", {150.0}, "около 150 км"},
        {"https://tiles.example/{0}/{1}/{2}.png",
         {15, 19805, 10244},
         "https://tiles.example/15/19805/10244.png"},
        {"Google {0} failed. Code={1}. Error={2}. Body={3}",
         {"computeRoutes", 0LL, "timeout", ""},
         "Google computeRoutes failed. Code=0. Error=timeout. Body="},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"{0}{0}", {7}, "77"},
        // Braces.
        {"{{{0}}}", {5}, "{5}"},
        {"{{0}}", {5}, "{0}"},
        // Placeholders without an argument, or malformed, stay as written.
        {"{0} and {3}", {1}, "1 and {3}"},
        {"{1:F1}", {}, "{1:F1}"},
        {"{x} {0", {1}, "{x} {0"},
        {"{0:F1", {1}, "{0:F1"},
        {"a } b", {}, "a } b"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
        // A text ignores a numeric specifier.
        {"{0:F2}", {"abc"}, "abc"},
    };
    for (const auto& c : cases) {
        // The composite text is added to the message because the table row is not otherwise
        // visible in a failure.
        EXPECT_EQ(Format(c.composite, c.args), c.expected) << c.composite;
    }
}

// One value with its format and the exact text wanted; FormatArg keeps float and double apart,
// which matters for the digits printed.
struct NumberCase {
    FormatArg value;
    const char* format;
    const char* expected;
};

TEST(InvariantFormatTest, NumberFormats) {
    // A # digit is dropped when it is a trailing zero, while a 0 digit is kept: 10.0 gives 10 with
    // "0.######" but 1.0 gives 1.0 with "0.0". Rounding may carry into a new digit, as 999.95
    // becomes 1000.0. The "00" form pads to two digits and does not cut longer numbers, so 123
    // stays 123.
    const std::vector<NumberCase> cases = {
        // "0.######": coordinates in routing URLs.
        {49.1064235, "0.######", "49.106424"},  // a seventh decimal rounds into the sixth
        {55.7961111, "0.######", "55.796111"},
        {10.0, "0.######", "10"},
        {10.5, "0.######", "10.5"},
        {-0.0000001, "0.######", "0"},
        {0.0000005, "0.######", "0.000001"},
        {-122.4194155, "0.######", "-122.419416"},
        {0.1 + 0.2, "0.######", "0.3"},
        // "0.0" and "0": distances in km and m.
        {1.234, "0.0", "1.2"},
        {1.25, "0.0", "1.3"},
        {1.0, "0.0", "1.0"},
        {999.95, "0.0", "1000.0"},
        {12.4, "0", "12"},
        {999.5, "0", "1000"},
        {-0.4, "0", "0"},
        {0.25, "0.00", "0.25"},
        // "00": route numbers.
        {1, "00", "01"},
        {12, "00", "12"},
        {123, "00", "123"},
        // Fixed point, ties away from zero.
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {1.45f, "F1", "1.5"},
        {2.675, "F2", "2.68"},
        {1e-20, "F2", "0.00"},
        {123456.0, "F3", "123456.000"},
        {-7, "F0", "-7"},
        {std::numeric_limits<double>::quiet_NaN(), "F0", "NaN"},
        {std::numeric_limits<double>::infinity(), "0.0", "Infinity"},
        // Unknown specifiers give the default form.
        {2.5, "dd.MM", "2.5"},
        {3, "X9", "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << ToString(c.value) << " as " << c.format;
    }
}

TEST(InvariantFormatTest, DefaultTexts) {
    // The default text is the shortest one that reads back as the same value in its own type, so a
    // third as a float needs only eight digits. Exponents start at 1e15 for a double and 1e7 for a
    // float, and below 0.0001 for small values; they have a sign and at least two digits. Negative
    // zero prints without its sign.
    const std::vector<std::pair<FormatArg, const char*>> cases = {
        {150.0, "150"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {3.4028235e38f, "3.4028235E+38"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {-5, "-5"},
        {1700000000123LL, "1700000000123"},
        {std::numeric_limits<long long>::min(), "-9223372036854775808"},
        {static_cast<std::size_t>(42), "42"},
        {"text", "text"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(ToString(value), expected);
    }
}

TEST(InvariantFormatTest, RoundingRules) {
    // Kilometres of the too-far message and capsule radii round ties to even.
    EXPECT_EQ(RoundHalfToEven(150500.0 / 1000.0), 150.0);
    // Here the even neighbour lies above, 151.5 to 152, while 150.5 went down to 150; both
    // directions are needed to tell this rule from plain rounding down.
    EXPECT_EQ(RoundHalfToEven(151500.0 / 1000.0), 152.0);
    EXPECT_EQ(RoundHalfToEven(100001.0 / 1000.0), 100.0);
    EXPECT_EQ(RoundHalfToEven(6.5), 6.0);
    EXPECT_EQ(RoundHalfToEven(7.5), 8.0);
    EXPECT_EQ(RoundHalfToEven(-2.5), -2.0);
    EXPECT_EQ(RoundHalfToEven(0.5), 0.0);
    // With two decimals the kept digit decides: 2.665 stays at the even 6 and 2.675 goes up to the
    // even 8, although 2.675 is stored slightly below the tie.
    EXPECT_EQ(RoundHalfToEven(2.665, 2), 2.66);
    EXPECT_EQ(RoundHalfToEven(2.675, 2), 2.68);
    // Just past the tie the even rule no longer applies, so this goes to the nearer value.
    EXPECT_EQ(RoundHalfToEven(2.6651, 2), 2.67);

    EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3.0);
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3.0);
    // This is the largest double below one half. Adding 0.5 to it gives exactly 1.0 in floating
    // point, so rounding by floor(x + 0.5) would wrongly return 1.
    EXPECT_EQ(RoundHalfAwayFromZero(0.49999999999999994), 0.0);
    EXPECT_EQ(RoundHalfAwayFromZero(2.675, 2), 2.68);
    // Scaling is not enough here: 1.005 * 100 evaluates to 100.49999999999999, which would round
    // down to 1.0.
    EXPECT_EQ(RoundHalfAwayFromZero(1.005, 2), 1.01);
    EXPECT_EQ(RoundHalfAwayFromZero(-1.005, 2), -1.01);
    EXPECT_EQ(RoundHalfAwayFromZero(0.004, 2), 0.0);
    EXPECT_EQ(RoundHalfAwayFromZero(9.995, 2), 10.0);
    // Doubles of this size are 16 apart and have no fraction, so the value must come back
    // unchanged even though scaling it by 1000 passes the 64-bit integer range.
    EXPECT_EQ(RoundHalfAwayFromZero(1e17 + 0.0, 3), 1e17);
    // NaN compares unequal to itself, so an equality check could not pass.
    EXPECT_TRUE(std::isnan(RoundHalfToEven(std::nan(""))));

    // The rounded kilometres print without a fraction.
    EXPECT_EQ(Format("{0} км", {RoundHalfToEven(151500.0 / 1000.0)}), "152 км");
}

}  // namespace
