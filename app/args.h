#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Pexor::App {

// Parses "--name value" and "--flag" options. Unknown options and missing
// values are reported through Error(); positional arguments are kept in order.
class Args {
public:
    Args(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flagOptions = {});

    std::optional<std::string> Get(const std::string& name) const;
    std::string GetOr(const std::string& name, const std::string& fallback) const;
    bool Has(const std::string& name) const;
    const std::vector<std::string>& Positional() const { return _positional; }
    const std::string& Error() const { return _error; }

    // Strict number parsing: the whole text must be a finite number.
    static std::optional<double> ParseDouble(const std::string& text);
    // "LAT,LON" with both in range.
    static std::optional<std::pair<double, double>> ParseLatLon(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> _values;
    std::set<std::string> _flags;
    std::vector<std::string> _positional;
    std::string _error;
};

}  // namespace Pexor::App
