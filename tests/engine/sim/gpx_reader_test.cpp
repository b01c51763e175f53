/*
 * Checks how GPX text becomes a timed track, and how bad input is turned down. Fixture files and
 * strings built in place go through TryLoad or TryParse, which return false and fill in an error
 * message on failure; good tracks are then sampled at chosen seconds. The refusal tests look for a
 * telling part of the message, so the wording around it may change. The last test covers time
 * stamps alone, as the reader's parser takes them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sim/gpx_reader.h"
#include "support/scratch_dir.h"

using namespace Engine::Sim;

namespace {

std::string Fixture(const char* name) { return std::string(PEXOR_FIXTURES_DIR) + "/sim/" + name; }

// The corner points of the fixture walks: A to B runs due north, B to C due east, so the headings
// to expect are 0 and 90 degrees.
const GeoCoordinate A{55.79890, 49.10560, 0};
const GeoCoordinate B{55.79935, 49.10560, 0};
const GeoCoordinate C{55.79935, 49.10640, 0};

std::string Gpx(const std::string& points) {
    return "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>" +
           points + "</trkseg></trk></gpx>";
}

}  // namespace

TEST(GpxReader, RecordedWalkKeepsItsTimesAcrossSegments) {
    Track track;
    std::string error;
    ASSERT_TRUE(GpxReader::TryLoad(Fixture("kremlin-walk.gpx"), track, error)) << error;
    ASSERT_EQ(track.Points().size(), 4u);
    // Seconds count from the first point, not from a calendar date.
    const double times[] = {0.0, 40.0, 60.0, 100.5};  // the third is given with a +03:00 offset
    const double altitudes[] = {60.0, 61.0, 61.0, 62.5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(track.Points()[i].timeSeconds, times[i]) << i;
        EXPECT_DOUBLE_EQ(track.Points()[i].position.altitude, altitudes[i]) << i;
    }
    EXPECT_DOUBLE_EQ(track.DurationSeconds(), 100.5);
    // Standing at B between 40 and 60 s adds time but no length.
    EXPECT_NEAR(track.LengthMeters(),
                GeoCoordinate::HorizontalDistanceMeters(A, B) + GeoCoordinate::HorizontalDistanceMeters(B, C), 1e-6);

    // 20 s is half of the 40 s from A to B, so altitude is halfway from 60 to 61.
    const TrackSample halfway = track.SampleAt(20.0);
    EXPECT_NEAR(halfway.position.latitude, (A.latitude + B.latitude) / 2, 1e-9);
    EXPECT_NEAR(halfway.position.altitude, 60.5, 1e-9);
    EXPECT_NEAR(halfway.headingDegrees, 0.0, 1e-6);
    EXPECT_TRUE(halfway.moving);

    const TrackSample paused = track.SampleAt(50.0);
    EXPECT_NEAR(paused.position.latitude, B.latitude, 1e-12);
    EXPECT_FALSE(paused.moving);
    EXPECT_NEAR(paused.headingDegrees, 0.0, 1e-6) << "the heading is kept while standing";

    EXPECT_NEAR(track.SampleAt(80.0).headingDegrees, 90.0, 1e-6);
    // Outside its times the track holds its end points: C at 500 s, A at -5 s.
    EXPECT_NEAR(track.SampleAt(500.0).position.longitude, C.longitude, 1e-12);
    EXPECT_FALSE(track.SampleAt(500.0).moving);
    EXPECT_NEAR(track.SampleAt(-5.0).position.latitude, A.latitude, 1e-12);
}

TEST(GpxReader, UntimedTrackIsWalkedAtTheGivenSpeed) {
    Track track;
    std::string error;
    ASSERT_TRUE(GpxReader::TryLoad(Fixture("untimed.gpx"), track, error, 2.0)) << error;
    ASSERT_EQ(track.Points().size(), 3u);
    const double ab = GeoCoordinate::HorizontalDistanceMeters(A, B);
    const double bc = GeoCoordinate::HorizontalDistanceMeters(B, C);
    // Times come from distance over speed: A to B is roughly 50 m, so at 2 m/s B is reached after
    // about 25 s.
    EXPECT_NEAR(track.Points()[1].timeSeconds, ab / 2.0, 1e-9);
    EXPECT_NEAR(track.Points()[2].timeSeconds, (ab + bc) / 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(track.Points()[2].position.altitude, 0.0) << "no <ele>: altitude 0";

    // The same file without a usable speed has nothing to derive its times from.
    EXPECT_FALSE(GpxReader::TryLoad(Fixture("untimed.gpx"), track, error, 0.0));
    EXPECT_NE(error.find("no times"), std::string::npos) << error;
}

// A track must be timed throughout or not at all; the message counts points from 1 and gives the
// line in the file.
TEST(GpxReader, PointsWithAndWithoutTimesAreRefused) {
    Track track;
    std::string error;
    EXPECT_FALSE(GpxReader::TryLoad(Fixture("mixed-times.gpx"), track, error));
    EXPECT_NE(error.find("track point 2 (line 5) has no <time>"), std::string::npos) << error;
    EXPECT_TRUE(track.Empty());
}

TEST(GpxReader, BadFilesFailWithAMessage) {
    struct Case {
        const char* name;
        std::string text;
        std::string fragment;
    };
    // The last case follows this time with one a second earlier.
    const std::string t0 = "<time>2026-06-01T09:00:00Z</time>";
    // Each fragment names the offending value or place, so a case cannot pass by failing for some
    // other reason.
    const Case cases[] = {
        {"not XML", "lat,lon\n55.8,49.1\n", "not a well-formed GPX file: line 1"},
        {"another format", "<kml><Document/></kml>", "the root element is <kml>"},
        {"no points", Gpx(""), "no track points"},
        {"missing lat", Gpx("<trkpt lon=\"49.1\"/>"), "track point 1 (line 1) has no lat attribute"},
        {"latitude out of range", Gpx("<trkpt lat=\"91\" lon=\"49.1\"/>"), "bad latitude '91'"},
        {"longitude not a number", Gpx("<trkpt lat=\"55.8\" lon=\"east\"/>"), "bad longitude 'east'"},
        {"bad elevation", Gpx("<trkpt lat=\"55.8\" lon=\"49.1\"><ele>high</ele></trkpt>"), "bad elevation 'high'"},
        {"bad time", Gpx("<trkpt lat=\"55.8\" lon=\"49.1\"><time>yesterday</time></trkpt>"), "bad time 'yesterday'"},
        {"time goes back",
         Gpx("<trkpt lat=\"55.8\" lon=\"49.1\">" + t0 + "</trkpt><trkpt lat=\"55.8\" lon=\"49.1\"><time>2026-06-01T08:59:59Z</time></trkpt>"),
         "track point 2 (line 1) is earlier than the point before it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        std::string error;
        EXPECT_FALSE(GpxReader::TryParse(c.text, track, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // A failed parse leaves no points behind, even when an earlier point was good.
        EXPECT_TRUE(track.Empty());
    }
}

TEST(GpxReader, TruncatedOrMissingFileNamesTheFile) {
    Track track;
    std::string error;
    EXPECT_FALSE(GpxReader::TryLoad(Fixture("truncated.gpx"), track, error));
    // A parse error from a file carries the file's name in front, which the text alone could not
    // supply.
    EXPECT_NE(error.find("truncated.gpx: not a well-formed GPX file: line"), std::string::npos) << error;
    EXPECT_FALSE(GpxReader::TryLoad(Fixture("no-such-file.gpx"), track, error));
    EXPECT_NE(error.find("cannot open GPX file"), std::string::npos) << error;
}

TEST(GpxReader, FilesLargerThanAnyWalkAreRefused) {
    Pexor::Tests::ScratchDir dir("pexor-gpx-test");
    // Sparse files: their size is real, their bytes take no disk.
    const auto sized = [&](const char* name, std::uintmax_t bytes) {
        const std::filesystem::path path = dir / name;
        dir.Write(name, "");
        std::filesystem::resize_file(path, bytes);
        return path;
    };
    struct Case {
        std::filesystem::path path;
        std::string message;
    };
    // One byte over the limit and exactly at it: the two different messages show on which side the
    // limit itself falls.
    std::vector<Case> cases = {
        {sized("over.gpx", GpxReader::MaxFileBytes + 1), "is over 64 MiB, more than any walk needs"},
        // At the limit the file is read, and its zero bytes are no XML.
        {sized("at-limit.gpx", GpxReader::MaxFileBytes), "not a well-formed GPX file: line 1"},
    };
    // No size to ask for, and no end: the read stops past the limit.
    if (std::filesystem::exists("/dev/zero"))
        cases.push_back({"/dev/zero", "is over 64 MiB, more than any walk needs"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        Track track;
        std::string error;
        EXPECT_FALSE(GpxReader::TryLoad(c.path, track, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The whole path must appear, not just the file name.
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_TRUE(track.Empty());
    }
}

// Results are seconds since 1970 in UTC; an empty optional means the text was refused.
TEST(GpxReader, ParsesIsoTimes) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // The four spellings of 1780304400 are one moment: 12:00 at +03:00 is 09:00 UTC, and 05:30 at
    // -0330 is 05:30 + 3:30. A time without a zone counts as UTC, and blanks around it are
    // ignored. Refused are 29 February in a common year, month 13, a missing T, an unknown zone
    // letter and a point without digits.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0.0},
        {"2026-06-01T09:00:00Z", 1780304400.0},
        {"2026-06-01T12:00:00+03:00", 1780304400.0},
        {"2026-06-01T05:30:00-0330", 1780304400.0},
        {"2026-06-01T09:00:00.25Z", 1780304400.25},
        {"2026-06-01T09:00:00", 1780304400.0},
        {" 2024-02-29T00:00:00Z\n", 1709164800.0},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-06-01 09:00", std::nullopt},
        {"2026-06-01T09:00:00Q", std::nullopt},
        {"2026-06-01T09:00:00.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = GpxReader::ParseTime(c.text);
        // Stops the test on a mismatch, so that the values below are read only when both exist.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            EXPECT_NEAR(*parsed, *c.seconds, 1e-6);
        }
    }
}
