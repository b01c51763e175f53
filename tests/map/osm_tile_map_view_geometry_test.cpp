/*
 * Checks the Web Mercator projection by itself, then the map view's geometry built on it: which
 * zoom and centre a route or position gets, and how zooming and dragging change them. Positions
 * enter through ConfigureRoute, which fits the view to them, and the tests read the centre back in
 * world pixels of the current zoom. As those pixels double in number with each zoom step, a centre
 * only has meaning together with its zoom. Expected centres come from projecting the same points,
 * so the projection tests carry the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "src/map/osm_tile_map_view.h"
#include "src/map/web_mercator_projection.h"
#include "tests/map/map_test_support.h"

namespace Pexor::Features::UI::Testing {
namespace {

using Data::GeoPoint;
using Navigation::NavigationRoute;

// World pixels by the slippy-map form of the projection (asinh of tan), a
// different route to the same numbers than the code under test takes.
struct Pixel {
    // World pixels count from the north-west corner of the map: x grows to the east and y to the
    // south.
    double x, y;
};
// At zoom 16 the world is 256 * 65536 = 16777216 pixels wide, so latitude 0, longitude 0 gives
// 8388608 for both x and y. The formula has no clamp, so it suits only latitudes inside the
// Mercator square.
Pixel SlippyPixels(double lat, double lon, int zoom) {
    const double world = 256.0 * std::pow(2.0, zoom);
    const double phi = lat * std::numbers::pi / 180.0;
    return {world * (lon + 180.0) / 360.0,
            world * (1.0 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2.0};
}

// The point `dx`, `dy` world pixels east and south of (lat, lon) at a zoom.
GeoPoint Offset(const GeoPoint& from, double dx, double dy, int zoom) {
    // The distance holds for the given zoom only: 100 pixels at zoom 18 are 50 at zoom 17. Working
    // in pixels lets a test place bounds exactly at a fitting limit, which degrees would not.
    const auto p = WebMercatorProjection::GeoToWorldPixels(from.latitude, from.longitude, zoom, 256.0);
    return WebMercatorProjection::WorldPixelsToGeo(p.x + dx, p.y + dy, zoom, 256.0);
}

const GeoPoint Spasskaya{55.79648, 49.10821, 0.0};
const GeoPoint KulSharif{55.798349, 49.10516, 0.0};

TEST(WebMercatorProjectionTest, ProjectsLikeTheSlippyMapGrid) {
    // The cases include both hemispheres and points close to the antimeridian and to the latitude
    // limit, where a wrong sign or a wrong clamp would show most.
    const struct {
        double lat, lon;
        int zoom;
    } cases[] = {{0.0, 0.0, 16},           {55.79648, 49.10821, 17}, {55.777502, 49.115379, 18},
                 {-33.8688, 151.2093, 16}, {85.0, -179.5, 18},       {-85.0, 179.5, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " z" << c.zoom);
        const auto p = WebMercatorProjection::GeoToWorldPixels(c.lat, c.lon, c.zoom, 256.0);
        const auto expected = SlippyPixels(c.lat, c.lon, c.zoom);
        EXPECT_NEAR(p.x, expected.x, 1e-6);
        EXPECT_NEAR(p.y, expected.y, 1e-6);
        // Projecting back must return the starting point, so the inverse is checked against the
        // forward form and not only against itself.
        const auto back = WebMercatorProjection::WorldPixelsToGeo(p.x, p.y, c.zoom, 256.0);
        EXPECT_NEAR(back.latitude, c.lat, 1e-9);
        EXPECT_NEAR(back.longitude, c.lon, 1e-9);
    }
    // Spasskaya lies in tile 83415/40947 at zoom 17 (the packaged grid's numbering).
    const auto tower = WebMercatorProjection::GeoToWorldPixels(55.79648, 49.10821, 17, 256.0);
    // Dividing by the tile size and cutting off the fraction gives the tile number. Here x / 256
    // is about 83415.75, so the tower lies three quarters of the way across its tile.
    EXPECT_EQ(static_cast<int>(tower.x / 256), 83415);
    EXPECT_EQ(static_cast<int>(tower.y / 256), 40947);
    // Beyond the Mercator square's edge the latitude is clamped.
    const auto pole = WebMercatorProjection::GeoToWorldPixels(90.0, -180.0, 16, 256.0);
    EXPECT_NEAR(pole.y, 0.0, 1e-3);
    EXPECT_EQ(pole.x, 0.0);
    // Exact equality is intended: latitude 90 is replaced by the limit before projecting, so both
    // calls compute with the same latitude.
    EXPECT_EQ(pole.y, WebMercatorProjection::GeoToWorldPixels(85.05112878, 0.0, 16, 256.0).y);
}

TEST(WebMercatorProjectionTest, UsablePositions) {
    // The limits themselves are usable. Latitude 0, longitude 0 stands for a missing position,
    // with a small tolerance: 1e-7 in both is still missing, while 0.00001 in one of them is
    // enough to count as real. Altitude doesn't help, as the case with 5.0 shows.
    EXPECT_TRUE(WebMercatorProjection::IsUsable(GeoPoint{90.0, -180.0, 0.0}));
    EXPECT_TRUE(WebMercatorProjection::IsUsable(GeoPoint{0.0, 0.00001, 0.0}));
    EXPECT_FALSE(WebMercatorProjection::IsUsable(GeoPoint{0.0, 0.0, 5.0}));
    EXPECT_FALSE(WebMercatorProjection::IsUsable(GeoPoint{1e-7, -1e-7, 0.0}));
    EXPECT_FALSE(WebMercatorProjection::IsUsable(GeoPoint{91.0, 49.0, 0.0}));
    EXPECT_FALSE(WebMercatorProjection::IsUsable(GeoPoint{55.0, 180.5, 0.0}));
    // NaN needs its own case because every ordered comparison with it is false, so a check written
    // as "outside the range" would let it pass.
    EXPECT_FALSE(WebMercatorProjection::IsUsable(GeoPoint{NAN, 49.0, 0.0}));
    EXPECT_FALSE(WebMercatorProjection::IsUsable(std::optional<GeoPoint>()));
}

class MapViewGeometryTest : public ::testing::Test {
protected:
    // The zoom is asserted first because the expected pixels are computed for it. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void ExpectCentreAt(const GeoPoint& point, int zoom) const {
        ASSERT_EQ(scene.view->Zoom(), zoom);
        const auto p = WebMercatorProjection::GeoToWorldPixels(point.latitude, point.longitude, zoom, 256.0);
        EXPECT_NEAR(scene.view->CenterPixelX(), p.x, 1e-6);
        EXPECT_NEAR(scene.view->CenterPixelY(), p.y, 1e-6);
    }

    MapTestDirs dirs;
    FakeTileServer server;  // never the internet
    Engine::LogCapture log;
    MapViewScene scene;
};

TEST_F(MapViewGeometryTest, ASinglePositionIsShownAtTheHighestZoom) {
    EXPECT_FALSE(scene.view->HasMapData());
    // The view starts at zoom 17, so reaching 18 below is the work of the fit.
    EXPECT_EQ(scene.view->Zoom(), 17);
    scene.view->ConfigureRoute(nullptr, Spasskaya, std::nullopt);
    EXPECT_TRUE(scene.view->HasMapData());
    // A single point has bounds without size, which fit at any zoom, so the highest one is taken.
    ExpectCentreAt(Spasskaya, 18);
}

TEST_F(MapViewGeometryTest, WithoutARouteTheFocusWinsOverTheUser) {
    scene.view->ConfigureRoute(nullptr, Spasskaya, KulSharif);
    ExpectCentreAt(KulSharif, 18);
    scene.view->ConfigureRoute(nullptr, Spasskaya, GeoPoint{0.0, 0.0, 0.0});  // an unusable focus: the user
    ExpectCentreAt(Spasskaya, 18);
}

TEST_F(MapViewGeometryTest, UnusablePositionsClearTheMap) {
    for (const auto& point :
         {GeoPoint{0.0, 0.0, 0.0}, GeoPoint{91.0, 49.1, 0.0}, GeoPoint{55.8, -181.0, 0.0}}) {
        // The same bad point is given as user and as focus, so there is no other position to fall
        // back on and the map data must go.
        scene.view->ConfigureRoute(nullptr, point, point);
        EXPECT_FALSE(scene.view->HasMapData());
    }
    scene.view->ZoomOut();
    scene.view->Recenter();
    EXPECT_EQ(scene.view->Zoom(), 17);  // nothing to zoom or fit
    EXPECT_TRUE(log.Has(Engine::LogType::Info, "[Pexor API] OsmTileMapView ConfigureRoute: Instance=" +
                                                   std::to_string(scene.view->InstanceId()) +
                                                   " RouteChanged=False HasMapData=False Route=null"));
}

TEST_F(MapViewGeometryTest, TheFitTakesTheHighestZoomAtWhichTheBoundsFitInsideTheMargins) {
    // The 348 x 476 view leaves 296 x 424 pixels for the bounds.
    const struct {
        double dx, dy;
        int zoom;
    } cases[] = {{296.0, 0.0, 18},   {296.5, 0.0, 17},  {0.0, 424.0, 18},    {0.0, 424.5, 17},
                 {592.0, 848.0, 17}, {1184.0, 0.0, 16}, {2000.0, 3000.0, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " x " << c.dy);
        // The distances are given at zoom 18 and halve with each step down. A width of 296 just
        // fits, as the limit is inclusive; 296.5 doesn't, but is 148.25 at zoom 17. The pair 592 x
        // 848 becomes exactly 296 x 424 at 17, and 1184 needs 16. The last case is still 500 x 750
        // at 16, too large, but there is no lower zoom.
        const GeoPoint far = Offset(Spasskaya, c.dx, c.dy, 18);
        auto route = std::make_shared<NavigationRoute>();
        route->polylinePoints = {Spasskaya, far};
        route->target.geo = far;
        scene.view->ConfigureRoute(route, std::nullopt, std::nullopt);
        ASSERT_EQ(scene.view->Zoom(), c.zoom);
        // Centred on the bounds' midpoint, even when they do not fit at zoom 16.
        const auto a =
            WebMercatorProjection::GeoToWorldPixels(Spasskaya.latitude, Spasskaya.longitude, c.zoom, 256);
        const auto b = WebMercatorProjection::GeoToWorldPixels(far.latitude, far.longitude, c.zoom, 256);
        // The midpoint is taken in world pixels. Averaging the latitudes would give another y,
        // since the projection stretches towards the poles.
        EXPECT_NEAR(scene.view->CenterPixelX(), (a.x + b.x) / 2, 1e-6);
        EXPECT_NEAR(scene.view->CenterPixelY(), (a.y + b.y) / 2, 1e-6);
    }
}

TEST_F(MapViewGeometryTest, ARouteWithoutAPolylineShowsItsOriginTargetFocusAndUser) {
    auto route = std::make_shared<NavigationRoute>();
    route->requestOrigin = Spasskaya;
    route->target.geo = Offset(Spasskaya, 100, 0, 18);
    const GeoPoint focus = Offset(Spasskaya, 0, 150, 18);
    const GeoPoint user = Offset(Spasskaya, -60, -40, 18);
    scene.view->ConfigureRoute(route, user, focus);
    ASSERT_EQ(scene.view->Zoom(), 18);
    const auto origin =
        WebMercatorProjection::GeoToWorldPixels(Spasskaya.latitude, Spasskaya.longitude, 18, 256);
    // The user and the target set the width, from -60 to 100, and the user and the focus set the
    // height, from -40 to 150. The centre is thus 20 pixels east and 55 south of the origin;
    // leaving out one of those three points would shift it.
    EXPECT_NEAR(scene.view->CenterPixelX(), origin.x + (100 - 60) / 2.0, 1e-6);
    EXPECT_NEAR(scene.view->CenterPixelY(), origin.y + (150 - 40) / 2.0, 1e-6);
    // No id, point name or provider was set on this route, and this is how the log line writes
    // such a route.
    EXPECT_TRUE(log.Contains(" RouteChanged=True HasMapData=True Route=/- points=0 provider=Route provider"));
}

TEST_F(MapViewGeometryTest, AMovingUserKeepsThePanAndZoomOfTheVisitor) {
    auto route = std::make_shared<NavigationRoute>();
    route->routeId = "kazan-20-kremlin";
    route->target.pointName = "Kul Sharif";
    route->providerName = "OSRM";
    route->polylinePoints = {Spasskaya, KulSharif};
    route->target.geo = KulSharif;
    const GeoPoint focus{55.79, 49.11, 0.0};
    scene.view->ConfigureRoute(route, Spasskaya, focus);
    EXPECT_TRUE(
        log.Contains("RouteChanged=True HasMapData=True Route=kazan-20-kremlin/Kul Sharif points=2 "
                     "provider=OSRM"));
    // Zooming and dragging put the view where no fit would leave it, so an unwanted refit below
    // can't go unnoticed.
    scene.view->ZoomIn();
    scene.DragBy(40, 25);
    const int zoom = scene.view->Zoom();
    const double x = scene.view->CenterPixelX(), y = scene.view->CenterPixelY();

    // The same route object, the same focus (another altitude) and a moved user: nothing refits.
    scene.view->ConfigureRoute(route, Offset(Spasskaya, 30, 30, 18), GeoPoint{55.79, 49.11, 120.0});
    // The centre is compared exactly, since it must be left alone and not computed again.
    EXPECT_EQ(scene.view->Zoom(), zoom);
    EXPECT_EQ(scene.view->CenterPixelX(), x);
    EXPECT_EQ(scene.view->CenterPixelY(), y);

    // A new route object with the same content refits; so does a moved focus and Recenter.
    scene.view->ConfigureRoute(std::make_shared<NavigationRoute>(*route), Spasskaya, focus);
    const double fittedX = scene.view->CenterPixelX();
    EXPECT_NE(fittedX, x);
    scene.DragBy(40, 0);
    scene.view->Recenter();
    // Recenter repeats the fit from the same inputs, so it lands on exactly the same value.
    EXPECT_EQ(scene.view->CenterPixelX(), fittedX);
}

TEST_F(MapViewGeometryTest, ZoomStepsKeepTheGeographicCentreAndStopAtTheLimits) {
    scene.view->ConfigureRoute(nullptr, Spasskaya, std::nullopt);
    // The fit already chose the highest zoom, so this step must change nothing, the centre
    // included.
    scene.view->ZoomIn();
    ExpectCentreAt(Spasskaya, 18);
    scene.view->ZoomOut();
    ExpectCentreAt(Spasskaya, 17);
    scene.view->ZoomOut();
    // The step before reached 16, and this one has to stop there. The ZoomIn below then leads to
    // 17, which shows that the surplus step was not remembered.
    scene.view->ZoomOut();
    ExpectCentreAt(Spasskaya, 16);
    scene.view->ZoomIn();
    ExpectCentreAt(Spasskaya, 17);
}

TEST_F(MapViewGeometryTest, DraggingMovesTheMapWithTheFinger) {
    scene.view->ConfigureRoute(nullptr, Spasskaya, std::nullopt);
    const double x = scene.view->CenterPixelX(), y = scene.view->CenterPixelY();
    scene.DragBy(30, -20);  // right and up: the view moves west and south
    // DragBy counts y downwards, like world pixels, so on both axes the new centre is the old one
    // minus the drag.
    EXPECT_NEAR(scene.view->CenterPixelX(), x - 30, 1e-3);
    EXPECT_NEAR(scene.view->CenterPixelY(), y + 20, 1e-3);
}

TEST_F(MapViewGeometryTest, DraggingWrapsAcrossTheAntimeridianAndStopsAtTheTopEdge) {
    const double world = 256.0 * std::pow(2.0, 18);
    const GeoPoint east = WebMercatorProjection::WorldPixelsToGeo(world - 50.0, world / 2, 18, 256);
    scene.view->ConfigureRoute(nullptr, east, std::nullopt);
    scene.DragBy(-120, 0);  // the finger moves west: the view goes east, past the edge
    // The centre goes from world - 50 to world + 70, and the wrap brings it back to 70. Dragging
    // 200 the other way gives 70 - 200 = -130, which wraps to world - 130.
    EXPECT_NEAR(scene.view->CenterPixelX(), 70.0, 1e-3);
    scene.DragBy(200, 0);
    EXPECT_NEAR(scene.view->CenterPixelX(), world - 130.0, 1e-3);

    const GeoPoint north = WebMercatorProjection::WorldPixelsToGeo(1000.0, 40.0, 18, 256);
    scene.view->ConfigureRoute(nullptr, std::nullopt, std::nullopt);  // a moved user alone would not refit
    scene.view->ConfigureRoute(nullptr, north, std::nullopt);
    EXPECT_NEAR(scene.view->CenterPixelY(), 40.0, 1e-3);
    scene.DragBy(0, 100);  // the finger moves down: the view goes north, beyond the top
    // Rows don't wrap as columns do: 40 - 100 = -60 is cut to exactly 0. The limit applies to the
    // centre, so the upper half of the view then lies beyond the map.
    EXPECT_EQ(scene.view->CenterPixelY(), 0.0);
}

TEST_F(MapViewGeometryTest, NoDragWithoutMapData) {
    scene.DragBy(50, 50);
    // With no map data the centre stays at its initial zero.
    EXPECT_EQ(scene.view->CenterPixelX(), 0.0);
    EXPECT_EQ(scene.view->CenterPixelY(), 0.0);
}

TEST_F(MapViewGeometryTest, ChildrenAreTilesThenOverlayAndAttribution) {
    Engine::GameObject* object = scene.view->gameObject();
    ASSERT_NE(object->FindChild("Tiles"), nullptr);
    ASSERT_NE(object->FindChild("RouteOverlay"), nullptr);
    auto* strip = object->FindChild("MapAttribution");
    ASSERT_NE(strip, nullptr);
    auto* text = strip->GetComponent<Engine::UI::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "© OpenMapTiles | Data © OpenStreetMap contributors");
    EXPECT_FALSE(text->raycastTarget);
    auto* stripRect = strip->GetComponent<Engine::UI::RectTransform>();
    // The strip is 18 high and takes the view's width of 348 less 12 in total, which leaves 336.
    EXPECT_EQ(stripRect->rect().height, 18.0f);
    EXPECT_EQ(stripRect->rect().width, 348.0f - 12.0f);

    // Positions among the children are checked only after a refresh, since that is what moves the
    // overlay to the end; before it the test asks only whether the children exist.
    scene.view->ConfigureRoute(nullptr, Spasskaya, std::nullopt);  // a refresh puts the overlay last
    EXPECT_EQ(object->GetChild(object->childCount() - 1)->name, "RouteOverlay");
    EXPECT_EQ(object->GetChild(0)->name, "Tiles");
}

}  // namespace
}  // namespace Pexor::Features::UI::Testing
