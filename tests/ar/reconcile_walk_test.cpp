#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/device/location_service.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "engine/sim/track.h"
#include "engine/ui/screen.h"
#include "engine/xr/camera.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

constexpr double Degrees = 3.14159265358979323846 / 180.0;

class ReconcileWalk : public SpawnerScene {
protected:
    // The spawner's own announcements of placing and removing points, in order.
    std::vector<std::string> Announcements() const {
        std::vector<std::string> lines;
        for (const auto& line : log->Lines())
            if (line.find("Spawned") != std::string::npos || line.find("Despawned") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(ReconcileWalk, WalkingAlongTheRouteShowsEachPointOnlyNearIt) {
    // From the gate to the tower, 100 m north, at about 1.4 m/s after a pause.
    const Data::GeoPoint tower = Offset(Origin, 100.0);
    phone().SetTrack(Engine::Sim::Track({{0.0, {Origin.latitude, Origin.longitude, Origin.altitude}},
                                         {4.0, {Origin.latitude, Origin.longitude, Origin.altitude}},
                                         {75.0, {tower.latitude, tower.longitude, tower.altitude}}}));
    AddSpawner();
    Show("ar-walk");

    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));
    ASSERT_TRUE(RunUntil([] { return !IsShown("gate"); }, 30.0));
    const double leftGateAt = Engine::Time::realtimeSinceStartup();
    EXPECT_NEAR(leftGateAt, 4.0 + 20.0 / (100.0 / 71.0), 3.0);  // left its 20 m geofence
    EXPECT_EQ(spawner->LastSpawnedCount(), 0);
    ASSERT_TRUE(RunUntil([] { return IsShown("tower"); }, 60.0));
    Run(15.0);  // to the end of the walk

    EXPECT_TRUE(IsShown("tower"));
    EXPECT_FALSE(IsShown("gate"));
    EXPECT_FALSE(IsShown("closed"));
    EXPECT_NEAR(spawner->LastNearestPointDistanceMeters(), 0.0f, 0.01f);
    const std::vector<std::string> announced = Announcements();
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_EQ(announced[0], "[Pexor] Spawned point 'Gate' at 0.0m from its footprint using terrain anchor.");
    EXPECT_EQ(announced[1], "[Pexor] Despawned point 'gate' outside its visibility geofence.");
    EXPECT_EQ(announced[2].rfind("[Pexor] Spawned point 'Tower' at ", 0), 0u);
}

TEST_F(ReconcileWalk, StepIntoAnotherPointsRadiusSwapsTheContentWithinOneTick) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));
    Run(2.0);  // the tick after the terrain wait, at 3 s
    log->Clear();

    StandNorthOfOrigin(95.0);
    Run(2.0);  // the tick at 5 s
    EXPECT_FALSE(IsShown("gate"));
    ASSERT_TRUE(RunUntil([] { return IsShown("tower"); }, 1.5));  // within the same tick
    EXPECT_EQ(Announcements(),
              (std::vector<std::string>{"[Pexor] Despawned point 'gate' outside its visibility geofence.",
                                        "[Pexor] Spawned point 'Tower' at 5.0m from its footprint using terrain anchor."}));
}

TEST_F(ReconcileWalk, ShownPointWhoseAnchorVanishedIsPlacedAgain) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    ASSERT_TRUE(IsShown("kite"));
    Engine::Object::Destroy(FindObject("Anchor_kite"));  // removed by the AR framework
    Frame();
    ASSERT_FALSE(IsShown("kite"));

    Run(2.0);
    EXPECT_TRUE(IsShown("kite"));
    EXPECT_EQ(CountLines("[Pexor] Despawned point 'kite' outside its visibility geofence."), 1);
    EXPECT_EQ(CountLines("[Pexor] Spawned point 'Kite' at 0.0m from its footprint using geospatial anchor."), 2);
}

