/*
 * Checks the timed side of the spawner: how often it ticks, and what a tick does while earth
 * tracking is missing, lost or back. Ticks without tracking add up to a time-out, after which
 * content is placed by local projection from the location fix, unless the route needs earth
 * anchors. A tick with tracking resets that count and places content through the earth again. The
 * tests run exact times in frames of 0.125 s, often stopping one frame before the expected tick
 * and then stepping over it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/device/location_service.h"
#include "engine/xr/ar_geospatial_anchor.h"
#include "src/catalog/geo_projection.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Engine::Device::LocationService;

class SpawnerMonitoring : public SpawnerScene {
protected:
    // Every tick on this route logs this line once and never waits.
    static constexpr const char* TickLine = "[Pexor] Terrain anchor is required but unavailable for point 'needs'.";

    // Being shown does not tell how the content was placed, so the anchor mode is checked along
    // with it.
    bool ShownByLocalProjection(const std::string& pointId) const {
        return IsShown(pointId) && spawner->LastAnchorMode() == "local-projection";
    }
};

TEST_F(SpawnerMonitoring, TicksEveryIntervalOfRealTimeAndNeverFasterThanAQuarterSecond) {
    struct Case {
        const char* name;
        float interval;
        float timeScale;
        double runSeconds;
        int ticks;
    };
    // The first tick falls at 0 s, inside the call. In 3.875 s one more follows at 2 s, which
    // makes 2; in 4.0 s the tick at 4 s is added, which makes 3. With the lower bound of 0.25 s,
    // one second holds ticks at 0, 0.25, 0.5, 0.75 and 1: five.
    const std::vector<Case> cases = {
        {"default 2 s", 2.0f, 1.0f, 3.875, 2},
        {"default 2 s, just at the second interval", 2.0f, 1.0f, 4.0, 3},
        {"game clock paused", 2.0f, 0.0f, 4.0, 3},
        {"0 counts as 0.25 s", 0.0f, 1.0f, 1.0, 5},
        {"0.1 counts as 0.25 s", 0.1f, 1.0f, 1.0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        SetUp();
        StandAt(Origin);
        AddSpawner([&](auto& s) { s.proximityRefreshIntervalSeconds = c.interval; });
        // Scale 0 stops game time but not the ticks, so they must be timed by the real clock.
        Engine::Time::SetTimeScale(c.timeScale);
        Show("ar-required");
        EXPECT_EQ(CountLines(TickLine), 1);  // the first tick runs inside the call
        Run(c.runSeconds);
        EXPECT_EQ(CountLines(TickLine), c.ticks);
        Engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(SpawnerMonitoring, WithoutEarthTrackingFallsBackToLocalProjectionAfterTheTimeOutCountedInTicks) {
    struct Case {
        const char* name;
        float interval;
        float timeout;
        double firstLocalTick;  // seconds after the first tick
    };
    // Each tick without tracking adds one interval, the first one included. With 2 s ticks the
    // count reaches 30 at the 15th tick, 28 s after the first. With 0.25 s ticks it reaches 2 at
    // the 8th, after 1.75 s.
    const std::vector<Case> cases = {
        {"defaults: the 15th tick", 2.0f, 30.0f, 28.0},
        {"0.25 s ticks add 0.25 s each", 0.0f, 2.0f, 1.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        SetUp();
        phone().SetEarthTrackingAvailable(false);
        StandAt(Origin);
        AddSpawner([&](auto& s) {
            s.proximityRefreshIntervalSeconds = c.interval;
            s.earthReadyTimeoutSeconds = c.timeout;
        });
        Show("ar-walk");
        // Stops one frame early: nothing may be shown yet, and the single frame after the checks
        // must bring the content.
        Run(c.firstLocalTick - FrameSeconds);
        EXPECT_FALSE(IsShown("gate"));
        EXPECT_EQ(spawner->LastAnchorMode(), "none");
        Frame();
        ASSERT_TRUE(ShownByLocalProjection("gate"));

        // Placed under the content root (no camera here: from its origin) by
        // its offset from the location fix, on the ground 1.45 m below the fix.
        Engine::GameObject* anchor = FindObject("Anchor_gate");
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->parent(), spawner->spawnedContentRoot->gameObject());
        // Content placed through the earth carries this component on its anchor; a local placement
        // must not.
        EXPECT_EQ(anchor->GetComponent<Engine::XR::ARGeospatialAnchor>(), nullptr);
        // The expected place is worked out from the fix the service reports, not from Origin. With
        // the same input and the same projection, x and z can be compared exactly.
        const auto fix = LocationService::LastData();
        const Engine::Vector3 expected = Geo::GeoProjection::ToLocalPosition(
            Origin, Data::GeoPoint{fix.latitude, fix.longitude, fix.altitude});
        EXPECT_EQ(anchor->transform()->localPosition.x, expected.x);
        EXPECT_EQ(anchor->transform()->localPosition.z, expected.z);
        EXPECT_NEAR(anchor->transform()->localPosition.y, -1.45f, 1e-5f);
        EXPECT_FALSE(log->Contains("Spawned point"));  // local placements are not announced
    }
}

TEST_F(SpawnerMonitoring, AnyTickWithTrackingStartsTheCountAgain) {
    phone().SetEarthTrackingAvailable(false);
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    // The ticks at 0, 2, ... 20 s have counted 22 s by now.
    Run(21.0);  // eleven ticks without tracking

    // One tick with tracking, far from every point so that nothing is placed.
    phone().SetEarthTrackingAvailable(true);
    StandNorthOfOrigin(500.0);
    // Contains the tick at 22 s. Had it not reset the count, the four ticks at 24 to 30 s would
    // complete the time-out, long before the 52 s expected below.
    Run(2.0);
    phone().SetEarthTrackingAvailable(false);
    StandAt(Origin);

    Run(52.0 - 23.0 - FrameSeconds);  // ticks at 24, 26, ... 50: fourteen
    EXPECT_FALSE(IsShown("gate"));
    Frame();
    EXPECT_TRUE(ShownByLocalProjection("gate"));
}

TEST_F(SpawnerMonitoring, LocalProjectionWaitsForARunningLocationService) {
    phone().SetEarthTrackingAvailable(false);
    phone().SetGpsFixAvailable(false);  // the service stays initialising
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    // The time-out was reached at the 28 s tick, but without a running service there is no fix to
    // project from.
    Run(29.0);
    EXPECT_NE(LocationService::Status(), Engine::Device::LocationServiceStatus::Running);
    EXPECT_FALSE(IsShown("gate"));

    phone().SetGpsFixAvailable(true);
    // The reached time-out is not lost while waiting: the very next tick places the content, with
    // no new count of 30 s.
    Run(1.0);  // the tick at 30 s
    EXPECT_TRUE(ShownByLocalProjection("gate"));
}

TEST_F(SpawnerMonitoring, ReturningTrackingReplacesLocalContentThroughTheEarth) {
    phone().SetEarthTrackingAvailable(false);
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    Run(28.0);
    ASSERT_TRUE(ShownByLocalProjection("gate"));
    // The new anchor will have the same name, so the old one is followed by reference to tell the
    // two apart.
    Engine::Ref<Engine::GameObject> localAnchor(FindObject("Anchor_gate"));
    log->Clear();

    phone().SetEarthTrackingAvailable(true);
    Run(2.0);  // the tick at 30 s clears and asks the terrain
    // The local content goes first, and the terrain anchor resolves some frames later. In between,
    // the point is not shown at all.
    EXPECT_FALSE(localAnchor);
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Despawned point 'gate' outside its visibility geofence."));
    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));
    EXPECT_EQ(spawner->LastAnchorMode(), "terrain");
    EXPECT_NE(FindObject("Anchor_gate")->GetComponent<Engine::XR::ARGeospatialAnchor>(), nullptr);
}

TEST_F(SpawnerMonitoring, RouteThatNeedsEarthAnchorsRemovesItsContentWhileTrackingIsMissing) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-strict");
    ASSERT_TRUE(RunUntil([] { return IsShown("keep"); }, 2.0));
    EXPECT_EQ(spawner->LastAnchorMode(), "terrain");

    // Lose tracking and walk to the route's other point, which needs no earth anchor.
    phone().SetEarthTrackingAvailable(false);
    // Takes the user to the point that could be placed without the earth, so its absence later is
    // due to the route and not to the distance.
    StandNorthOfOrigin(100.0);
    Run(2.0);  // the next tick
    EXPECT_FALSE(IsShown("keep"));
    EXPECT_EQ(spawner->LastSpawnedCount(), 0);
    EXPECT_EQ(spawner->LastAnchorMode(), "none");
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Despawned point 'keep' outside its visibility geofence."));

    Run(60.0);  // far beyond the fallback time-out
    // One point that needs an earth anchor rules out local projection for the whole route, even
    // for points without that need.
    EXPECT_FALSE(IsShown("plain"));
    EXPECT_EQ(spawner->LastSpawnedCount(), 0);
    EXPECT_TRUE(spawner->IsMonitoring());
}

TEST_F(SpawnerMonitoring, LosingTrackingCancelsAPendingExclusiveTerrainAnchor) {
    StandAt(Origin);
    AddSpawner();
    // Keeps the request open far beyond the next tick, so that it can only end by being cancelled.
    anchors->terrainResolveDelaySeconds = 10.0;
    Show("ar-exclusive-strict");
    Frame();
    ASSERT_EQ(anchors->PendingTerrainRequestCount(), 1);
    EXPECT_TRUE(spawner->IsSpawning());

    phone().SetEarthTrackingAvailable(false);
    // Reaches the 2 s tick, which finds tracking gone, cancels the request and ends the spawning
    // state.
    Run(2.0);
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
    EXPECT_FALSE(spawner->IsSpawning());
    phone().SetEarthTrackingAvailable(true);
    Run(1.0);
    EXPECT_FALSE(IsShown("sx"));
}

TEST_F(SpawnerMonitoring, WithoutClearBeforeRespawnARestartKeepsWhatIsStillSelected) {
    phone().SetEarthTrackingAvailable(false);
    StandAt(Origin);
    // Must be set before the start, since it decides whether the restart below clears the content
    // first.
    AddSpawner([](auto& s) { s.clearBeforeRespawn = false; });
    Show("ar-walk");
    Run(28.0);
    ASSERT_TRUE(ShownByLocalProjection("gate"));
    // Kept to compare identity later: the same pointer means the anchor was not built again.
    Engine::GameObject* anchor = FindObject("Anchor_gate");
    log->Clear();

    // A restart, and earth tracking back: the locally placed point stays as it is.
    Data::PexorLanguageState::SetLanguage("tt-RU");
    EXPECT_TRUE(spawner->IsMonitoring());
    phone().SetEarthTrackingAvailable(true);
    // Several ticks run with tracking back. The point is still selected and already has content,
    // so it is neither removed nor asked of the terrain, and its anchor mode stays local.
    Run(6.0);
    EXPECT_EQ(FindObject("Anchor_gate"), anchor);
    EXPECT_EQ(spawner->LastAnchorMode(), "local-projection");
    EXPECT_FALSE(log->Contains("Despawned"));
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
