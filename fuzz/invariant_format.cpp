// Invariant-culture number and composite formatting. Escaped text formats
// back to itself whatever the arguments; a number's default text reads back
// to the same number; a fixed or custom form writes plain decimal digits,
// never "-0", with the decimals it asks for, close to the value; rounding is
// symmetric about zero and moves a value by at most half a unit of its last
// decimal.
//
// Input: a format specifier, a number's bits and kind, then composite text.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/invariant_format.h"
#include "fuzz/support/fuzz_support.h"

namespace {
namespace Invariant = Engine::Invariant;
using Invariant::FormatArg;

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '{' || c == '}') out += c;
    }
    return out;
}

bool IsSpecial(const std::string& text) { return text == "NaN" || text == "Infinity" || text == "-Infinity"; }

// "-"? digits* ("." digits+)?, not empty; the count of decimals written.
bool IsPlainDecimal(std::string_view text, int& decimals) {
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const bool intDigits = i > intStart;
    decimals = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        decimals = static_cast<int>(i - fracStart);
        if (decimals == 0) return false;
    }
    return i == text.size() && (intDigits || decimals > 0);
}

// In extended precision: a double rounded to 15 digits may lie beyond the largest double.
long double Read(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

void CheckDefaultText(double value, bool single) {
    const std::string text = Invariant::ToString(single ? FormatArg(static_cast<float>(value)) : FormatArg(value));
    if (std::isnan(value)) {
        FUZZ_CHECK(text == "NaN", "NaN is not written as NaN");
        return;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(IsSpecial(text), "an infinity is not written as one");
        return;
    }
    if (single) {
        float back = 0.0f;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size(), "a float's text does not read");
        FUZZ_CHECK(back == static_cast<float>(value), "a float's text reads back as another float");
    } else {
        double back = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size(), "a double's text does not read");
        FUZZ_CHECK(back == value, "a double's text reads back as another double");
    }
}

// A fixed or custom form that asks for between minDecimals and maxDecimals
// decimals; a float is shown to 7 significant digits, a double to 15.
void CheckNumberForm(double value, bool single, const std::string& form, int minDecimals, int maxDecimals) {
    const std::string text =
        Invariant::FormatNumber(single ? FormatArg(static_cast<float>(value)) : FormatArg(value), form);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(IsSpecial(text), "a non-finite number is not NaN or an infinity");
        return;
    }
    int decimals = 0;
    FUZZ_CHECK(IsPlainDecimal(text, decimals), "a fixed or custom form is not plain decimal digits");
    FUZZ_CHECK(text[0] != '-' || text.find_first_not_of("-0.") != std::string::npos, "a zero is written with a minus");
    FUZZ_CHECK(decimals >= minDecimals && decimals <= maxDecimals, "a form wrote other decimals than it asks for");
    // Rounded at the decimals, after rounding to the significant digits shown.
    const double relative = single ? 6e-7 : 6e-15;
    const double bound = 0.5 * std::pow(10.0, -maxDecimals) + std::fabs(value) * relative;
    const bool close = std::fabs(Read(text) - static_cast<long double>(value)) <= bound * (1 + 1e-9);
    if (!close) std::fprintf(stderr, "%.17g as \"%s\" (%s): %s\n", value, form.c_str(), single ? "float" : "double", text.c_str());
    FUZZ_CHECK(close, "a formatted number is far from its value");
}

void CheckRounding(double value, int decimals) {
    if (!std::isfinite(value)) return;
    for (auto round : {&Invariant::RoundHalfAwayFromZero, &Invariant::RoundHalfToEven}) {
        const double r = round(value, decimals);
        FUZZ_CHECK(round(-value, decimals) == -r, "rounding is not symmetric about zero");
        const double bound = 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-14;
        FUZZ_CHECK(std::fabs(r - value) <= bound, "rounding moved a value by more than half a unit");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string specifier = input.ConsumeRandomLengthString(20);
    const auto bits = input.ConsumeIntegral<std::uint64_t>();
    const int kind = input.ConsumeIntegralInRange(0, 3);
    const int decimals = input.ConsumeIntegralInRange(0, 15);
    const std::string composite = input.ConsumeRemainingBytesAsString();

    const double asDouble = std::bit_cast<double>(bits);
    const double asSingle = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    std::vector<FormatArg> args;
    switch (kind) {
        case 0: args.emplace_back(static_cast<long long>(bits)); break;
        case 1: args.emplace_back(static_cast<unsigned long long>(bits)); break;
        case 2: args.emplace_back(static_cast<float>(asSingle)); break;
        default: args.emplace_back(asDouble); break;
    }
    args.emplace_back(composite);
    FUZZ_CHECK(Invariant::Format(Escaped(composite), args) == composite, "escaped text did not format to itself");
    Invariant::Format(composite, args);
    Invariant::Format(specifier, args);

    CheckDefaultText(asDouble, false);
    CheckDefaultText(asSingle, true);
    FUZZ_CHECK(Invariant::ToString(FormatArg(static_cast<long long>(bits))) == std::to_string(static_cast<long long>(bits)),
               "an integer's text is not its digits");

    // Whatever the specifier, a number is written in its default form or as plain decimals.
    for (const FormatArg& arg : args) {
        const std::string text = Invariant::FormatNumber(arg, specifier);
        int written = 0;
        FUZZ_CHECK(arg.kind() == FormatArg::Kind::Text || text == Invariant::ToString(arg) || IsSpecial(text) ||
                       IsPlainDecimal(text, written),
                   "a specifier gave neither the default form nor plain decimals");
    }

    const std::string fixed = "F" + std::to_string(decimals);
    // A custom form: "#" or zeros before the point, then decimal zeros, then hashes.
    const int intZeros = decimals % 3, fracZeros = decimals % 4, fracHashes = decimals / 4;
    std::string custom = std::string(1 + intZeros, intZeros == 0 ? '#' : '0');
    if (fracZeros + fracHashes > 0) custom += "." + std::string(fracZeros, '0') + std::string(fracHashes, '#');
    for (bool single : {false, true}) {
        const double value = single ? asSingle : asDouble;
        CheckNumberForm(value, single, fixed, decimals, decimals);
        CheckNumberForm(value, single, custom, fracZeros, fracZeros + fracHashes);
    }
    CheckRounding(asDouble, decimals);
    return 0;
}
