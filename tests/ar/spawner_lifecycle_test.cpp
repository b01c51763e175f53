/*
 * Checks how the spawner starts, stops and prepares itself: finding its managers and content root
 * at creation, starting on request or with the first frame, and removing its content when stopped
 * or disabled. A start asks for the location permission if needed, reads the selected route and
 * begins monitoring, whose ticks place the content. Tests that need a second fresh scene reset the
 * runtime and call SetUp again, which replaces the managers and the log held by the fixture. The
 * spawner must then be added anew.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Engine::Device::LocationService;
using Engine::Device::Permissions;

class SpawnerLifecycle : public SpawnerScene {};

TEST_F(SpawnerLifecycle, AtCreationFindsTheManagersAndItsContentRoot) {
    AddSpawner();
    // AddSpawner set neither manager, so both were looked up in the scene.
    EXPECT_EQ(spawner->anchorManager.Get(), anchors);
    EXPECT_EQ(spawner->earthManager.Get(), earth);
    ASSERT_TRUE(spawner->spawnedContentRoot);
    EXPECT_EQ(spawner->spawnedContentRoot->gameObject()->name, "SpawnedContentRoot");
    EXPECT_EQ(spawner->spawnedContentRoot->gameObject()->parent(), spawner->gameObject());

    // An existing child of that name is taken, and managers the scene set are kept.
    auto* otherEarth = Engine::GameObject::Create("Other earth")->AddComponent<Engine::XR::AREarthManager>();
    auto* object = Engine::GameObject::Create("Second spawner");
    // The object stays inactive until its child and its earth manager are in place, because the
    // spawner does its look-ups on activation.
    object->SetActive(false);
    Engine::GameObject* existing = Engine::GameObject::Create("SpawnedContentRoot", object);
    auto* second = object->AddComponent<GeospatialRouteSpawner>();
    second->earthManager = otherEarth;
    object->SetActive(true);
    EXPECT_EQ(second->spawnedContentRoot.Get(), existing->transform());
    // Still one child: the existing root was reused and no second one was made beside it.
    EXPECT_EQ(object->childCount(), 1u);
    EXPECT_EQ(second->earthManager.Get(), otherEarth);
    EXPECT_EQ(second->anchorManager.Get(), anchors);
}

TEST_F(SpawnerLifecycle, ShowsNothingUntilAskedUnlessSpawnOnStart) {
    StandAt(Origin);
    AddSpawner();
    // Long enough for two refresh intervals, so the idle values below are not just those of a
    // first frame.
    Run(5.0);
    EXPECT_FALSE(spawner->IsMonitoring());
    EXPECT_EQ(spawner->LastSpawnedCount(), 0);
    EXPECT_EQ(spawner->LastAnchorMode(), "none");
    EXPECT_EQ(spawner->LastNearestPointDistanceMeters(), GeospatialRouteSpawner::UnknownDistance);

    // Ends the first scene, its spawner included, so that the case with spawnOnStart begins
    // without any state from it.
    Engine::Runtime::Reset();
    SetUp();
    StandAt(Origin);
    Routes::RouteSelectionState::SetSelectedRoute("ar-air");
    AddSpawner([](auto& s) { s.spawnOnStart = true; });
    EXPECT_FALSE(spawner->IsMonitoring());  // starts with the first frame
    Frame();
    EXPECT_TRUE(spawner->IsMonitoring());
    EXPECT_TRUE(IsShown("kite"));
}

TEST_F(SpawnerLifecycle, SelectedRouteIdNamingNoRouteMonitorsTheFirstRoute) {
    StandAt(Origin);
    AddSpawner();
    spawner->SpawnSelectedRoute();  // nothing selected: the default id, which the fixtures do not hold
    EXPECT_TRUE(spawner->IsMonitoring());
    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));  // ar-walk comes first
}

TEST_F(SpawnerLifecycle, AskingAgainForTheMonitoredRouteChangesNothing) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-models");
    ASSERT_TRUE(RunUntil([] { return IsShown("hall"); }, 2.0));
    // The filter serves as a witness: a restart would clear it. The content pointer below does the
    // same for a rebuild, which would make a new object.
    spawner->SetModelVisibilityFilter("m-glass");
    Engine::GameObject* content = FindObject("Content_hall");
    log->Clear();

    spawner->SpawnSelectedRoute();
    // Covers at least two more ticks, which must leave the placed content alone as well.
    Run(5.0);
    EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), "m-glass");
    EXPECT_EQ(FindObject("Content_hall"), content);
    EXPECT_FALSE(log->Contains("Despawned"));
}

TEST_F(SpawnerLifecycle, EmptyRouteIsAnErrorAndLeavesTheSpawnerStopped) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    // Makes sure there is content to lose before the empty route is asked for.
    ASSERT_TRUE(IsShown("kite"));

    Show("ar-empty");
    EXPECT_TRUE(log->Has(Engine::LogType::Error, "[Pexor] Route is empty. Check JSON or selected route id."));
    EXPECT_FALSE(spawner->IsMonitoring());
    Frame();
    EXPECT_FALSE(IsShown("kite"));  // cleared by the restart
}

TEST_F(SpawnerLifecycle, StopRouteAndDisablingRemoveAllContent) {
    for (const bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "StopRoute");
        // Each way of stopping gets its own scene, so the second pass cannot profit from what the
        // first one cleared.
        Engine::Runtime::Reset();
        SetUp();
        StandAt(Origin);
        AddSpawner();
        Show("ar-air");
        Engine::GameObject* content = FindObject("Content_kite");
        ASSERT_NE(content, nullptr);

        if (disable)
            spawner->SetEnabled(false);
        else
            spawner->StopRoute();
        EXPECT_FALSE(spawner->IsMonitoring());
        EXPECT_EQ(spawner->LastSpawnedCount(), 0);
        EXPECT_EQ(spawner->LastSpawnedModelCount(), 0);
        EXPECT_EQ(spawner->LastAnchorMode(), "none");
        EXPECT_FALSE(content->activeSelf());  // hidden at once; destroyed at the end of the frame
        EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Despawned point 'kite' outside its visibility geofence."));
        // The raw pointer dangles once the frame has destroyed the object. The reference, taken
        // while it still lives, turns false instead and can be tested.
        Engine::Ref<Engine::GameObject> gone(content);
        Frame();
        EXPECT_FALSE(gone);
        // Several intervals pass, to show that no tick left over from the monitoring brings the
        // content back.
        Run(5.0);
        EXPECT_FALSE(IsShown("kite"));
    }
}

TEST_F(SpawnerLifecycle, AsksOnceForFineLocationAndStartsTheLocationService) {
    // SetUp grants the permission, so it has to be withdrawn before the spawner starts.
    phone().SetPermissionGranted(Permissions::FineLocation, false);
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Requesting Fine Location permission."));
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 1);
    EXPECT_FALSE(IsShown("kite"));  // the first tick comes after half a second
    // Three frames of 0.125 s end just short of the half second and the fourth completes it, which
    // pins the delay to the exact frame.
    Run(0.375);
    EXPECT_EQ(LocationService::Status(), Engine::Device::LocationServiceStatus::Stopped);
    Run(0.125);
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Starting location service."));
    EXPECT_EQ(LocationService::DesiredAccuracyInMeters(), 10.0f);
    EXPECT_EQ(LocationService::UpdateDistanceInMeters(), 10.0f);
    EXPECT_TRUE(IsShown("kite"));
    // Later ticks must not ask for the permission again.
    Run(10.0);
    EXPECT_EQ(Permissions::RequestCount(Permissions::FineLocation), 1);

    // A service that already runs is left alone.
    log->Clear();
    // Another route restarts the monitoring with the service already running; the start count
    // stays at 1.
    Show("ar-walk");
    EXPECT_FALSE(log->Contains("Starting location service"));
    EXPECT_EQ(LocationService::StartCount(), 1);
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
