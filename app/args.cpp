/*
 * Sorts a command line into values, flags and positional arguments in one pass, and offers strict
 * number parsing for the values. Parsing goes on after a mistake but keeps only the first message,
 * so callers should test Error() before they read anything else.
 */
#include "app/args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Pexor::App {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flagOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            _positional.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits, so --url=a=b gives the name "url" and the value
        // "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // A flag written with a value, such as --flag=1, doesn't count as a flag and is reported
        // as unknown unless the name is also a value option.
        if (flagOptions.count(name) && !inlineValue) {
            _flags.insert(name);
        } else if (valueOptions.count(name)) {
            if (inlineValue) {
                _values.emplace_back(name, *inlineValue);
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like, so -12.5 works as a value;
                // advancing i keeps it out of the positional list.
                _values.emplace_back(name, args[++i]);
            } else if (_error.empty()) {
                _error = "option --" + name + " needs a value";
            }
        } else if (_error.empty()) {
            _error = "unknown option --" + name;
        }
    }
}

std::optional<std::string> Args::Get(const std::string& name) const {
    std::optional<std::string> last;
    // The scan runs to the end, so a repeated option yields its last value.
    for (auto& [k, v] : _values)
        if (k == name) last = v;
    return last;
}

std::string Args::GetOr(const std::string& name, const std::string& fallback) const {
    auto v = Get(name);
    return v ? *v : fallback;
}

bool Args::Has(const std::string& name) const { return _flags.count(name) > 0 || Get(name).has_value(); }

std::optional<double> Args::ParseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // "12abc" stops short of the end, and "1e999" sets errno.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::pair<double, double>> Args::ParseLatLon(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto lat = ParseDouble(text.substr(0, comma));
    // A second comma stays in this half and makes it fail to parse.
    auto lon = ParseDouble(text.substr(comma + 1));
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    return std::make_pair(*lat, *lon);
}

}  // namespace Pexor::App
