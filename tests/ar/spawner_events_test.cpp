/*
 * Checks how the spawner reacts to the two app-wide states it listens to, the language and the
 * selected route. While it monitors, a change clears the content and starts the route again; while
 * it is stopped, a change shows nothing, and a new language takes effect at the next start. The
 * handlers run inside the setter calls, so several results are checked before any frame has
 * passed. New content on a terrain anchor takes frames to resolve and is waited for.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Data::PexorLanguageState;

class SpawnerEvents : public SpawnerScene {};

TEST_F(SpawnerEvents, LanguageSwitchWhileMonitoringRebuildsTheContentInTheNewLanguage) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-walk");
    ASSERT_TRUE(RunUntil([] { return FindObject("01_01_Gate") != nullptr; }, 2.0));
    spawner->SetModelVisibilityFilter("gate");
    // Drops the lines of the first spawn, so that the ones checked below come from the language
    // switch.
    log->Clear();

    PexorLanguageState::SetLanguage("tt-RU");
    // No frame has run since the switch: the restart has already dropped the filter and the
    // content, and the new content is still to come.
    EXPECT_TRUE(spawner->IsMonitoring());
    EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), "");
    EXPECT_EQ(spawner->LastSpawnedCount(), 0);
    EXPECT_TRUE(log->Has(Engine::LogType::Info, "[Pexor] Despawned point 'gate' outside its visibility geofence."));

    ASSERT_TRUE(RunUntil([] { return FindObject("01_01_Капка") != nullptr; }, 2.0));
    EXPECT_EQ(FindObject("01_01_Gate"), nullptr);
    EXPECT_TRUE(log->Has(Engine::LogType::Info,
                         "[Pexor] Spawned point 'Капка' at 0.0m from its footprint using terrain anchor."));
}

TEST_F(SpawnerEvents, LanguageSwitchWhileStoppedOnlyDropsTheCatalogueCache) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    // This route's content is placed inside Show itself, so it can be checked without running a
    // frame.
    ASSERT_NE(FindObject("01_01_Kite"), nullptr);
    spawner->StopRoute();
    log->Clear();

    PexorLanguageState::SetLanguage("tt-RU");
    // Longer than two refresh intervals, so a restarted monitoring would have ticked and left
    // lines in the log.
    Run(5.0);
    EXPECT_FALSE(spawner->IsMonitoring());
    EXPECT_TRUE(log->Lines().empty());

    // The next start reads the catalogue again, in Tatar.
    Show("ar-walk");
    ASSERT_TRUE(RunUntil([] { return FindObject("01_01_Капка") != nullptr; }, 2.0));
}

TEST_F(SpawnerEvents, SelectedRouteChangeRestartsMonitoringOnlyWhileMonitoring) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    ASSERT_TRUE(IsShown("kite"));

    Routes::RouteSelectionState::SetSelectedRoute("ar-walk");
    EXPECT_TRUE(spawner->IsMonitoring());
    // True without a frame in between, because FindObject passes over objects that are already
    // marked for destruction.
    EXPECT_FALSE(IsShown("kite"));
    ASSERT_TRUE(RunUntil([] { return IsShown("gate"); }, 2.0));

    spawner->StopRoute();
    Routes::RouteSelectionState::SetSelectedRoute("ar-air");
    Run(5.0);
    EXPECT_FALSE(spawner->IsMonitoring());
    EXPECT_FALSE(IsShown("kite"));
    EXPECT_FALSE(IsShown("gate"));
}

TEST_F(SpawnerEvents, NoHandlerRunsAfterTheSpawnerIsDestroyed) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-air");
    Engine::Object::Destroy(spawner->gameObject());
    // Destruction completes with the frame. The log is cleared after it, so that lines of the
    // tear-down do not count, and the spawner member must not be used from here on.
    Frame();
    log->Clear();

    Routes::RouteSelectionState::SetSelectedRoute("ar-walk");
    PexorLanguageState::SetLanguage("tt-RU");
    Run(3.0);
    EXPECT_FALSE(IsShown("gate"));
    EXPECT_TRUE(log->Lines().empty());
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
