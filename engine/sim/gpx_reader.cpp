/*
 * Turns GPX text into a track in stages, stopping at the first problem with a message. The loader
 * reads the file into memory under a size cap and hands the text to the parser, which builds an
 * XML tree, gathers pointers to its track points and checks them into an intermediate list.
 * Elapsed seconds are worked out in a second pass, because whether the track is timed is known
 * only once all points have been read. The output track is emptied first and assigned last, so a
 * failed call leaves it empty.
 */
#include "engine/sim/gpx_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/sim/xml_reader.h"

namespace Engine::Sim {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Accepts a number only if it fills the whole trimmed text, so "12abc" fails. from_chars takes no
// leading plus sign, hence its removal, but it does read "inf" and "nan", which the finite check
// turns away.
std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula free of leap years.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: 1 March gives 0, and 1 January gives (153 * 10 + 2) /
    // 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads exactly count digits at a fixed position, with no sign or spaces. On failure value may
// hold a partial result, so callers use it only after true.
bool Digits(std::string_view s, std::size_t at, std::size_t count, int& value) {
    if (at + count > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// A checked point before its time is made relative. The time is in Unix seconds and empty if the
// point has none; the line is kept for errors found after the elements have been read.
struct RawPoint {
    GeoCoordinate position;
    std::optional<double> time;
    int line = 0;
};

// Descends only into tracks and segments, so points of other elements are passed over. The
// pointers refer into the tree, which must outlive the list and stay unchanged.
void CollectPoints(const XmlElement& element, std::vector<const XmlElement*>& points) {
    for (const XmlElement& child : element.children) {
        const std::string_view name = child.LocalName();
        if (name == "trkpt") {
            points.push_back(&child);
        } else if (name == "trk" || name == "trkseg") {
            CollectPoints(child, points);
        }
    }
}

}  // namespace

std::optional<double> GpxReader::ParseTime(std::string_view text) {
    const std::string_view s = Trim(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes before the first direct index, so the separators up to s[16] can be
    // read without further checks.
    if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !Digits(s, 11, 2, hour) ||
        s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds and runs into the next minute: 23:59:60 gives the
    // same value as 00:00:00 of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    static constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > MonthDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;

    std::size_t pos = 19;
    double fraction = 0;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        double scale = 0.1;
        const std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Each digit counts a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
            fraction += (s[pos] - '0') * scale;
            scale *= 0.1;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (pos < s.size()) {
        if (s[pos] == 'Z' || s[pos] == 'z') {
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            const int sign = s[pos] == '-' ? -1 : 1;
            int oh = 0, om = 0;
            if (!Digits(s, pos + 1, 2, oh)) return std::nullopt;
            std::size_t next = pos + 3;
            // The colon is optional, so both +02:00 and +0200 are read.
            if (next < s.size() && s[next] == ':') ++next;
            if (!Digits(s, next, 2, om)) return std::nullopt;
            if (oh > 23 || om > 59) return std::nullopt;
            // The offset is how far local time is ahead of UTC and is subtracted at the end: 09:00
            // at +02:00 is 7200 seconds less, 07:00 UTC.
            offsetSeconds = sign * (oh * 3600 + om * 60);
            pos = next + 2;
        } else {
            return std::nullopt;
        }
    }
    // Anything left after the zone makes the whole time invalid.
    if (pos != s.size()) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) + fraction;
}

bool GpxReader::TryParse(std::string_view text, Track& track, std::string& error, double untimedSpeedMetersPerSecond) {
    track = Track{};
    XmlElement root;
    std::string xmlError;
    if (!XmlReader::TryParse(text, root, xmlError)) {
        error = "not a well-formed GPX file: " + xmlError;
        return false;
    }
    if (root.LocalName() != "gpx") {
        error = fmt::format("not a GPX file: the root element is <{}>", root.name);
        return false;
    }
    std::vector<const XmlElement*> elements;
    CollectPoints(root, elements);
    if (elements.empty()) {
        error = "the GPX file has no track points (<trkpt>)";
        return false;
    }

    std::vector<RawPoint> raw;
    raw.reserve(elements.size());
    int timed = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const XmlElement& e = *elements[i];
        // Builds the place text only when an error needs it; points are numbered from 1 across all
        // segments.
        const auto where = [&] { return fmt::format("track point {} (line {})", i + 1, e.line); };
        RawPoint point;
        point.line = e.line;
        const std::string* lat = e.Attribute("lat");
        const std::string* lon = e.Attribute("lon");
        if (lat == nullptr || lon == nullptr) {
            error = fmt::format("{} has no {} attribute", where(), lat == nullptr ? "lat" : "lon");
            return false;
        }
        const auto latitude = ParseNumber(*lat);
        const auto longitude = ParseNumber(*lon);
        if (!latitude || std::abs(*latitude) > 90.0) {
            error = fmt::format("{} has a bad latitude '{}'", where(), *lat);
            return false;
        }
        if (!longitude || std::abs(*longitude) > 180.0) {
            error = fmt::format("{} has a bad longitude '{}'", where(), *lon);
            return false;
        }
        point.position.latitude = *latitude;
        point.position.longitude = *longitude;
        // A point without an elevation keeps altitude 0, while one that is present but unreadable
        // is an error.
        if (const XmlElement* ele = e.Child("ele")) {
            const auto altitude = ParseNumber(ele->text);
            if (!altitude) {
                error = fmt::format("{} has a bad elevation '{}'", where(), std::string(Trim(ele->text)));
                return false;
            }
            point.position.altitude = *altitude;
        }
        if (const XmlElement* time = e.Child("time")) {
            point.time = ParseTime(time->text);
            if (!point.time) {
                error = fmt::format("{} has a bad time '{}'", where(), std::string(Trim(time->text)));
                return false;
            }
            ++timed;
        }
        raw.push_back(point);
    }

    // A count strictly between none and all means a mixed track; the loop finds the first point
    // without a time to name it.
    if (timed != 0 && timed != static_cast<int>(raw.size())) {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (!raw[i].time) {
                error = fmt::format(
                    "track point {} (line {}) has no <time>; a track needs times on every point or on none", i + 1,
                    raw[i].line);
                return false;
            }
        }
    }
    // Written as a negated condition so that NaN is refused too. A timed track never uses the
    // speed, so a bad one is ignored there.
    if (timed == 0 && !(std::isfinite(untimedSpeedMetersPerSecond) && untimedSpeedMetersPerSecond > 0.0)) {
        error = "the GPX track has no times and no positive walking speed was given";
        return false;
    }

