#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Invariant {

// One argument of a composite format. Numbers keep their kind so that a float
// prints as a float (shortest single-precision text, 7 significant digits
// before a fixed-point rounding) and a double as a double (15 digits).
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Single, Double, Text };

    FormatArg(int v) : _kind(Kind::Signed), _signed(v) {}
    FormatArg(long v) : _kind(Kind::Signed), _signed(v) {}
    FormatArg(long long v) : _kind(Kind::Signed), _signed(v) {}
    FormatArg(unsigned v) : _kind(Kind::Unsigned), _unsigned(v) {}
    FormatArg(unsigned long v) : _kind(Kind::Unsigned), _unsigned(v) {}
    FormatArg(unsigned long long v) : _kind(Kind::Unsigned), _unsigned(v) {}
    FormatArg(float v) : _kind(Kind::Single), _double(v) {}
    FormatArg(double v) : _kind(Kind::Double), _double(v) {}
    FormatArg(std::string v) : _kind(Kind::Text), _text(std::move(v)) {}
    FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}

    Kind kind() const { return _kind; }
    long long signedValue() const { return _signed; }
    unsigned long long unsignedValue() const { return _unsigned; }
    double floatingValue() const { return _double; }  // Single and Double
    const std::string& text() const { return _text; }

    // The argument written with a format specifier ("" for the default form).
    // Texts ignore the specifier; a specifier that is not understood gives
    // the default form.
    std::string Write(std::string_view format) const;

private:
    Kind _kind;
    long long _signed = 0;
    unsigned long long _unsigned = 0;
    double _double = 0.0;
    std::string _text;
};

// Composite formatting: "{0}", "{1:F1}", "{0:0.######}", "{{" and "}}" for
// literal braces. A placeholder whose index has no argument, or that is not
// well formed, is left in the text as it stands.
std::string Format(std::string_view composite, const std::vector<FormatArg>& args);

// One number with one specifier:
//   "" or "G"       default form (see ToString)
//   "F0".."F15"     fixed point, ties rounded away from zero
//   custom "0", "00", "0.0", "0.00", "0.######", "#.##" ... : '0' a digit that
//                   is always written, '#' one written only when needed, one
//                   '.' as decimal point; ties away from zero; no grouping.
// Zero results carry no minus sign ("-0" is never written).
std::string FormatNumber(const FormatArg& value, std::string_view format);

// The default text of a number: integers as digits; floating values as the
// shortest text that reads back to the same value, "." as decimal point,
// exponent form ("1E+15", "1E-05") only outside 1e-4 <= |v| < 1e15 (1e7 for
// single precision), "NaN", "Infinity", "-Infinity". Strings are returned
// unchanged.
std::string ToString(const FormatArg& value);

// Rounding to a number of decimals (0..15) on the value's decimal digits, so
// RoundHalfAwayFromZero(2.675, 2) is 2.68 as the text "2.675" suggests.
double RoundHalfAwayFromZero(double value, int decimals = 0);
double RoundHalfToEven(double value, int decimals = 0);

}  // namespace Engine::Invariant
