/*
 * Checks the two ways to make a geospatial anchor: at once from coordinates, or later through a
 * promise for a point above the terrain. Each test builds a Scene, whose earth manager supplies
 * the world origin and tracking state that the anchor manager depends on, and steps the runtime by
 * hand to let pending requests advance. A terrain request leaves Pending by success, an error
 * outcome, cancellation or the loss of its manager, and only success leaves an anchor behind.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/xr/ar_anchor_manager.h"

using namespace Engine;
using namespace Engine::XR;

namespace {

// Tracking stays off until Track(true), so a test can look at the untracked case first. The origin
// sets the zero point of world space: a pose at altitude 61 lands at y = 1.
struct Scene {
    AREarthManager* earth = nullptr;
    ARAnchorManager* anchors = nullptr;
    Scene() {
        GameObject* session = GameObject::Create("AR Session");
        earth = session->AddComponent<AREarthManager>();
        anchors = session->AddComponent<ARAnchorManager>();
        GeospatialPose origin;
        origin.latitude = 55.7989;
        origin.longitude = 49.1056;
        origin.altitude = 60.0;
        earth->SetWorldOrigin(origin);
    }
    void Track(bool on) { earth->SetEarthTrackingState(on ? TrackingState::Tracking : TrackingState::None); }
};

// One step in seconds, far shorter than the 1.0 second resolve delay used below, so a single step
// cannot cover that delay.
constexpr double Frame = 1.0 / 30.0;

}  // namespace

TEST(ARAnchorManager, GeospatialAnchorOnlyWhileTrackingAtItsWorldPose) {
    Scene s;
    // The same arguments succeed once tracking is on, so tracking alone decides between null and
    // an anchor.
    EXPECT_EQ(s.anchors->AddAnchor(55.7990, 49.1056, 61.0, QuaternionIdentity), nullptr);

    s.Track(true);
    ARGeospatialAnchor* anchor = s.anchors->AddAnchor(55.7990, 49.1056, 61.0, QuaternionIdentity);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->gameObject()->name, "ARGeospatialAnchor");
    EXPECT_FALSE(anchor->onTerrain);
    const Vector3 p = anchor->transform()->position();
    // The longitude equals the origin's, so x is 0. Altitude gives 61 - 60 = 1, and 0.0001 degrees
    // of latitude is about 11.13 m north along z.
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_NEAR(p.y, 1.0f, 1e-3);
    EXPECT_NEAR(p.z, 11.13f, 0.01f);
    EXPECT_EQ(anchor->TrackingState(), TrackingState::Tracking);
}

TEST(ARAnchorManager, TerrainRequestWaitsForTheDelayAndTrackingThenAnchorsAboveTheTerrain) {
    Scene s;
    s.anchors->terrainResolveDelaySeconds = 1.0;
    s.anchors->terrainElevationMeters = 58.0;
    TerrainAnchorPromise promise = s.anchors->ResolveAnchorOnTerrainAsync(55.7990, 49.1056, 0.5, QuaternionIdentity);
    ASSERT_TRUE(promise.IsValid());

    // Two seconds outlast the one second delay, so only the lack of tracking can hold the request
    // back. The delay also runs down while untracked, since one short step after Track(true) is
    // enough to finish.
    Runtime::Run(2.0, 0.1);
    EXPECT_EQ(promise.State(), PromiseState::Pending) << "no tracking yet";
    s.Track(true);
    Runtime::Step(Frame);
    ASSERT_EQ(promise.State(), PromiseState::Done);
    EXPECT_EQ(promise.TerrainState(), TerrainAnchorState::Success);
    ASSERT_NE(promise.Anchor(), nullptr);
    EXPECT_TRUE(promise.Anchor()->onTerrain);
    // The altitude is the terrain elevation plus the requested height, 58.0 + 0.5 = 58.5. Against
    // the origin's 60 that puts the anchor at y = -1.5.
    EXPECT_NEAR(promise.Anchor()->geospatialPose.altitude, 58.5, 1e-9);
    EXPECT_NEAR(promise.Anchor()->transform()->position().y, -1.5f, 1e-3);

    Object::Destroy(promise.Anchor()->gameObject());
    Runtime::Step(Frame);
    EXPECT_EQ(promise.Anchor(), nullptr) << "a destroyed anchor reads as missing";
}

TEST(ARAnchorManager, TerrainRequestIsNeverAnsweredInTheFrameOfTheRequest) {
    Scene s;
    s.Track(true);
    // Even with no delay the answer waits for the next step, so a caller can rely on seeing
    // Pending right after the request.
    s.anchors->terrainResolveDelaySeconds = 0.0;
    TerrainAnchorPromise promise = s.anchors->ResolveAnchorOnTerrainAsync(55.7990, 49.1056, 0.0, QuaternionIdentity);
    EXPECT_EQ(promise.State(), PromiseState::Pending);
    Runtime::Step(Frame);
    EXPECT_EQ(promise.State(), PromiseState::Done);
}

TEST(ARAnchorManager, TerrainOutcomes) {
    struct Case {
        TerrainAnchorState outcome;
        bool cancel;
        PromiseState state;
        TerrainAnchorState result;
        bool anchored;
    };
    const Case cases[] = {
        {TerrainAnchorState::Success, false, PromiseState::Done, TerrainAnchorState::Success, true},
        {TerrainAnchorState::ErrorUnsupportedLocation, false, PromiseState::Done,
         TerrainAnchorState::ErrorUnsupportedLocation, false},
        {TerrainAnchorState::Success, true, PromiseState::Cancelled, TerrainAnchorState::TaskInProgress, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TerrainAnchorStateName(c.outcome));
        // Reset has to come before the Scene is built, as it clears the previous case's objects.
        // Otherwise the anchor from the first case would still be found by type and fail the next
        // one, which expects none.
        Runtime::Reset();
        Scene s;
        s.Track(true);
        s.anchors->terrainAnchorOutcome = c.outcome;
        TerrainAnchorPromise promise =
            s.anchors->ResolveAnchorOnTerrainAsync(55.7990, 49.1056, 0.0, QuaternionIdentity);
        // The cancelled case is set up to succeed, so it is the cancel that prevents the anchor.
        // Its terrain state stays at TaskInProgress because no result arrives.
        if (c.cancel) promise.Cancel();
        Runtime::Run(2.0, 0.1);
        EXPECT_EQ(promise.State(), c.state);
        EXPECT_EQ(promise.TerrainState(), c.result);
        EXPECT_EQ(promise.Anchor() != nullptr, c.anchored);
        EXPECT_EQ(Runtime::FindFirstObjectByType<ARGeospatialAnchor>() != nullptr, c.anchored)
            << "a cancelled or failed request leaves no anchor in the scene";
        promise.Cancel();
        EXPECT_EQ(promise.State(), c.state) << "cancelling a finished request changes nothing";
    }
}

TEST(ARAnchorManager, DestroyedManagerEndsItsPendingRequests) {
    Scene s;
    // Tracking is never turned on here, so the request cannot finish by itself; the Done state
    // comes from destroying the manager.
    TerrainAnchorPromise promise = s.anchors->ResolveAnchorOnTerrainAsync(55.7990, 49.1056, 0.0, QuaternionIdentity);
    Object::Destroy(s.anchors);
    Runtime::Step(Frame);
    EXPECT_EQ(promise.State(), PromiseState::Done);
    EXPECT_EQ(promise.TerrainState(), TerrainAnchorState::ErrorInternal);
    EXPECT_EQ(promise.Anchor(), nullptr);
    EXPECT_EQ(TerrainAnchorPromise().State(), PromiseState::Cancelled) << "an empty promise is no request";
}
