/*
 * Checks two ways of turning a geographic position into an anchor transform in the scene. One
 * provider works through the earth and anchor managers and gives no anchor unless both exist and
 * the earth is tracked. The other needs no managers: it computes an offset from a given origin,
 * and still places anchors after its root is gone. Several tests destroy an object that a provider
 * already holds, so the providers must notice a loss after they were built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/ar/geospatial_anchor_provider.h"
#include "src/ar/local_projection_anchor_provider.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Engine::XR::EarthState;
using Engine::XR::TrackingState;

// The managers alone, without the simulated phone: the test sets the earth's state itself.
class GeospatialProvider : public ::testing::Test {
protected:
    // The world origin is set to the same place that the tests measure their offsets from, so an
    // anchor's expected world position is simply its offset in metres. Tracking is switched on
    // here, so a test starts from a ready state.
    void SetUp() override {
        auto* ar = Engine::GameObject::Create("AR");
        earth = ar->AddComponent<Engine::XR::AREarthManager>();
        anchors = ar->AddComponent<Engine::XR::ARAnchorManager>();
        Engine::XR::GeospatialPose origin;
        origin.latitude = Origin.latitude;
        origin.longitude = Origin.longitude;
        origin.altitude = Origin.altitude;
        earth->SetWorldOrigin(origin);
        earth->SetEarthTrackingState(TrackingState::Tracking);
    }

public:  // also for the arrange steps of the case table
    Engine::XR::AREarthManager* earth = nullptr;
    Engine::XR::ARAnchorManager* anchors = nullptr;
};

// Readiness and anchor creation are checked together: CreateAnchor must return an anchor exactly
// when IsReady is true, and null in every other row.
TEST_F(GeospatialProvider, IsReadyOnlyWithBothManagersWhileTheEarthIsTracked) {
    struct Case {
        const char* name;
        std::function<void(GeospatialProvider&)> arrange;
        bool withAnchorManager;
        bool withEarthManager;
        bool ready;
    };
    const std::vector<Case> cases = {
        {"tracking", [](auto&) {}, true, true, true},
        {"no anchor manager", [](auto&) {}, false, true, false},
        {"no earth manager", [](auto&) {}, true, false, false},
        {"earth not authorised", [](auto& t) { t.earth->SetEarthState(EarthState::ErrorNotAuthorized); }, true, true,
         false},
        {"tracking limited", [](auto& t) { t.earth->SetEarthTrackingState(TrackingState::Limited); }, true, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The managers are shared by all rows, so both states are reset before each arrange step.
        // Without this, the error state set by the "earth not authorised" row would carry over
        // into "tracking limited", which would then pass for the wrong reason.
        earth->SetEarthState(EarthState::Enabled);
        earth->SetEarthTrackingState(TrackingState::Tracking);
        c.arrange(*this);
        GeospatialAnchorProvider provider(c.withAnchorManager ? anchors : nullptr, c.withEarthManager ? earth : nullptr);
        EXPECT_EQ(provider.IsReady(), c.ready);
        Engine::Transform* anchor = provider.CreateAnchor(Offset(Origin, 10.0), "Anchor_p");
        EXPECT_EQ(anchor != nullptr, c.ready);
        // The anchor is removed at once so that it does not stay in the scene for the following
        // rows.
        if (anchor) Engine::Object::DestroyImmediate(anchor->gameObject());
    }
}

TEST_F(GeospatialProvider, CreatesANamedAnchorAtThePlaceWithTheEarthsAxes) {
    GeospatialAnchorProvider provider(anchors, earth);
    // The offsets are metres north, then east: 10 north becomes z = 10, and -4 east, which is 4
    // west, becomes x = -4. The 3 m added to the altitude becomes y = 3.
    Data::GeoPoint place = Offset(Origin, 10.0, -4.0);
    place.altitude += 3.0;
    Engine::Transform* anchor = provider.CreateAnchor(place, "Anchor_tower");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->gameObject()->name, "Anchor_tower");
    EXPECT_NEAR(anchor->position().x, -4.0f, 0.01f);
    EXPECT_NEAR(anchor->position().y, 3.0f, 0.01f);
    EXPECT_NEAR(anchor->position().z, 10.0f, 0.01f);
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared; 1 means no rotation.
    EXPECT_NEAR(std::abs(glm::dot(anchor->rotation(), Engine::QuaternionIdentity)), 1.0f, 1e-6f);

    // A destroyed manager counts as missing.
    Engine::Object::DestroyImmediate(anchors);
    // The same provider is asked again, so it has to check its managers at each call and not only
    // when it is built.
    EXPECT_FALSE(provider.IsReady());
    EXPECT_EQ(provider.CreateAnchor(place, "Anchor_late"), nullptr);
}

class LocalProjectionProvider : public ::testing::Test {};

TEST_F(LocalProjectionProvider, PlacesAnchorsUnderTheRootByTheirOffsetFromTheOrigin) {
    auto* root = Engine::GameObject::Create("Root");
    // The root is moved away from the world's zero so that local and world positions differ;
    // otherwise the checks below could not tell them apart.
    root->transform()->localPosition = Engine::Vector3(5.0f, 0.0f, -2.0f);
    LocalProjectionAnchorProvider provider(root->transform(), Origin);
    EXPECT_TRUE(provider.IsReady());

    Engine::Transform* atOrigin = provider.CreateAnchor(Origin, "Anchor_here");
    EXPECT_EQ(atOrigin->gameObject()->parent(), root);
    EXPECT_EQ(atOrigin->gameObject()->name, "Anchor_here");
    // At the origin the offset is zero, so the anchor's local position is zero and its world
    // position equals the root's, (5, 0, -2).
    EXPECT_EQ(atOrigin->localPosition, Engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(atOrigin->position(), Engine::Vector3(5.0f, 0.0f, -2.0f));

    Data::GeoPoint place = Offset(Origin, 10.0, 3.0);
    place.altitude -= 1.5;
    Engine::Transform* away = provider.CreateAnchor(place, "Anchor_away");
    // These are local positions, so the root's own place does not enter into them: 3 m east, 1.5 m
    // down and 10 m north.
    EXPECT_NEAR(away->localPosition.x, 3.0f, 0.001f);
    EXPECT_NEAR(away->localPosition.y, -1.5f, 0.001f);
    EXPECT_NEAR(away->localPosition.z, 10.0f, 0.001f);
}

TEST_F(LocalProjectionProvider, WithAnOriginPositionPlacesAnchorsByTheirOffsetFromThatPlace) {
    // The visitor at the origin is seen at (8, 1.45, 20) in the world; the
    // root stands elsewhere and the anchors still land round the visitor.
    auto* root = Engine::GameObject::Create("Root");
    root->transform()->localPosition = Engine::Vector3(5.0f, 0.0f, -2.0f);
    const Engine::Vector3 visitor(8.0f, 1.45f, 20.0f);
    Data::GeoPoint place = Offset(Origin, 10.0, 3.0);
    place.altitude -= 1.45;
    struct Case {
        const char* name;
        Engine::Transform* root;
    };
    // Both rows expect the same world positions. The second anchor lands at (8 + 3, 1.45 - 1.45,
    // 20 + 10) = (11, 0, 30), whether or not there is a root at (5, 0, -2).
    for (const Case& c : {Case{"under the root", root->transform()}, Case{"without a root", nullptr}}) {
        SCOPED_TRACE(c.name);
        LocalProjectionAnchorProvider provider(c.root, Origin, visitor);
        // World positions are compared with a small tolerance, because under a root they pass
        // through its transform and may be rounded.
        EXPECT_LT(glm::length(provider.CreateAnchor(Origin, "Anchor_here")->position() - visitor), 1e-5f);
        const Engine::Vector3 offset = provider.CreateAnchor(place, "Anchor_away")->position() - visitor;
        EXPECT_NEAR(offset.x, 3.0f, 0.001f);
        EXPECT_NEAR(offset.y, -1.45f, 0.001f);
        EXPECT_NEAR(offset.z, 10.0f, 0.001f);
    }
}

TEST_F(LocalProjectionProvider, WithoutARootItIsNotReadyButStillPlacesAtTheTopOfTheScene) {
    auto* root = Engine::GameObject::Create("Root");
    LocalProjectionAnchorProvider provider(root->transform(), Origin);
    // The root is destroyed after the provider received its transform, so this covers a root lost
    // during use and not one that was null from the start.
    Engine::Object::DestroyImmediate(root);
    EXPECT_FALSE(provider.IsReady());

    Engine::Transform* anchor = provider.CreateAnchor(Offset(Origin, 10.0), "Anchor_loose");
    ASSERT_NE(anchor, nullptr);
    // Unlike the geospatial provider, this one still returns an anchor when it is not ready, so
    // callers cannot take a non-null result as a sign of readiness. The anchor has no parent, and
    // its local position is therefore also its world position.
    EXPECT_EQ(anchor->gameObject()->parent(), nullptr);
    EXPECT_NEAR(anchor->localPosition.z, 10.0f, 0.001f);
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
