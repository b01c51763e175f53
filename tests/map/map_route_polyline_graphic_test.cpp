#include "src/map/map_route_polyline_graphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "src/map/web_mercator_projection.h"

namespace Pexor::Features::UI {
namespace {

using Data::GeoPoint;
using Engine::UI::Color32;
using Navigation::NavigationRoute;

constexpr int Zoom = 18;
constexpr std::size_t LineVertices = 4 + 2 * 30;  // a quad and two round caps
constexpr std::size_t LineTriangles = 2 + 2 * 28;
constexpr std::size_t MarkerVertices = 3 * 30;  // rim, fill, centre dot
constexpr std::size_t MarkerTriangles = 3 * 28;

const GeoPoint Centre{55.798349, 49.10516, 0.0};

// The point dx pixels east and dy pixels south of the centre at zoom 18.
GeoPoint At(double dx, double dy) {
    const auto p = WebMercatorProjection::GeoToWorldPixels(Centre.latitude, Centre.longitude, Zoom, 256);
    return WebMercatorProjection::WorldPixelsToGeo(p.x + dx, p.y + dy, Zoom, 256);
}

class RouteOverlayTest : public ::testing::Test {
protected:
    RouteOverlayTest() {
        rect = Engine::GameObject::Create("RouteOverlay")->AddComponent<Engine::UI::RectTransform>();
        rect->sizeDelta = {348, 476};  // pivot at the centre: local (0, 0) is the middle
        graphic = rect->gameObject()->AddComponent<MapRoutePolylineGraphic>();
    }
    const Engine::UI::UIMesh& Draw(std::shared_ptr<const NavigationRoute> route, std::optional<GeoPoint> user,
                                   std::optional<GeoPoint> focus) {
        const auto p = WebMercatorProjection::GeoToWorldPixels(Centre.latitude, Centre.longitude, Zoom, 256);
        graphic->Configure(std::move(route), user, Zoom, p.x, p.y, 256, focus);
        return graphic->GetMesh();
    }
    static void ExpectShape(const Engine::UI::UIMesh& mesh, std::size_t lines, std::size_t markers) {
        EXPECT_EQ(mesh.vertices.size(), lines * LineVertices + markers * MarkerVertices);
        EXPECT_EQ(mesh.triangleCount(), lines * LineTriangles + markers * MarkerTriangles);
    }