    std::vector<TrackPoint> points;
    points.reserve(raw.size());
    double elapsed = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (timed != 0) {
            // Equal times are allowed; only a step backwards is an error.
            if (i > 0 && *raw[i].time < *raw[i - 1].time) {
                error = fmt::format("track point {} (line {}) is earlier than the point before it", i + 1, raw[i].line);
                return false;
            }
            elapsed = *raw[i].time - *raw[0].time;
        } else if (i > 0) {
            // Only horizontal distance counts, not climb: 5 m at 1.25 m/s adds 4 seconds.
            elapsed += GeoCoordinate::HorizontalDistanceMeters(raw[i - 1].position, raw[i].position) /
                       untimedSpeedMetersPerSecond;
        }
        points.push_back(TrackPoint{elapsed, raw[i].position});
    }
    track = Track(std::move(points));
    return true;
}

bool GpxReader::TryLoad(const std::filesystem::path& path, Track& track, std::string& error,
                        double untimedSpeedMetersPerSecond) {
    track = Track{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open GPX file '{}'", path.string());
        return false;
    }
    // Read at most one byte past the limit, so a file that grows or a
    // device that never ends is refused as well as a large regular file.
    const auto tooLarge = [&] {
        error = fmt::format("GPX file '{}' is over {} MiB, more than any walk needs", path.string(),
                            MaxFileBytes >> 20);
        return false;
    };
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A failed size query is not an error here, since some readable paths have no size; the loop
    // below then enforces the limit.
    if (!ec && size > MaxFileBytes) return tooLarge();
    std::string content;
    char buffer[65536];
    // The size is tested between chunks, so content can pass the limit by at most one buffer
    // before the loop ends.
    while (in && content.size() <= MaxFileBytes) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and sets the fail state, yet its bytes are valid,
        // so gcount decides how many to keep.
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (content.size() > MaxFileBytes) return tooLarge();
    // Reaching the end sets eof and fail but not bad, so this catches only real read errors.
    if (in.bad()) {
        error = fmt::format("cannot read GPX file '{}'", path.string());
        return false;
    }
    if (!TryParse(content, track, error, untimedSpeedMetersPerSecond)) {
        error = fmt::format("{}: {}", path.string(), error);
        return false;
    }
    return true;
}

}  // namespace Engine::Sim
