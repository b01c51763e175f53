#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sim/track.h"

namespace Engine::Sim {

// Reads the track points of a GPX 1.1 file (every <trkpt lat lon> of every
// track segment, in document order, with its <ele> and <time>) into a track
// whose times count from the first point's time. A file whose points carry
// no times at all is walked at untimedSpeedMetersPerSecond; points with and
// without times mixed, times that go back, bad coordinates or a file that is
// not well-formed GPX are errors, with a message that names the place.
class GpxReader {
public:
    static constexpr double DefaultUntimedSpeedMetersPerSecond = 1.25;
    // TryLoad refuses larger files: a day's track logged every second is a
    // few megabytes, and the parsed document takes about ten times the file.
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{64} << 20;

    static bool TryParse(std::string_view text, Track& track, std::string& error,
                         double untimedSpeedMetersPerSecond = DefaultUntimedSpeedMetersPerSecond);
    static bool TryLoad(const std::filesystem::path& path, Track& track, std::string& error,
                        double untimedSpeedMetersPerSecond = DefaultUntimedSpeedMetersPerSecond);

    // An ISO 8601 date and time ("2026-06-01T09:00:00Z", fractions and
    // offsets allowed, no zone read as UTC) in Unix seconds.
    static std::optional<double> ParseTime(std::string_view text);

    GpxReader() = delete;
};

}  // namespace Engine::Sim
