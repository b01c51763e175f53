/*
 * Lays out routes from the fixture catalogue and checks the objects, positions and log lines that
 * result. Each test configures a spawner, lets it run one step and then looks up its work by path:
 * the component's object holds an anchor for each point, the anchor holds the placeholder, and the
 * placeholder holds the label. Placeholder names join the two-digit order and the point's name, as
 * in 03_Gate. The resource root has to point at the fixtures before the spawner starts, since it
 * reads the catalogue then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/render/mesh_filter.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/ar/route_demo_spawner.h"
#include "src/catalog/geo_projection.h"
#include "tests/ar/name_label_checks.h"

namespace Pexor::Features::AR {
namespace {

// The demo catalogue of the fixtures: "demo-first" (points Gate at order 3,
// Tower 100 m due north at order 12, Hill east and 10 m higher at order 1
// with its AR content off), "demo-second" and "demo-empty" without points.
class DemoSpawner : public ::testing::Test {
protected:
    void SetUp() override { Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar_content"); }
    void TearDown() override { Engine::Resources::SetRoot({}); }

    // The settings are applied between adding the component and the first step, because the
    // spawner reads them when it starts and later changes would miss the layout. An empty function
    // is skipped, as calling one would throw. The object stands away from the origin so that local
    // and world positions differ.
    RouteDemoSpawner* AddSpawner(const std::function<void(RouteDemoSpawner&)>& configure = {}) {
        auto* object = Engine::GameObject::Create("Demo");
        object->transform()->localPosition = Engine::Vector3(10, 0, 5);
        auto* spawner = object->AddComponent<RouteDemoSpawner>();
        if (configure) configure(*spawner);
        Engine::Runtime::Step(1.0 / 30.0);  // it acts when started
        return spawner;
    }

    // Paths are relative to the object that AddSpawner names "Demo", so the two names must stay
    // the same.
    static Engine::GameObject* Find(const std::string& path) { return Engine::Runtime::Find("Demo/" + path); }

    // A member, so it is already capturing when SetUp and the spawner run, and each test starts
    // with a new one.
    Engine::LogCapture log;
};

TEST_F(DemoSpawner, LaysOutTheFirstRouteWhenTheIdNamesNone) {
    AddSpawner([](RouteDemoSpawner& s) { s.routeId = "no-such-route"; });
    // Compares the whole log, so falling back to the first route must not add a line of its own.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Route 'First walk' loaded. Spawned 3 points."});
    ASSERT_NE(Find("Anchor_gate/03_Gate"), nullptr);
    ASSERT_NE(Find("Anchor_tower/12_Tower"), nullptr);
    // Points are laid out whether or not their AR content is on.
    ASSERT_NE(Find("Anchor_hill/01_Hill"), nullptr);
    EXPECT_EQ(Engine::Runtime::Find("Demo")->childCount(), 3u);
}

TEST_F(DemoSpawner, PlacesPointsByTheirOffsetFromTheFirstPoint) {
    AddSpawner([](RouteDemoSpawner& s) { s.routeId = "demo-first"; });
    // The first point stands at the component's own position.
    const Engine::Vector3 gate = Find("Anchor_gate")->transform()->position();
    // Compared in world space: an offset of zero from the component leaves the first anchor at 10,
    // 0, 5.
    EXPECT_LT(glm::length(gate - Engine::Vector3(10, 0, 5)), 1e-5f);

    const Data::GeoPoint origin{55.798, 49.106, 60.0};
    const Engine::Vector3 tower = Find("Anchor_tower")->transform()->localPosition;
    // The tower is 0.000898315 degrees of latitude north of the gate, which at about 111.3 km a
    // degree makes 100 m along +z. The exact comparison ties the spawner to the shared projection,
    // with the gate as its origin.
    EXPECT_EQ(tower, Geo::GeoProjection::ToLocalPosition({55.798898315, 49.106, 60.0}, origin));
    EXPECT_NEAR(tower.x, 0.0f, 1e-4f);
    EXPECT_NEAR(tower.z, 100.0f, 0.01f);
    // Altitude differences become height differences.
    const Engine::Vector3 hill = Find("Anchor_hill")->transform()->localPosition;
    EXPECT_NEAR(hill.y, 10.0f, 1e-4f);
    EXPECT_GT(hill.x, 40.0f);

    Engine::GameObject* placeholder = Find("Anchor_tower/12_Tower");
    // The placeholder sits on its anchor (and bobs there).
    EXPECT_NE(placeholder->GetComponent<MonumentPulseAnimator>(), nullptr);
    // Asks the animator for its rest position because the transform's own height changes with the
    // bob. Zero is relative to the anchor.
    EXPECT_EQ(placeholder->GetComponent<MonumentPulseAnimator>()->StartLocalPosition(), Engine::Vector3(0));
    EXPECT_EQ(placeholder->GetComponent<Engine::Render::MeshFilter>()->sharedMesh->name, "HexagonPrism");
}

TEST_F(DemoSpawner, ScalesPlaceholdersByTheGlobalMultiplierWithTheFactorysMinimum) {
    AddSpawner([](RouteDemoSpawner& s) {
        s.routeId = "demo-first";
        s.globalScaleMultiplier = 2.0f;
    });
    // The minimum applies after the multiplication: 0.04 is raised to 0.1, while the tower's 3.0
    // is well above it.
    EXPECT_EQ(Find("Anchor_gate/03_Gate")->transform()->localScale, Engine::Vector3(0.1f));  // 0.02 x 2
    EXPECT_EQ(Find("Anchor_tower/12_Tower")->transform()->localScale, Engine::Vector3(3.0f));
}

TEST_F(DemoSpawner, LabelsEachPlaceholderFacingTheCamera) {
    AddSpawner([](RouteDemoSpawner& s) { s.routeId = "demo-first"; });
    ExpectNameLabel(Find("Anchor_gate/03_Gate/NameLabel"), "Gate");
}

TEST_F(DemoSpawner, MakesNoLabelsWhenAskedNot) {
    AddSpawner([](RouteDemoSpawner& s) {
        s.routeId = "demo-first";
        s.createNameLabels = false;
    });
    // The placeholder itself must still be found, since its pointer is followed here; only its
    // label is absent.
    for (const char* path : {"Anchor_gate/03_Gate", "Anchor_tower/12_Tower", "Anchor_hill/01_Hill"})
        EXPECT_EQ(Find(path)->FindChild("NameLabel"), nullptr) << path;
}

TEST_F(DemoSpawner, AnEmptyRouteOrCatalogueLaysOutNothing) {
    // Two ways to end up with no points: a route that exists but is empty, and a catalogue path
    // that gives no routes. Both lead to the same error.
    AddSpawner([](RouteDemoSpawner& s) { s.routeId = "demo-empty"; });
    AddSpawner([](RouteDemoSpawner& s) { s.catalogResourcePath = "Pexor/none"; });
    EXPECT_EQ(log.Lines(Engine::LogType::Error).back(),
              "Route is empty. Check route JSON and routeId in RouteDemoSpawner.");
    EXPECT_EQ(log.Lines(Engine::LogType::Error)[0],
              "Route is empty. Check route JSON and routeId in RouteDemoSpawner.");
    EXPECT_TRUE(log.Lines(Engine::LogType::Info).empty());
    // Both spawners' objects are named "Demo", so a lookup by name could not tell them apart.
    // Going through the roots checks every one of them.
    for (const auto& root : Engine::Runtime::Roots()) {
        if (root->name == "Demo") {
            EXPECT_EQ(root->childCount(), 0u);
        }
    }
}

TEST_F(DemoSpawner, ActsOnceOnly) {
    AddSpawner([](RouteDemoSpawner& s) { s.routeId = "demo-second"; });
    // Another second of frames must leave the log at its single line; a second layout would add
    // another.
    Engine::Runtime::Run(1.0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Route 'Second walk' loaded. Spawned 1 points."});
    EXPECT_NE(Find("Anchor_square/01_Square"), nullptr);
}

}  // namespace
}  // namespace Pexor::Features::AR
