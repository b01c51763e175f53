/*
 * Numbers become text, and doubles are rounded, by way of a string of decimal digits, so the
 * process locale plays no part. Format walks a composite string and hands each placeholder's
 * argument to FormatArg::Write, which leads to FormatNumber. There ParseSpec reads the format, a
 * From function makes a Decimal, RoundAt cuts it to the wanted decimals and Layout writes it.
 * Without a usable format, integers are written in full and floating values take their shortest
 * text. RoundDecimal uses the same rounding but turns the digits back into a double.
 */
#include "engine/io/invariant_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace Engine::Invariant {
namespace {

// A decimal number: sign, significant digits without leading or trailing
// zeros, and the position of the decimal point counted from the first digit
// (value = 0.d1d2d3... x 10^point). No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // 123.45 is "12345" with point 3, and 0.005 is "5" with point -2.
    int point = 0;
};

// Restores the form without outer zeros after digits were built or changed. Removing a leading
// zero shifts the point: "00123" with point 5 becomes "123" with point 3. Trailing zeros go
// without touching it. The sign stays even for zero; Layout decides whether to show it.
void Trim(Decimal& d) {
    std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(0, first);
    d.point -= static_cast<int>(first);
    std::size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);
}

// Parses the output of std::to_chars in scientific form ("-1.2345e+02").
Decimal FromScientific(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int exponent = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            d.digits.push_back(c);
        } else if (c == 'e' || c == 'E') {
            // from_chars accepts a minus sign but not a plus, so a '+' is stepped over.
            std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                            exponent);
            break;
        }
    }
    // Scientific form has one digit before the point, so 1.2345e+02 gives "12345" with point 3,
    // which is 0.12345 x 10^3.
    d.point = exponent + 1;
    Trim(d);
    return d;
}

// The value's decimal digits, correctly rounded to `significant` digits.
template <typename F>
Decimal FromFloating(F value, int significant) {
    char buf[64];
    // The precision counts the digits after the point, hence one less than the significant digits.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    return FromScientific(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

// The shortest digits that read back to the same value.
template <typename F>
Decimal FromFloatingShortest(F value) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

Decimal FromUnsigned(unsigned long long value, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(value);
    d.point = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

Decimal FromSigned(long long value) {
    // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude has no
    // signed counterpart.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return FromUnsigned(magnitude, value < 0);
}

enum class Tie { AwayFromZero, ToEven };

// Rounds to `decimals` digits after the decimal point.
void RoundAt(Decimal& d, int decimals, Tie tie) {
    // The number of stored digits that survive. 2.345 has point 1, so two decimals keep three
    // digits, "234", and the following 5 decides the rounding.
    long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) return;
    bool up = false;
    // A negative count means the first dropped place is a zero ahead of the digits, so nothing
    // rounds up: 0.004 to one decimal gives -1.
    if (keep >= 0) {
        char next = d.digits[static_cast<std::size_t>(keep)];
        if (next > '5') {
            up = true;
        } else if (next == '5') {
            bool exactHalf = static_cast<std::size_t>(keep) + 1 == d.digits.size();  // digits are trimmed
            if (tie == Tie::AwayFromZero || !exactHalf) {
                up = true;
            } else {
                // Without a kept digit the one before is zero, which is even. To one decimal, 0.05
                // therefore becomes 0, while 0.15 becomes 0.2.
                int last = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] - '0' : 0;
                up = (last % 2) == 1;
            }
        }
    }
    if (keep <= 0) {
        // Everything kept is zero; a round up makes one unit at the last kept place.
        d.digits = up ? "1" : "";
        // 0.06 to one decimal becomes "1" with point 0, which is 0.1.
        d.point = up ? -decimals + 1 : 0;
        return;
    }
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // The carry runs left through the nines, and if it passes the front a new leading 1 moves
        // the point. 9.96 to one decimal goes from "99" to "00" to "100" with point 2, which trims
        // to "1" and means 10.
        int i = static_cast<int>(d.digits.size()) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    Trim(d);
}

// The digit at a position counted from the first significant digit; zeros
// outside the stored digits.
char DigitAt(const Decimal& d, int position) {
    if (position < 0 || position >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(position)];
}

