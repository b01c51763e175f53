// polyline_encode: reads one "lat,lon" pair per line from standard input and prints the encoded
// polyline (precision 1e5) of the whole sequence on one line.
//
//   printf '38.5,-120.2\n40.7,-120.95\n43.252,-126.453\n' | polyline_encode
//   _p~iF~ps|U_ulLnnqC_mqNvxq`@
//
// Blank lines and lines starting with '#' are skipped. A line that is not two finite numbers in
// range separated by a comma stops the program with exit code 2 and nothing on standard output.
// The encoding is the app's own (PolylineEncoder: coordinates times 1e5, rounded half away from
// zero); tools/build_catalog.py does the same, so both give the same text for the same points.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/catalog/geo_point.h"
#include "src/catalog/polyline_encoder.h"

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<double> ParseNumber(std::string_view text) {
    const std::string copy(Trim(text));
    if (copy.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Pexor::Data::GeoPoint> ParseLine(std::string_view line) {
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto lat = ParseNumber(line.substr(0, comma));
    const auto lon = ParseNumber(line.substr(comma + 1));
    if (!lat || !lon || std::fabs(*lat) > 90.0 || std::fabs(*lon) > 180.0) {
        return std::nullopt;
    }
    return Pexor::Data::GeoPoint{*lat, *lon, 0.0};
}

}  // namespace

int main() {
    std::vector<Pexor::Data::GeoPoint> points;
    std::string line;
    int lineNumber = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        const auto text = Trim(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        const auto point = ParseLine(text);
        if (!point) {
            std::cerr << "polyline_encode: line " << lineNumber << ": expected \"lat,lon\" in degrees, got \""
                      << text << "\"\n";
            return 2;
        }
        points.push_back(*point);
    }
    const auto encoded = Pexor::Features::Navigation::PolylineEncoder::Encode(points);
    if (!encoded) {
        std::cerr << "polyline_encode: a point is not a valid position\n";
        return 2;
    }
    std::cout << *encoded << '\n';
    return 0;
}
