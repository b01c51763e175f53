/*
 * Turns timed points into a walk that can be sampled at any moment. The constructor evens out the
 * times and works out a heading and a moving flag for each segment, so SampleAt needs only a
 * binary search and an interpolation. Segment i joins points i and i + 1, and both per-segment
 * lists rely on that numbering.
 */
#include "engine/sim/track.h"

#include <algorithm>

namespace Engine::Sim {
namespace {
constexpr double StandingMeters = 1e-3;
}  // namespace

// Times 0, 5, 3, 8 become 0, 5, 5, 8, which turns the middle segment into a jump.
Track::Track(std::vector<TrackPoint> points) : _points(std::move(points)) {
    // Times that go back would break the search; hold them at the time before.
    for (std::size_t i = 1; i < _points.size(); ++i)
        _points[i].timeSeconds = std::max(_points[i].timeSeconds, _points[i - 1].timeSeconds);
    const std::size_t segments = _points.size() > 1 ? _points.size() - 1 : 0;
    _headings.assign(segments, 0.0);
    _moves.assign(segments, false);
    bool anyHeading = false;
    double firstHeading = 0.0;
    for (std::size_t i = 0; i < segments; ++i) {
        const GeoCoordinate& a = _points[i].position;
        const GeoCoordinate& b = _points[i + 1].position;
        const bool moves = GeoCoordinate::HorizontalDistanceMeters(a, b) > StandingMeters;
        // A jump between two places at one time has a heading but no duration, so it does not
        // count as moving.
        _moves[i] = moves && _points[i + 1].timeSeconds > _points[i].timeSeconds;
        if (moves) {
            _headings[i] = GeoCoordinate::BearingDegrees(a, b);
            if (!anyHeading) firstHeading = _headings[i];
            anyHeading = true;
        } else {
            _headings[i] = i > 0 ? _headings[i - 1] : 0.0;
        }
    }
    // Standing at the start: face the way the walk will go.
    for (std::size_t i = 0; i < segments; ++i) {
        if (GeoCoordinate::HorizontalDistanceMeters(_points[i].position, _points[i + 1].position) > StandingMeters) break;
        _headings[i] = firstHeading;
    }
}

double Track::DurationSeconds() const {
    return _points.empty() ? 0.0 : _points.back().timeSeconds - _points.front().timeSeconds;
}

double Track::LengthMeters() const {
    double length = 0.0;
    for (std::size_t i = 1; i < _points.size(); ++i)
        length += GeoCoordinate::HorizontalDistanceMeters(_points[i - 1].position, _points[i].position);
    return length;
}

TrackSample Track::SampleAt(double seconds) const {
    TrackSample sample;
    if (_points.empty()) return sample;
    if (_points.size() == 1 || seconds <= _points.front().timeSeconds) {
        sample.position = _points.front().position;
        sample.headingDegrees = _headings.empty() ? 0.0 : _headings.front();
        return sample;
    }
    // A single point has returned above, so there is at least one segment and back() is valid.
    if (seconds >= _points.back().timeSeconds) {
        sample.position = _points.back().position;
        sample.headingDegrees = _headings.back();
        return sample;
    }
    // The segment whose end is the first point later than the time.
    auto later = std::upper_bound(_points.begin(), _points.end(), seconds,
                                  [](double t, const TrackPoint& p) { return t < p.timeSeconds; });
    // The two returns above leave a time strictly between the first and the last, so end is at
    // least 1 and inside the list. With times 0, 5, 5, 8 and second 5 it is 3, so the walker is
    // already past the jump.
    const std::size_t end = static_cast<std::size_t>(later - _points.begin());
    const std::size_t segment = end - 1;
    const TrackPoint& a = _points[segment];
    const TrackPoint& b = _points[end];
    const double span = b.timeSeconds - a.timeSeconds;
    // From 10 to 20, second 12.5 gives t = 0.25.
    const double t = span > 0.0 ? (seconds - a.timeSeconds) / span : 1.0;
    sample.position = GeoCoordinate::Lerp(a.position, b.position, t);
    sample.headingDegrees = _headings[segment];
    sample.moving = _moves[segment];
    return sample;
}

}  // namespace Engine::Sim
