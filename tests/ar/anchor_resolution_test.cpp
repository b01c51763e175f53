/*
 * Checks how the spawner turns a catalogue point into an anchored object, and what remains when
 * that work fails or is stopped. A test places the visitor, adds the spawner, sets how the anchor
 * manager will answer, and then calls Show, which starts the first tick. Frames then run until the
 * request is answered, times out or is cancelled. The outcome is read from the scene's objects,
 * the last anchor mode, the pending request count and the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/xr/ar_geospatial_anchor.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Engine::XR::TerrainAnchorState;

class AnchorResolution : public SpawnerScene {
protected:
    // Relies on the name a placed point's anchor object bears, such as "Anchor_gate" for "gate".
    // Null means either that no such object exists or that it lacks the geospatial component.
    Engine::XR::ARGeospatialAnchor* EarthAnchorOf(const std::string& pointId) {
        Engine::GameObject* object = FindObject("Anchor_" + pointId);
        return object ? object->GetComponent<Engine::XR::ARGeospatialAnchor>() : nullptr;
    }
};

TEST_F(AnchorResolution, GroundPointGetsATerrainAnchorOnceTheEarthAnswers) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    EXPECT_TRUE(spawner->IsSpawning());  // the tick waits for the terrain
    // Show has already run a tick by now, so the request is pending before the test runs a frame
    // itself.
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 1);
    EXPECT_FALSE(IsShown("gate"));

    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_EQ(spawner->LastAnchorMode(), "terrain");
    EXPECT_EQ(spawner->LastSpawnedCount(), 1);
    Engine::XR::ARGeospatialAnchor* anchor = EarthAnchorOf("gate");
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->onTerrain);
    // The content is a child of the anchor's object, so it moves along whenever the anchor's pose
    // is corrected.
    EXPECT_EQ(FindObject("Content_gate")->parent(), anchor->gameObject());
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Spawned point 'Gate' at 0.0m from its footprint using terrain anchor."));
}

TEST_F(AnchorResolution, FailedOrLateTerrainAnchorFallsBackToAnAnchorAtCameraAltitude) {
    struct Case {
        const char* name;
        std::function<void(AnchorResolution&)> arrange;
        // Start of a one-second window: nothing may show up to here, and the content must show
        // within 1 s after it. For the 20 s time-out that means nothing at 19.8 s and content by
        // 20.8 s.
        double earliestSeconds;  // no anchor before this
        std::string warning;
        // Camera altitude less 1.45 m, plus any terrain offset: 62.0 - 1.45 = 60.55, or 61.05 with
        // an offset of 0.5. The last case expects the catalogue's 60.0 instead.
        double expectedAltitude;
    };
    // The phone is held 2 m above the ground at 60 m: the camera is at 62 m.
    const std::vector<Case> cases = {
        {"terrain refused",
         [](auto& t) { t.anchors->terrainAnchorOutcome = TerrainAnchorState::ErrorNotAuthorized; }, 0.5,
         "[Pexor] Terrain anchor failed for point 'gate' with state 'ErrorNotAuthorized'.", 62.0 - 1.45},
        {"terrain times out after 20 s", [](auto& t) { t.anchors->terrainResolveDelaySeconds = 1000.0; }, 19.8,
         "[Pexor] Terrain anchor timed out for point 'gate' after 20s.", 62.0 - 1.45},
        {"time-out below 1 s waits 1 s",
         [](auto& t) {
             // An answer after 1000 s outlasts the time-outs used here, so the time-out alone
             // decides the outcome.
             t.anchors->terrainResolveDelaySeconds = 1000.0;
             // Zero is raised to a floor of one second, so the point must still be missing at 0.8
             // s and the warning names 1s.
             t.spawner->terrainAnchorResolveTimeoutSeconds = 0.0f;
         },
         0.8, "[Pexor] Terrain anchor timed out for point 'gate' after 1s.", 62.0 - 1.45},
        {"the time-out runs on real time, not the paused game clock",
         [](auto& t) {
             t.anchors->terrainResolveDelaySeconds = 1000.0;
             t.spawner->terrainAnchorResolveTimeoutSeconds = 3.0f;
             // At scale 0 a wait counted in game time would not end, so content within 3.8 s
             // proves that real time is counted.
             Engine::Time::SetTimeScale(0.0f);
         },
         2.8, "[Pexor] Terrain anchor timed out for point 'gate' after 3s.", 62.0 - 1.45},
        {"with a terrain offset",
         [](auto& t) {
             t.anchors->terrainAnchorOutcome = TerrainAnchorState::ErrorInternal;
             t.spawner->terrainAnchorAltitudeOffsetMeters = 0.5f;
         },
         0.5, "[Pexor] Terrain anchor failed for point 'gate' with state 'ErrorInternal'.", 62.0 - 1.45 + 0.5},
        {"camera altitude off: the catalogue's altitude",
         [](auto& t) {
             t.anchors->terrainAnchorOutcome = TerrainAnchorState::ErrorUnsupportedLocation;
             t.spawner->fallbackToCameraAltitudeForGroundPoints = false;
         },
         0.5, "[Pexor] Terrain anchor failed for point 'gate' with state 'ErrorUnsupportedLocation'.", 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls SetUp once per test, not once per case, so the loop rebuilds
        // the scene itself. Otherwise objects and log lines of one case would satisfy the checks
        // of the next.
        Engine::Runtime::Reset();
        SetUp();
        phone().SetPhoneHeightMeters(2.0);
        StandAt(Origin);
        AddSpawner();
        // Must stand between AddSpawner and Show: the cases write to the spawner, and Show sends
        // the request that their settings are meant to affect.
        c.arrange(*this);
        Show("ar-walk");

        Run(c.earliestSeconds);
        EXPECT_FALSE(IsShown("gate"));
        ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 1.0));
        EXPECT_TRUE(log->Has(Engine::LogType::Warning, c.warning)) << log->Joined();
        // The mode reads the same in all the cases, even the last, whose altitude comes from the
        // catalogue. Only the altitude below tells them apart.
        EXPECT_EQ(spawner->LastAnchorMode(), "geospatial-camera-altitude");
        Engine::XR::ARGeospatialAnchor* anchor = EarthAnchorOf("gate");
        ASSERT_NE(anchor, nullptr);
        EXPECT_FALSE(anchor->onTerrain);
        EXPECT_NEAR(anchor->geospatialPose.altitude, c.expectedAltitude, 1e-4);
        EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);  // a timed-out request is cancelled
        Engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(AnchorResolution, PointNotOnTheGroundGetsAGeospatialAnchorAtItsOwnAltitudeAtOnce) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    EXPECT_TRUE(IsShown("kite"));  // no terrain wait: placed within the first tick
    EXPECT_EQ(spawner->LastAnchorMode(), "geospatial");
    // The tight tolerance shows that neither the camera's height nor an offset enters into this
    // altitude.
    EXPECT_NEAR(EarthAnchorOf("kite")->geospatialPose.altitude, 75.0, 1e-9);
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
    EXPECT_FALSE(log->Contains("Terrain anchor"));
}

TEST_F(AnchorResolution, RequiredTerrainAnchorIsNeverReplacedAndRetriedEveryTick) {
    struct Case {
        const char* name;
        std::string routeId;
        std::string pointId;
        std::string warning;
    };
    // The two cases fail at different places: the first is refused after asking for terrain, the
    // second has no terrain anchor to ask for. Both must end in the same "required anchor"
    // failure.
    const std::vector<Case> cases = {
        {"terrain refused", "ar-strict", "keep",
         "[Pexor] Terrain anchor failed for point 'keep' with state 'ErrorNotAuthorized'."},
        {"no terrain asked for a point off the ground", "ar-required", "needs",
         "[Pexor] Terrain anchor is required but unavailable for point 'needs'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        SetUp();
        StandAt(Origin);
        AddSpawner();
        anchors->terrainAnchorOutcome = TerrainAnchorState::ErrorNotAuthorized;
        Show(c.routeId);
        Run(10.0);

        const std::string failed = "[Pexor] Failed to create required anchor for point '" + c.pointId + "' (0.0m).";
        // Ten seconds hold several ticks, so three or more warnings show that the point is tried
        // again and not given up after one failure.
        EXPECT_GE(CountLines(c.warning), 3);
        // Equal counts mean that an attempt writes its cause and its failure together, with
        // neither logged alone.
        EXPECT_EQ(CountLines(failed), CountLines(c.warning));
        EXPECT_FALSE(IsShown(c.pointId));
        EXPECT_EQ(spawner->LastSpawnedCount(), 0);
        EXPECT_EQ(spawner->LastAnchorMode(), "none");
        EXPECT_EQ(FindObject("ARGeospatialAnchor"), nullptr);
    }
}

TEST_F(AnchorResolution, StoppingWhileTheTerrainIsPendingCancelsTheRequest) {
    StandAt(Origin);
    AddSpawner();
    // The answer is due at 3 s and the stop comes at 1 s, so the request is surely still open
    // then. The 10 s run afterwards passes the due time, when a late answer would show up.
    anchors->terrainResolveDelaySeconds = 3.0;
    Show("ar-walk");
    Run(1.0);
    ASSERT_EQ(anchors->PendingTerrainRequestCount(), 1);

    spawner->StopRoute();
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_FALSE(spawner->IsMonitoring());
    Run(10.0);
    EXPECT_FALSE(IsShown("gate"));
    EXPECT_EQ(FindObject("ARGeospatialAnchor"), nullptr);
    EXPECT_FALSE(log->Contains("Spawned point"));
    // A stop is neither a refusal nor a time-out, so it must leave no terrain warning in the log.
    EXPECT_FALSE(log->Contains("Terrain anchor"));
}

// Stops the spawner in the frame in which the anchor manager answers a
// terrain request, before the spawner's resolution has seen the answer.
class StopWhenTerrainAnswered : public Engine::Component {
public:
    Engine::XR::ARAnchorManager* anchors = nullptr;
    GeospatialRouteSpawner* spawner = nullptr;
    // Set only once a request is pending. The count is also zero before a request is made, so
    // arming earlier would stop the route too soon.
    bool armed = false;

protected:
    void Update() override {
        if (armed && anchors->PendingTerrainRequestCount() == 0) {
            // Disarming makes the stop happen once, and it is also the signal the test waits for.
            armed = false;
            spawner->StopRoute();
        }
    }
};

TEST_F(AnchorResolution, TerrainAnchorAnsweredButNotYetClaimedIsDestroyedOnStop) {
    StandAt(Origin);
    AddSpawner();
    auto* stopper = Engine::GameObject::Create("Stopper")->AddComponent<StopWhenTerrainAnswered>();
    stopper->anchors = anchors;
    stopper->spawner = spawner;
    Show("ar-walk");
    Frame();
    ASSERT_EQ(anchors->PendingTerrainRequestCount(), 1);
    stopper->armed = true;

    ASSERT_TRUE(RunUntil([&] { return !stopper->armed; }, 3.0));
    // An anchor object may be left under its first name or under the point's name, so both are
    // looked for.
    EXPECT_EQ(FindObject("ARGeospatialAnchor"), nullptr);
    EXPECT_EQ(FindObject("Anchor_gate"), nullptr);
    Run(3.0);
    EXPECT_FALSE(IsShown("gate"));
}

TEST_F(AnchorResolution, ExclusiveStepIsCancelledWhenTheVisitorWalksOutWhileItResolves) {
    StandAt(Origin);
    AddSpawner();
    // With a 5 s delay the answer can't arrive during the 2 s run below, so a pending count of
    // zero there can only come from a cancellation.
    anchors->terrainResolveDelaySeconds = 5.0;
    Show("ar-exclusive");
    Frame();
    EXPECT_TRUE(spawner->IsSpawning());
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 1);

    StandNorthOfOrigin(300.0);  // outside both geofences
    Run(2.0);                   // the next tick sees no selection
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
    EXPECT_FALSE(spawner->IsSpawning());

    StandAt(Origin);  // too late for the cancelled step; the next tick starts a new one
    // Long enough for the next tick and a fresh 5 s wait, since the new step starts its request
    // from the beginning.
    Run(10.0);
    EXPECT_TRUE(IsShown("ex-a"));
    EXPECT_FALSE(log->Contains("was cancelled"));
    // Exactly one line proves that the cancelled step did not place the point as well.
    EXPECT_EQ(CountLines("[Pexor] Spawned exclusive AR point 'ex-a' using terrain anchor."), 1);
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