// Writes the number with at least minInt integer digits (0 allows none when
// the integer part is zero) and between minFrac and maxFrac decimals; the
// digits must already be rounded to maxFrac decimals.
std::string Layout(const Decimal& d, int minInt, int minFrac, int maxFrac) {
    std::string intPart;
    // A point at or below zero gives no integer digits; one beyond the stored digits is filled
    // with zeros, so "12" with point 4 writes 1200.
    for (int i = 0; i < d.point; ++i) intPart.push_back(DigitAt(d, i));
    if (static_cast<int>(intPart.size()) < minInt) {
        intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
    }
    std::string frac;
    // For 0.005 the point is -2, so the first two positions are negative and read as zeros before
    // the 5.
    for (int k = 0; k < maxFrac; ++k) frac.push_back(DigitAt(d, d.point + k));
    while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();

    std::string out;
    // A number that rounded to zero has no digits and loses its minus sign: -0.001 with "F2"
    // writes 0.00.
    if (d.negative && !d.digits.empty()) out.push_back('-');
    out += intPart;
    if (!frac.empty()) {
        out.push_back('.');
        out += frac;
    }
    if (out.empty() || out == "-") out = "0";  // "#" of zero still writes something
    return out;
}

std::optional<std::string> NonFinite(double v) {
    if (std::isnan(v)) return std::string("NaN");
    if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    return std::nullopt;
}

std::string ShortestText(double v, bool single) {
    if (auto special = NonFinite(v)) return *special;
    // Also true for negative zero, which is written without a sign. Past this line there is at
    // least one digit, as digits[0] below requires.
    if (v == 0.0) return "0";
    // The cast returns a float argument to its own precision, so 0.1f writes 0.1 and not the
    // longer digits of its double value.
    Decimal d = single ? FromFloatingShortest(static_cast<float>(v)) : FromFloatingShortest(v);
    int exponent = d.point - 1;
    int limit = single ? 7 : 15;
    // For a double, 0.0001 stays plain, while 0.00001 becomes 1E-05 and 1e15 becomes 1E+15.
    if (exponent >= limit || exponent < -4) {
        std::string out;
        if (d.negative) out.push_back('-');
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }
    // Just enough decimals for every digit: 12.5 has three digits and point 2, so one. 1200 has
    // two digits and point 4, and its -2 is raised to 0.
    int decimals = static_cast<int>(d.digits.size()) - d.point;
    return Layout(d, 1, 0, decimals > 0 ? decimals : 0);
}

struct NumberSpec {
    enum class Type { Default, Fixed, Custom } type = Type::Default;
    int minInt = 1;
    int minFrac = 0;
    int maxFrac = 0;
};

// A format that cannot be read leaves the type at Default, and the number is then written as if no
// format was given. "F" takes up to two digits of precision; "0.0#" gives minInt 1, minFrac 1 and
// maxFrac 2.
NumberSpec ParseSpec(std::string_view format) {
    NumberSpec out;
    if (format.empty()) return out;
    char first = format[0];
    if (first == 'F' || first == 'f') {
        std::string_view rest = format.substr(1);
        int decimals = 2;  // invariant default for "F"
        if (!rest.empty()) {
            if (rest.size() > 2) return out;
            decimals = 0;
            for (char c : rest) {
                if (c < '0' || c > '9') return out;
                decimals = decimals * 10 + (c - '0');
            }
        }
        out.type = NumberSpec::Type::Fixed;
        out.minFrac = out.maxFrac = decimals;
        return out;
    }
    // Custom: zeros and hashes with at most one decimal point.
    int intZeros = 0;
    int fracZeros = 0;
    int fracHashes = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : format) {
        if (c == '.') {
            if (seenPoint) return out;
            seenPoint = true;
        } else if (c == '0' || c == '#') {
            seenDigit = true;
            if (!seenPoint) {
                // A '#' before the point demands no digit, so "#.00" has minInt 0 and writes 0.5
                // as .50.
                if (c == '0') ++intZeros;
            } else if (c == '0') {
                if (fracHashes > 0) return out;  // "0.#0" is not a form we write
                ++fracZeros;
            } else {
                ++fracHashes;
            }
        } else {
            return out;
        }
    }
    if (!seenDigit) return out;
    out.type = NumberSpec::Type::Custom;
    out.minInt = intZeros;
    out.minFrac = fracZeros;
    out.maxFrac = fracZeros + fracHashes;
    return out;
}

}  // namespace

std::string FormatArg::Write(std::string_view format) const {
    if (_kind == Kind::Text) return _text;
    return FormatNumber(*this, format);
}

std::string ToString(const FormatArg& value) {
    if (value.kind() == FormatArg::Kind::Text) return value.text();
    return FormatNumber(value, "");
}

