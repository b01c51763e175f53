/*
 * Checks that the spawner's model filter switches models on and off by id without placing them
 * again. Each test adds a spawner, shows a route, runs the game until the content stands, then
 * changes the filter and reads the active flags and the model count. A spawner has to be added
 * before ShowHall, which waits for placed content and keeps pointers to both models.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/ar/embedded_model_animation_player.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

class ContentFilter : public SpawnerScene {
protected:
    // Stays void because the ASSERT macros return without a value.
    void ShowHall() {
        StandAt(Origin);
        Show("ar-models");
        ASSERT_TRUE(RunUntil([] { return IsShown("hall"); }, 2.0));
        stone = FindObject("07_01_Stone");
        glass = FindObject("07_02_Glass");
        ASSERT_NE(stone, nullptr);
        ASSERT_NE(glass, nullptr);
    }

    Engine::GameObject* stone = nullptr;
    Engine::GameObject* glass = nullptr;
};

TEST_F(ContentFilter, FilterShowsOnlyTheModelWithThatId) {
    AddSpawner();
    ShowHall();
    struct Case {
        const char* name;
        std::optional<std::string_view> filter;
        std::string stored;
        bool stoneActive;
        bool glassActive;
    };
    // The cases share one spawner, so each starts from what the last one left. White space must
    // therefore bring back both models that "m-wood" hid. It is stored untrimmed, while nullopt is
    // stored as an empty string.
    const std::vector<Case> cases = {
        {"second model", "m-glass", "m-glass", false, true},
        {"first model", "m-stone", "m-stone", true, false},
        {"no such model", "m-wood", "m-wood", false, false},
        {"white space shows all", " ", " ", true, true},
        {"other letter case is another id", "M-GLASS", "M-GLASS", false, false},
        {"none shows all", std::nullopt, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->SetModelVisibilityFilter(c.filter);
        EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), c.stored);
        EXPECT_EQ(stone->activeSelf(), c.stoneActive);
        EXPECT_EQ(glass->activeSelf(), c.glassActive);
        // The count follows the filter although nothing is spawned anew: "m-glass" gives 0 + 1 =
        // 1.
        EXPECT_EQ(spawner->LastSpawnedModelCount(), int(c.stoneActive) + int(c.glassActive));
    }
}

TEST_F(ContentFilter, SettingTheSameFilterAgainChangesNothing) {
    AddSpawner();
    ShowHall();
    spawner->SetModelVisibilityFilter("m-glass");
    ASSERT_EQ(spawner->LastSpawnedModelCount(), 1);

    glass->SetActive(false);  // hidden behind the spawner's back
    spawner->SetModelVisibilityFilter("m-glass");
    // Applying the filter afresh would have switched the glass back on, so an equal filter must
    // return early.
    EXPECT_FALSE(glass->activeSelf());
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 1);  // not counted again

    // An empty filter differs from the stored "m-glass", so it is applied to both models.
    spawner->SetModelVisibilityFilter("");
    EXPECT_TRUE(glass->activeSelf());
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 2);
}

TEST_F(ContentFilter, ContentPlacedLaterGetsTheFilterInForce) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-models");  // the terrain anchor is still on its way
    spawner->SetModelVisibilityFilter("m-stone");
    ASSERT_TRUE(RunUntil([] { return IsShown("hall"); }, 2.0));
    EXPECT_TRUE(FindObject("07_01_Stone")->activeSelf());
    // The lookup has to find inactive objects too, since the hidden glass is dereferenced.
    EXPECT_FALSE(FindObject("07_02_Glass")->activeSelf());
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 1);
}

TEST_F(ContentFilter, RestartResetsTheFilterButKeptContentKeepsItsVisibility) {
    AddSpawner([](auto& s) { s.clearBeforeRespawn = false; });
    ShowHall();
    spawner->SetModelVisibilityFilter("m-glass");

    Data::PexorLanguageState::SetLanguage("tt-RU");  // restarts monitoring of the same route
    EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), "");
    Run(1.0);
    // The same pointer shows that the old object was kept, not rebuilt under the same name.
    EXPECT_EQ(FindObject("07_01_Stone"), stone);
    // The stored filter is empty by now, yet the stone stays hidden: the reset does not touch
    // content already placed.
    EXPECT_FALSE(stone->activeSelf());
    EXPECT_TRUE(glass->activeSelf());
}

TEST_F(ContentFilter, HidingAModelStopsItsAnimationAndShowingItStartsItAgain) {
    StandAt(Origin);
    AddSpawner();
    Show("ar-asset");
    ASSERT_TRUE(RunUntil([] { return IsShown("beacon"); }, 2.0));
    auto* player = FindObject("03_01_Beacon")->GetComponent<EmbeddedModelAnimationPlayer>();
    ASSERT_TRUE(player->IsPlaying());

    spawner->SetModelVisibilityFilter("other");
    // The pointer is still good here because filtering deactivates the model and does not destroy
    // it.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 0);
    spawner->SetModelVisibilityFilter("beacon");  // the point's own id names its one model
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 1);
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