TEST_F(ReconcileWalk, WithoutEarthTrackingAWalkTowardsAPointShowsItsMonumentWhereItStands) {
    // The statue stands 60 m north and 4 m east of the origin and, like the
    // catalogue's points, has no altitude. The walker comes from 10 m north,
    // looking north, and stops 14 m short of it before the fallback's tick.
    // The location service is started to report every fix (the spawner's own
    // start waits for 10 m of movement), so the fix is where the walker stopped.
    phone().SetEarthTrackingAvailable(false);
    Engine::Device::LocationService::Start(10.0f, 0.0f);
    const Data::GeoPoint start = Offset(Origin, 10.0), stop = Offset(Origin, 46.0);
    phone().SetTrack(Engine::Sim::Track({{0.0, {start.latitude, start.longitude, start.altitude}},
                                         {26.0, {stop.latitude, stop.longitude, stop.altitude}}}));
    auto* camera = Engine::GameObject::Create("AR Camera")->AddComponent<Engine::Camera>();
    camera->tag = Engine::Camera::MainCameraTag;
    const Engine::UI::Color32 green(0, 255, 0, 255);
    auto material = std::make_shared<Engine::Render::Material>(
        Engine::Render::Shader::Find(Engine::Render::RenderPipeline::UnlitShader));
    material->SetColor(Engine::UI::Color(0, 1, 0, 1));
    AddSpawner([&](auto& s) { s.placeholderMaterial = material; });
    Show("ar-ground");

    ASSERT_TRUE(RunUntil([] { return IsShown("statue"); }, 40.0));
    EXPECT_EQ(spawner->LastAnchorMode(), "local-projection");
    // On the ground below the camera (1.45 m), 14 m ahead and 4 m to the right.
    const Engine::Vector3 fromCamera =
        FindObject("Anchor_statue")->transform()->position() - camera->transform()->position();
    EXPECT_NEAR(std::hypot(fromCamera.x, fromCamera.z), std::hypot(4.0, 14.0), 0.5);
    EXPECT_NEAR(std::atan2(fromCamera.x, fromCamera.z) / Degrees, std::atan2(4.0, 14.0) / Degrees, 1.0);
    EXPECT_NEAR(fromCamera.y, -1.45f, 0.01f);

    // In the frame: a 400 x 400 view 60 degrees high puts a place 4 m right
    // and 14 m ahead in column 200 + 200 (4 / 14) / tan 30, about 299.
    Engine::UI::Screen::SetResolution(400, 400);
    Engine::Render::FrameRenderer frames(nullptr);
    const Engine::Render::Image frame = frames.Render();
    long columns = 0;
    int seen = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.GetPixel(x, y) == green) {
                columns += x;
                ++seen;
            }
    ASSERT_GT(seen, 100);
    EXPECT_NEAR(static_cast<double>(columns) / seen, 200 + 200 * (4.0 / 14.0) / std::tan(30 * Degrees), 8.0);
}

class ReconcileExclusive : public ReconcileWalk {};

TEST_F(ReconcileExclusive, ShowsTheSelectedPointThroughItsOwnStepWithoutHoldingUpTheTicks) {
    StandAt(Origin);
    AddSpawner();
    anchors->terrainResolveDelaySeconds = 5.0;
    Show("ar-exclusive");
    EXPECT_TRUE(spawner->IsSpawning());

    // Ticks go on while the anchor resolves: the distance follows the walker.
    StandNorthOfOrigin(3.0);
    Run(2.0);
    EXPECT_NEAR(spawner->LastNearestPointDistanceMeters(), 3.0f, 0.01f);
    EXPECT_TRUE(spawner->IsSpawning());
    EXPECT_FALSE(IsShown("ex-a"));

    ASSERT_TRUE(RunUntil([] { return IsShown("ex-a"); }, 5.0));
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_EQ(spawner->LastAnchorMode(), "terrain");
    EXPECT_EQ(CountLines("[Pexor] Spawned exclusive AR point 'ex-a' using terrain anchor."), 1);

    // Ticks at which the shown point is still the choice change nothing.
    Engine::GameObject* anchor = FindObject("Anchor_ex-a");
    log->Clear();
    Run(6.0);
    EXPECT_EQ(FindObject("Anchor_ex-a"), anchor);
    EXPECT_TRUE(log->Lines().empty());
    EXPECT_EQ(anchors->PendingTerrainRequestCount(), 0);
}

TEST_F(ReconcileExclusive, MovingTheChoiceReplacesTheShownPoint) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-exclusive");
    ASSERT_TRUE(RunUntil([] { return IsShown("ex-a"); }, 3.0));
    log->Clear();

    StandNorthOfOrigin(15.0);  // b is 10 m nearer: more than the 8 m hysteresis
    ASSERT_TRUE(RunUntil([] { return IsShown("ex-b"); }, 5.0));
    EXPECT_FALSE(IsShown("ex-a"));
    EXPECT_EQ(Announcements(),
              (std::vector<std::string>{"[Pexor] Despawned point 'ex-a' outside its visibility geofence.",
                                        "[Pexor] Spawned exclusive AR point 'ex-b' using terrain anchor."}));
}

TEST_F(ReconcileExclusive, ResolvedAnchorIsDroppedWhenTheChoiceMovedMeanwhile) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-exclusive");
    Frame();  // the step asks for a's terrain anchor, answered at 1.125 s

    // Before the next tick notices, the walker is where b is the choice.
    Run(0.5);
    StandNorthOfOrigin(18.0);
    ASSERT_TRUE(RunUntil([&] { return anchors->PendingTerrainRequestCount() == 0; }, 2.0));
    Frame();
    EXPECT_FALSE(IsShown("ex-a"));
    EXPECT_EQ(FindObject("Anchor_ex-a"), nullptr);
    EXPECT_FALSE(spawner->IsSpawning());

    ASSERT_TRUE(RunUntil([] { return IsShown("ex-b"); }, 5.0));
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