std::string FormatNumber(const FormatArg& value, std::string_view format) {
    using Kind = FormatArg::Kind;
    if (value.kind() == Kind::Text) return value.text();
    NumberSpec parsed = ParseSpec(format);
    bool floating = value.kind() == Kind::Single || value.kind() == Kind::Double;
    if (parsed.type == NumberSpec::Type::Default) {
        switch (value.kind()) {
            case Kind::Signed:
                return std::to_string(value.signedValue());
            case Kind::Unsigned:
                return std::to_string(value.unsignedValue());
            // Single and Double arrive here, since text has already returned.
            default:
                return ShortestText(value.floatingValue(), value.kind() == Kind::Single);
        }
    }
    Decimal d;
    if (floating) {
        double v = value.floatingValue();
        if (auto special = NonFinite(v)) return *special;
        // Round on the digits a person sees: 15 significant digits for a
        // double, 7 for a float, then ties away from zero at the decimals.
        d = value.kind() == Kind::Single ? FromFloating(static_cast<float>(v), 7) : FromFloating(v, 15);
    } else if (value.kind() == Kind::Signed) {
        d = FromSigned(value.signedValue());
    } else {
        d = FromUnsigned(value.unsignedValue(), false);
    }
    // The double 1.005 lies slightly below that value, but its 15 digits read 1.00500000000000, so
    // "F2" writes 1.01.
    RoundAt(d, parsed.maxFrac, Tie::AwayFromZero);
    return Layout(d, parsed.minInt, parsed.minFrac, parsed.maxFrac);
}

namespace {

double RoundDecimal(double value, int decimals, Tie tie) {
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    if (decimals == 0) {
        // Whole numbers: exact on the binary value.
        if (tie == Tie::AwayFromZero) return std::round(value);
        double floor = std::floor(value);
        double diff = value - floor;
        if (diff > 0.5) return floor + 1.0;
        if (diff < 0.5) return floor;
        // An exact half goes to the even neighbour: 2.5 has floor 2 and gives 2, while -2.5 has
        // floor -3, which is odd, and gives -2.
        return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
    if (std::fabs(value) >= 1e16) return value;  // no fractional digits left
    Decimal d = FromFloating(value, 15);
    RoundAt(d, decimals, tie);
    // No digits are left when the value rounds to zero; a negative value then keeps its sign as
    // -0.0.
    if (d.digits.empty()) return value < 0 ? -0.0 : 0.0;
    std::string text = d.negative ? "-0." : "0.";
    text += d.digits;
    // Rebuilds 0.digits x 10^point: 2.35 to one decimal leaves "24" with point 1, and "0.24e1"
    // reads back as the double nearest 2.4.
    text += "e" + std::to_string(d.point);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

double RoundHalfAwayFromZero(double value, int decimals) {
    return RoundDecimal(value, decimals, Tie::AwayFromZero);
}

double RoundHalfToEven(double value, int decimals) { return RoundDecimal(value, decimals, Tie::ToEven); }

// Works in a single pass and copies malformed placeholders as text instead of failing. Text put in
// from an argument is not scanned again, so braces inside it have no effect.
std::string Format(std::string_view composite, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(composite.size() + 16);
    std::size_t i = 0;
    const std::size_t n = composite.size();
    while (i < n) {
        char c = composite[i];
        if (c == '}') {
            out.push_back('}');
            // A doubled closing brace and a lone one both write a single '}'.
            i += (i + 1 < n && composite[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && composite[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A placeholder: '{' digits [':' format] '}'.
        std::size_t j = i + 1;
        std::size_t index = 0;
        bool digits = false;
        bool huge = false;
        while (j < n && composite[j] >= '0' && composite[j] <= '9') {
            digits = true;
            // The index stops growing once past a million, so a long run of digits cannot overflow
            // it, and the placeholder then counts as out of range.
            if (index > 1000000)
                huge = true;
            else
                index = index * 10 + static_cast<std::size_t>(composite[j] - '0');
            ++j;
        }
        std::string_view format;
        bool ok = digits;
        if (ok && j < n && composite[j] == ':') {
            std::size_t specStart = j + 1;
            // The format ends at the first brace of either kind; if that is an opening one, or
            // there is none, this was not a placeholder.
            std::size_t close = composite.find_first_of("{}", specStart);
            if (close == std::string_view::npos || composite[close] != '}') {
                ok = false;
            } else {
                format = composite.substr(specStart, close - specStart);
                j = close;
            }
        }
        // Only the '{' is copied and scanning resumes right after it, so in "{0:{1}" the inner {1}
        // is still replaced.
        if (!ok || j >= n || composite[j] != '}') {
            out.push_back('{');
            ++i;
            continue;
        }
        // A well-formed placeholder without an argument stays visible: with one argument, "{0}{1}"
        // writes that argument followed by {1}.
        if (huge || index >= args.size()) {
            out.append(composite.substr(i, j + 1 - i));
        } else {
            out += args[index].Write(format);
        }
        i = j + 1;
    }
    return out;
}

}  // namespace Engine::Invariant