    Engine::UI::RectTransform* rect = nullptr;
    MapRoutePolylineGraphic* graphic = nullptr;
};

TEST_F(RouteOverlayTest, ARouteIsAWhiteEdgeUnderATealLineWithUserAndTargetMarkers) {
    auto route = std::make_shared<NavigationRoute>();
    route->polylinePoints = {Centre, At(100, 0), At(100, 80)};
    route->target.geo = At(100, 80);
    const auto& mesh = Draw(route, At(-20, 10), std::nullopt);
    ExpectShape(mesh, 4, 2);
    EXPECT_FALSE(graphic->raycastTarget);

    // The first segment's edge: 9 wide from the centre 100 units east, colours as given.
    const auto& v = mesh.vertices;
    EXPECT_NEAR(v[0].position.x, 0.0f, 1e-3);
    EXPECT_NEAR(v[0].position.y, -4.5f, 1e-3);
    EXPECT_NEAR(v[1].position.y, 4.5f, 1e-3);
    EXPECT_NEAR(v[2].position.x, 100.0f, 1e-3);
    EXPECT_EQ(v[0].color, Color32(255, 255, 255, 220));
    // The second segment goes south, which is down on screen.
    EXPECT_NEAR(v[LineVertices].position.y, 0.0f, 1e-3);
    EXPECT_NEAR(v[LineVertices + 2].position.y, -80.0f, 1e-3);
    // Then the teal line, 5 wide, over the whole edge.
    const std::size_t line = 2 * LineVertices;
    EXPECT_EQ(v[line].color, Color32(47, 157, 140, 255));
    EXPECT_NEAR(v[line + 1].position.y, 2.5f, 1e-3);
    // The user marker: white rim of 13, teal fill of 10, white dot of 3.6, at (-20, -10).
    const std::size_t user = 4 * LineVertices;
    EXPECT_EQ(v[user].color, Color32(255, 255, 255, 255));
    EXPECT_NEAR(v[user].position.x, -20.0f, 1e-3);
    EXPECT_NEAR(v[user].position.y, -10.0f, 1e-3);
    EXPECT_NEAR(v[user + 1].position.x, -20.0f + 13.0f, 1e-3);
    EXPECT_EQ(v[user + 30].color, Color32(47, 157, 140, 255));
    EXPECT_NEAR(v[user + 31].position.x, -10.0f, 1e-3);
    EXPECT_NEAR(v[user + 61].position.x, -20.0f + 3.6f, 1e-3);
    // The target marker: red fill of 11 inside a rim of 14.
    const std::size_t target = user + MarkerVertices;
    EXPECT_NEAR(v[target + 1].position.x, 114.0f, 1e-3);
    EXPECT_EQ(v[target + 30].color, Color32(225, 32, 48, 255));
    EXPECT_NEAR(v[target + 61].position.x, 100.0f + 11.0f * 0.36f, 1e-3);
    // Each disk closes on its first rim vertex.
    EXPECT_NEAR(v[user + 29].position.x, v[user + 1].position.x, 1e-3);
    EXPECT_NEAR(v[user + 29].position.y, v[user + 1].position.y, 1e-3);
}

TEST_F(RouteOverlayTest, WhatIsDrawnForEachKindOfRoute) {
    const GeoPoint none{0.0, 0.0, 0.0};
    const auto make = [](std::vector<GeoPoint> polyline, GeoPoint origin, GeoPoint target) {
        auto route = std::make_shared<NavigationRoute>();
        route->polylinePoints = std::move(polyline);
        route->requestOrigin = origin;
        route->target.geo = target;
        return route;
    };
    const struct {
        const char* name;
        std::shared_ptr<const NavigationRoute> route;
        std::optional<GeoPoint> user, focus;
        std::size_t lines, markers;
    } cases[] = {
        // One usable polyline point: a straight line from the request's origin to the target.
        {"one polyline point", make({At(5, 5), none}, At(-50, 0), At(50, 0)), std::nullopt, std::nullopt, 2,
         1},
        {"no usable line", make({none}, none, At(50, 0)), std::nullopt, std::nullopt, 0, 1},
        {"target without position", make({Centre, At(50, 0)}, none, none), std::nullopt, At(10, 10), 2, 0},
        {"no route: the focus is the target", nullptr, At(10, 0), At(-10, 0), 0, 2},
        {"user at 0, 0", nullptr, none, std::nullopt, 0, 0},
        // Points 0.01 apart add nothing for that segment.
        {"too short a segment", make({Centre, At(0.01, 0), At(60, 0)}, none, none), std::nullopt,
         std::nullopt, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectShape(Draw(c.route, c.user, c.focus), c.lines, c.markers);
    }
    const auto& straight = Draw(cases[0].route, std::nullopt, std::nullopt);
    EXPECT_NEAR(straight.vertices[0].position.x, -50.0f, 1e-3);
    EXPECT_NEAR(straight.vertices[2].position.x, 50.0f, 1e-3);
}

TEST_F(RouteOverlayTest, AGraphicWithoutSizeDrawsNothing) {
    auto route = std::make_shared<NavigationRoute>();
    route->polylinePoints = {Centre, At(100, 0)};
    route->target.geo = At(100, 0);
    rect->sizeDelta = {0, 476};
    EXPECT_TRUE(Draw(route, Centre, std::nullopt).vertices.empty());
    rect->sizeDelta = {348, 476};
    ExpectShape(graphic->GetMesh(), 2, 2);  // rebuilt when the rectangle changes
}

}  // namespace
}  // namespace Pexor::Features::UI
