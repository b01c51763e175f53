#pragma once
#include <vector>

#include "engine/sim/track_point.h"
#include "engine/sim/track_sample.h"

namespace Engine::Sim {

// A walk in time: timed points joined by straight lines walked at a steady
// pace between them; two points at one place with different times are a
// pause. Before the first time the walker stands at the first point, after
// the last at the last point.
class Track {
public:
    Track() = default;
    // The points must have non-decreasing times; a track needs one point at least.
    explicit Track(std::vector<TrackPoint> points);

    const std::vector<TrackPoint>& Points() const { return _points; }
    bool Empty() const { return _points.empty(); }
    double DurationSeconds() const;
    double LengthMeters() const;

    TrackSample SampleAt(double seconds) const;

private:
    std::vector<TrackPoint> _points;
    std::vector<double> _headings;  // per segment, standing segments inherit one
    std::vector<bool> _moves;       // per segment
};

}  // namespace Engine::Sim
