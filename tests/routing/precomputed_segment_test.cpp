// Precomputed catalogue segments: which segment serves a later point, and the route built from it.

#include <gtest/gtest.h>

#include "routing/routing_test_support.h"
#include "src/catalog/navigation_route_projector.h"

namespace {

using namespace RoutingTest;
using Route = GoogleRoutesDirectProvider::NavigationRoute;

// The visitor stands at the Kremlin; a segment's start is `originMeters` west
// of them and its path runs north-south `pathMeters` east of them.
struct Layout {
    double originMeters;
    double pathMeters;
};

// Builds a point in the catalogue's layout. The altitude is left out.
nlohmann::json PointJson(const std::string& id, int order, const GeoPoint& geo, const std::string& name) {
    return {{"id", id},
            {"order", order},
            {"name", name},
            {"geo", {{"latitude", geo.latitude}, {"longitude", geo.longitude}}}};
}

// The default figures are both above zero, so they are used as given; a test passes 0 to have them
// derived from the path. The optional start fields are absent here and are added by the test that
// needs them.
nlohmann::json SegmentJson(const std::string& from, const std::string& to, const std::string& polyline,
                           const std::string& providerName, double distance = 250.0,
                           double duration = 200.0) {
    return {{"fromPointId", from},         {"toPointId", to},
            {"encodedPolyline", polyline}, {"providerName", providerName},
            {"distanceMeters", distance},  {"durationSeconds", duration}};
}

// The path reaches 80 m to either side of the visitor's latitude, so its nearest point is in the
// middle and its offset equals `meters`. At 60 m its ends are 100 m away, so a lookup that
// measured only to the vertices would judge it wrongly. The path does not lead to the target
// either: segments are matched by their point ids.
std::string PathEastOf(const GeoPoint& visitor, double meters) {
    return Encode({OffsetMeters(visitor, meters, -80), OffsetMeters(visitor, meters, 80)});
}

class PrecomputedSegments : public ProviderTest {
protected:
    void SetUp() override {
        // This override replaces the base set-up, so it has to be called by hand.
        ProviderTest::SetUp();
        // About 424 m from the visitor, well outside both tolerances, so that being close to the
        // target cannot explain a match.
        target = MakePoint("target", 2, OffsetMeters(Kremlin, 300, 300), "Благовещенский собор");
    }
    // One route "walk" with the target point, extra start points and the segments.
    void WriteWalk(nlohmann::json startPoints, nlohmann::json segments,
                   const std::string& firstRouteId = "walk") {
        // The target is added to every catalogue, so the tests list only their start points. The
        // array is a copy, and the caller's stays unchanged.
        startPoints.push_back(PointJson(target->id, target->order, target->geo, target->name));
        WriteCatalog({{"routes", {{{"id", firstRouteId}, {"points", startPoints}, {"segments", segments}}}}});
    }
    // Returns whether a segment was found and leaves the route in the first argument. The target
    // goes in twice, as part of the request and as the point asked for.
    bool Lookup(std::shared_ptr<Route>& route, const GeoPoint& visitor = Kremlin,
                const std::string& routeId = "walk") {
        auto request = MakeRequest(routeId, visitor, {target});
        return provider->TryBuildPrecomputedRouteSegment(&request, target.get(), route);
    }
    PointRef target;
};

TEST_F(PrecomputedSegments, UsedNearItsStartOrNearItsPath) {
    struct Case {
        Layout layout;
        bool used;
        const char* rule;
    };
    // Either rule alone is enough. In the first row the path is 200 m away but the start is only
    // 80 m; in the second the start is out of reach at 100 m but the path passes at 60 m. The last
    // two rows miss both limits, the third by just 5 m on the path.
    const std::vector<Case> cases = {
        {{80, 200}, true, "start within 85 m"},
        {{100, 60}, true, "path within 65 m"},
        {{100, 70}, false, "neither"},
        {{90, 150}, false, "start just too far"},
    };
    for (const auto& c : cases) {
        // The minus sign puts the start to the west, on the other side of the visitor from the
        // path.
        WriteWalk({PointJson("start", 1, OffsetMeters(Kremlin, -c.layout.originMeters, 0), "Спасская башня")},
                  {SegmentJson("start", "target", PathEastOf(Kremlin, c.layout.pathMeters), "Каталог")});
        // A fresh provider reads the catalogue afresh.
        provider = host->AddComponent<GoogleRoutesDirectProvider>();
        // A new component does not inherit the settings of the previous one, so it must be pointed
        // at the test catalogue again.
        provider->catalogResourcePath = "Pexor/routes.test";
        std::shared_ptr<Route> route;
        EXPECT_EQ(Lookup(route), c.used) << c.rule;
        // A failed lookup gives no route to look into.
        if (c.used) {
            EXPECT_EQ(route->providerName, "Каталог") << c.rule;
        }
    }
}

TEST_F(PrecomputedSegments, TolerancesBelowFiveMetresActAsFive) {
    // Set on the provider from the set-up, which has read no catalogue yet. Replacing it with a
    // fresh one, as other tests do, would lose both values.
    provider->precomputedSegmentOriginToleranceMeters = 2;
    provider->precomputedSegmentPathToleranceMeters = 2;
    // The nearer start is 4 m away: outside the configured 2 m, but inside the 5 m that really
    // apply. Both paths run 200 m off and cannot help. The other segment is listed first, so the
    // order of the list does not explain the answer.
    WriteWalk({PointJson("near", 1, OffsetMeters(Kremlin, -4, 0), "Рядом"),
               PointJson("far", 1, OffsetMeters(Kremlin, -6, 0), "Дальше")},
              {SegmentJson("far", "target", PathEastOf(Kremlin, 200), "far"),
               SegmentJson("near", "target", PathEastOf(Kremlin, 200), "near")});
    std::shared_ptr<Route> route;
    ASSERT_TRUE(Lookup(route));
    EXPECT_EQ(route->providerName, "near");
}

TEST_F(PrecomputedSegments, TheSmallestScoreWinsAndTiesKeepTheEarlierSegment) {
    // Both segments share start and path, so their scores are equal and only their place in the
    // list can decide.
    WriteWalk({PointJson("a30", 1, OffsetMeters(Kremlin, -30, 0), "A")},
              {SegmentJson("a30", "target", PathEastOf(Kremlin, 200), "first at 30"),
               SegmentJson("a30", "target", PathEastOf(Kremlin, 200), "second at 30")});
    std::shared_ptr<Route> route;
    ASSERT_TRUE(Lookup(route));
    EXPECT_EQ(route->providerName, "first at 30");

    // A difference of 0.1 m is enough for the later segment to win, so scores must not be rounded
    // to whole metres before they are compared.
    WriteWalk({PointJson("a30", 1, OffsetMeters(Kremlin, -30, 0), "A"),
               PointJson("c299", 1, OffsetMeters(Kremlin, 0, 29.9), "C")},
              {SegmentJson("a30", "target", PathEastOf(Kremlin, 200), "at 30"),
               SegmentJson("c299", "target", PathEastOf(Kremlin, 200), "at 29.9")});
    provider = host->AddComponent<GoogleRoutesDirectProvider>();
    provider->catalogResourcePath = "Pexor/routes.test";
    ASSERT_TRUE(Lookup(route));
    EXPECT_EQ(route->providerName, "at 29.9");
}

TEST_F(PrecomputedSegments, AnUnusableStartPointGivesWayToTheExplicitOriginOrThePathStart) {
    const GeoPoint custom = OffsetMeters(Kremlin, -20, 0);
    // 10 m east and 10 m south of the visitor, so about 14.1 m away. The explicit origin is 20 m
    // away. The two offsets tell which position was used.
    const GeoPoint pathStart = OffsetMeters(Kremlin, 10, -10);
    const std::string path = Encode({pathStart, OffsetMeters(Kremlin, 150, 150)});
    struct Case {
        bool useCustom;
        std::string fromName;
        std::string originName;
    };
    // The flag picks the position and fromName the name. A blank name gets a general text that
    // depends on which position was used. The name of the unusable catalogue point does not appear
    // in any row.
    for (const auto& c : std::vector<Case>{{true, "", "Локальная стартовая точка"},
                                           {true, "Ворота", "Ворота"},
                                           {false, "", "Начало локального сегмента"},
                                           {false, "Угол", "Угол"}}) {
        auto segment = SegmentJson("zero", "target", path, "Каталог");
        segment["useCustomFromGeo"] = c.useCustom;
        // Written in every row, also where the flag is false: a stored position must not be used
        // unless the flag asks for it.
        segment["fromGeo"] = {{"latitude", custom.latitude}, {"longitude", custom.longitude}};
        segment["fromName"] = c.fromName;
        WriteWalk({PointJson("zero", 1, GeoPoint{0.0, 0.0, 0.0}, "Нулевая точка")}, {segment});
        provider = host->AddComponent<GoogleRoutesDirectProvider>();
        provider->catalogResourcePath = "Pexor/routes.test";
        std::shared_ptr<Route> route;
        ASSERT_TRUE(Lookup(route));
        // Ends before the offsets, which are checked separately below.
        const std::string prefix =
            "Precomputed route segment ready: " + c.originName + " -> Благовещенский собор, ";
        EXPECT_EQ(provider->LastDiagnostic().rfind(prefix, 0), 0u) << provider->LastDiagnostic();
        EXPECT_NE(provider->LastDiagnostic().find(c.useCustom ? "origin offset=20m" : "origin offset=14m"),
                  std::string::npos)
            << provider->LastDiagnostic();
    }
}

TEST_F(PrecomputedSegments, MissingFiguresComeFromThePathAtWalkingPace) {
    struct Case {
        double lengthMeters;
        float seconds;
    };
    // The pace is 1.25 m/s, so 500 m take 400 s. For 30 m that would give 24 s, but a derived
    // duration is never less than 30 s.
    for (const Case c : {Case{30, 30.0f}, Case{500, 400.0f}}) {
        const std::string path = Encode({Kremlin, OffsetMeters(Kremlin, 0, c.lengthMeters)});
        // Zero distance and duration stand for missing figures, and the empty provider name is
        // replaced as well.
        WriteWalk({PointJson("start", 1, Kremlin, "Старт")},
                  {SegmentJson("start", "target", path, "", 0.0, 0.0)});
        provider = host->AddComponent<GoogleRoutesDirectProvider>();
        provider->catalogResourcePath = "Pexor/routes.test";
        std::shared_ptr<Route> route;
        ASSERT_TRUE(Lookup(route));
        // The encoded path is rounded to 1e-5 degrees, roughly a metre of latitude, so its length
        // cannot match exactly. An error of 0.6 m is worth about 0.5 s at this pace, hence the
        // next tolerance.
        EXPECT_NEAR(route->distanceMeters, c.lengthMeters, 0.6);
        EXPECT_NEAR(route->durationSeconds, c.seconds, 0.5f);
        EXPECT_EQ(route->providerName, "Precomputed route");
        // Derived figures must reach the target too. They are compared exactly, since both places
        // hold the same value.
        EXPECT_EQ(route->target.distanceMeters, route->distanceMeters);
        EXPECT_EQ(route->target.durationSeconds, route->durationSeconds);
    }
}

TEST_F(PrecomputedSegments, TheRouteIsTheWholeSegmentToTheRequestedPoint) {
    const std::vector<GeoPoint> path = {OffsetMeters(Kremlin, -30, 0), OffsetMeters(Kremlin, 100, 100),
                                        target->geo};
    // All four segments begin at the same point and the earlier one wins a tie, so any of the
    // first three would be served if it were not passed over. The last one can win only when each
    // of them is rejected.
    WriteWalk({PointJson("start", 1, OffsetMeters(Kremlin, -30, 0), "Старт")},
              {SegmentJson("start", "other", Encode(path), "не тот"),       // to another point
               SegmentJson("start", "target", "", "пустой"),                // no polyline
               SegmentJson("start", "target", Encode({path[0]}), "точка"),  // a single point: passed over
               SegmentJson("start", "target", Encode(path), "Каталог")});
    const GeoPoint visitor{Kremlin.latitude, Kremlin.longitude, 55.0};
    auto request = MakeRequest("walk", visitor, {target});
    std::shared_ptr<Route> route;
    ASSERT_TRUE(provider->TryBuildPrecomputedRouteSegment(&request, target.get(), route));
    EXPECT_EQ(route->providerName, "Каталог");
    EXPECT_EQ(route->routeId, "walk");
    // The polyline is handed on unchanged: it is neither cut at the visitor's position nor
    // extended to it, although the visitor stands 30 m from its start.
    EXPECT_EQ(route->encodedPolyline, Encode(path));
    ASSERT_EQ(route->polylinePoints.size(), 3u);
    EXPECT_NEAR(route->polylinePoints[0].longitude, path[0].longitude, 1e-5);  // from the segment's own start
    EXPECT_EQ(route->requestOrigin.altitude, 55.0);
    EXPECT_EQ(route->target.pointId, "target");
    EXPECT_EQ(route->target.pointName, "Благовещенский собор");
    // An exact comparison: the position comes from the requested point, not from the rounded end
    // of the path.
    EXPECT_EQ(route->target.geo.latitude, target->geo.latitude);
    EXPECT_TRUE(route->steps.empty());
    EXPECT_TRUE(route->warnings.empty());
}

TEST_F(PrecomputedSegments, DiagnosticOffsetsAreWholeMetres) {
    // The path's longitude sits on the polyline's grid, 6e-5 degrees (3.75 m) east of the visitor.
    const GeoPoint visitor{55.79880, 49.10560, 0.0};
    // Runs equally far north and south of the visitor, so the nearest point lies inside the line
    // and not at an end.
    const std::string path = Encode({GeoPoint{55.79800, 49.10566, 0}, GeoPoint{55.79960, 49.10566, 0}});
    WriteWalk({PointJson("start", 1, OffsetMeters(visitor, -12.4, 0), "Старт")},
              {SegmentJson("start", "target", path, "Каталог")});
    std::shared_ptr<Route> route;
    ASSERT_TRUE(Lookup(route, visitor));
    // Offsets are rounded to the nearest metre, not cut off: 12.4 becomes 12, while 3.75 becomes
    // 4.
    EXPECT_EQ(
        provider->LastDiagnostic(),
        "Precomputed route segment ready: Старт -> Благовещенский собор, origin offset=12m, path offset=4m.");
}

TEST_F(PrecomputedSegments, AnUnknownRouteIsAnsweredFromTheFirstRouteAndTheCatalogueIsReadOnce) {
    WriteWalk({PointJson("start", 1, OffsetMeters(Kremlin, -10, 0), "Старт")},
              {SegmentJson("start", "target", PathEastOf(Kremlin, 100), "Каталог")});
    std::shared_ptr<Route> route;
    // The segment is found in "walk", but the route carries the id that was asked for, as the next
    // check shows.
    ASSERT_TRUE(Lookup(route, Kremlin, "no-such-route"));
    EXPECT_EQ(route->routeId, "no-such-route");

    // Empties the stored catalogue under the same provider. The lookups after this can only
    // succeed from what is in memory.
    WriteCatalog({{"routes", nlohmann::json::array()}});  // the provider keeps what it read first
    ASSERT_TRUE(Lookup(route));
    EXPECT_FALSE(Lookup(route, Kremlin, " "));  // a blank route id never looks
}

TEST(UsableGeoPoint, RangeAndTheZeroPosition) {
    struct Case {
        GeoPoint geo;
        bool usable;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limits themselves are allowed. A position counts as zero only when both coordinates are
    // within 1e-6 of it, so 2e-6 in one of them is enough to be usable. NaN needs its own rows
    // because every comparison with it is false: a check that only looked for values beyond the
    // limits would let it pass.
    for (const auto& c : std::vector<Case>{{{55.8, 49.1, 0}, true},
                                           {{90, 180, 0}, true},
                                           {{-90, -180, 0}, true},
                                           {{90.0001, 0, 0}, false},
                                           {{0, -180.5, 0}, false},
                                           {{0, 0, 0}, false},
                                           {{1e-6, -1e-6, 0}, false},
                                           {{2e-6, 0, 0}, true},
                                           {{nan, 49.1, 0}, false},
                                           {{55.8, nan, 0}, false}})
        EXPECT_EQ(GoogleRoutesDirectProvider::IsUsableGeoPoint(&c.geo), c.usable)
            << c.geo.latitude << "," << c.geo.longitude;
    EXPECT_FALSE(GoogleRoutesDirectProvider::IsUsableGeoPoint(nullptr));
}

TEST(PolylineLength, SumsItsPieces) {
    // No points and a single point both have no piece to measure, so the result is exactly zero.
    EXPECT_EQ(GoogleRoutesDirectProvider::CalculatePolylineLengthMeters({}), 0.0f);
    const std::vector<GeoPoint> one = {Kremlin};
    EXPECT_EQ(GoogleRoutesDirectProvider::CalculatePolylineLengthMeters(one), 0.0f);
    // A right angle of 30 m and 40 m. The pieces add up to 70 m, while the direct line between the
    // ends would be 50 m.
    const std::vector<GeoPoint> ell = {Kremlin, OffsetMeters(Kremlin, 30, 0), OffsetMeters(Kremlin, 30, 40)};
    EXPECT_NEAR(GoogleRoutesDirectProvider::CalculatePolylineLengthMeters(ell), 70.0f, 0.01f);
}

}  // namespace
