/*
 * Checks what the spawner builds for a route point: the object tree, names, offsets, sizes, labels
 * and the fallback for a model that cannot be loaded. The scene tests add a spawner, let
 * ShowContent bring up the first point, and inspect the children of the returned content root.
 * Placeholders are told from packaged models by their MonumentPulseAnimator. The ContentRules
 * tests need no scene, as they call the spawner's static functions directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "src/ar/embedded_model_animation_player.h"
#include "src/ar/monument_pulse_animator.h"
#include "tests/ar/name_label_checks.h"
#include "tests/ar/spawner_scene.h"

namespace Pexor::Features::AR::Testing {
namespace {

using Spawner = GeospatialRouteSpawner;

// Content on a frozen game clock, so placeholders stay where the spawner put them.
class ContentVisuals : public SpawnerScene {
protected:
    void SetUp() override {
        SpawnerScene::SetUp();
        // The scale is set after the base class has built its scene. It is global, so TearDown
        // puts it back to 1 for the tests that follow.
        Engine::Time::SetTimeScale(0.0f);
    }
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        SpawnerScene::TearDown();
    }

    // Shows the route's first point while standing on it and returns its content root.
    Engine::GameObject* ShowContent(const std::string& routeId, const std::string& pointId,
                                    double northMeters = 0.0) {
        StandNorthOfOrigin(northMeters);
        Show(routeId);
        // EXPECT is used because a function that returns a value cannot hold an ASSERT. Callers
        // check the returned root for null themselves. The joined log is printed on failure to
        // show how far the spawner got.
        EXPECT_TRUE(RunUntil([&] { return IsShown(pointId); }, 2.0)) << log->Joined();
        Frame();  // the new visuals start
        return FindObject("Content_" + pointId);
    }

    // Compares with a tolerance because the expected values are sums and products of floats, such
    // as 1.4 + 0.5, which need not equal 1.9 exactly.
    static void ExpectVector(const Engine::Vector3& got, const Engine::Vector3& expected) {
        EXPECT_NEAR(got.x, expected.x, 1e-5f);
        EXPECT_NEAR(got.y, expected.y, 1e-5f);
        EXPECT_NEAR(got.z, expected.z, 1e-5f);
    }
    static float YawOf(const Engine::Transform* t) { return Engine::EulerAngles(t->localRotation).y; }
};

TEST_F(ContentVisuals, PointWithoutAModelListIsOnePlaceholderBuiltFromItsOwnSettings) {
    AddSpawner();
    Engine::GameObject* root = ShowContent("ar-walk", "tower", 100.0);
    ASSERT_NE(root, nullptr);
    // The content hangs below the point's anchor, so it moves with the anchor.
    EXPECT_EQ(root->parent(), FindObject("Anchor_tower"));
    ASSERT_EQ(root->childCount(), 1u);

    Engine::GameObject* visual = root->GetChild(0);
    EXPECT_EQ(visual->name, "02_01_Tower");
    // Lifted 1.4 m plus its own 0.5 m, offset 1 m east and 2 m north, turned 90 degrees.
    ExpectVector(visual->GetComponent<MonumentPulseAnimator>()->StartLocalPosition(), {1.0f, 1.9f, 2.0f});
    EXPECT_NEAR(YawOf(visual->transform()), 90.0f, 1e-3f);
    ExpectVector(visual->transform()->localScale, {1.0f, 1.0f, 1.0f});  // 0.4 x 2.5
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 1);
    // This placeholder is the intended visual and not a fallback, so the warning for a missing
    // model must stay away.
    EXPECT_FALSE(log->Contains("was not found"));
}

TEST_F(ContentVisuals, EveryModelOfTheListGetsItsOwnVisualUnderOneRoot) {
    AddSpawner();
    Engine::GameObject* root = ShowContent("ar-models", "hall");
    ASSERT_NE(root, nullptr);
    // Children follow the order of the model list, which the indexes below and the numbers 01 and
    // 02 in the names rely on.
    ASSERT_EQ(root->childCount(), 2u);

    Engine::GameObject* stone = root->GetChild(0);
    EXPECT_EQ(stone->name, "07_01_Stone");
    // The height is the bare placeholder lift of 1.4 m, and the 2 m to the east is the stone's own
    // offset. The tower above had 0.5 m of its own on top of that.
    ExpectVector(stone->GetComponent<MonumentPulseAnimator>()->StartLocalPosition(), {2.0f, 1.4f, 0.0f});
    ExpectVector(stone->transform()->localScale, {2.5f, 2.5f, 2.5f});

    Engine::GameObject* glass = root->GetChild(1);
    EXPECT_EQ(glass->name, "07_02_Glass");
    ExpectVector(glass->transform()->localScale, {0.1f, 0.1f, 0.1f});  // 0.01 x 2.5 is raised to 0.1
    EXPECT_NEAR(YawOf(glass->transform()), 45.0f, 1e-3f);
    EXPECT_EQ(spawner->LastSpawnedModelCount(), 2);
    // Two models but one point: this counter counts placed points, the one above counts models.
    EXPECT_EQ(spawner->LastSpawnedCount(), 1);
}

TEST_F(ContentVisuals, PackagedModelKeepsItsOwnSizeAndPlaysItsClips) {
    AddSpawner();
    Engine::GameObject* root = ShowContent("ar-asset", "beacon");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1u);

    Engine::GameObject* model = root->GetChild(0);
    EXPECT_EQ(model->name, "03_01_Beacon");
    // Neither the point's scale 3 nor the multiplier apply, nor the placeholder lift.
    ExpectVector(model->transform()->localScale, {1.0f, 1.0f, 1.0f});
    // With the placeholder lift the height would be 1.4 + 0.5 = 1.9. A packaged model has no pulse
    // animator, so its position is read from the transform.
    ExpectVector(model->transform()->localPosition, {0.0f, 0.5f, 1.0f});
    EXPECT_EQ(model->GetComponent<MonumentPulseAnimator>(), nullptr);
    auto* player = model->GetComponent<EmbeddedModelAnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying());
    // The clips start although the time scale is 0, because playing is a state of the player and
    // needs no time to pass.
    EXPECT_EQ(player->PlayableClipCount(), 1);
    EXPECT_FALSE(log->Contains("was not found"));
}

TEST_F(ContentVisuals, MissingModelFallsBackToItsPlaceholderWithAWarning) {
    AddSpawner();
    Engine::GameObject* root = ShowContent("ar-missing", "lost");
    ASSERT_NE(root, nullptr);
    Engine::GameObject* visual = root->GetChild(0);
    // The fallback keeps the name the real model would have had, so lookups by name work either
    // way.
    EXPECT_EQ(visual->name, "12_01_Lost");
    EXPECT_NE(visual->GetComponent<MonumentPulseAnimator>(), nullptr);
    // This is the lower limit for placeholder sizes. With the multiplier of 2.5, any scale of its
    // own up to 0.04 ends here, as 0.04 x 2.5 = 0.1.
    ExpectVector(visual->transform()->localScale, {0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(log->Has(Engine::LogType::Warning,
                         "[Pexor] Model 'Models/none' was not found in Resources. Using placeholder."));
}

TEST_F(ContentVisuals, NameLabelsStandAboveEveryVisualWhenAskedFor) {
    for (const bool labels : {false, true}) {
        SCOPED_TRACE(labels ? "labels on" : "labels off");
        // The second pass needs a fresh scene, or the objects of the first would still be found by
        // name. SetUp also freezes the clock again.
        Engine::Runtime::Reset();
        SetUp();
        AddSpawner([&](auto& s) { s.createNameLabels = labels; });
        Engine::GameObject* root = ShowContent("ar-models", "hall");
        ASSERT_NE(root, nullptr);
        for (std::size_t i = 0; i < root->childCount(); ++i) {
            Engine::GameObject* visual = root->GetChild(i);
            Engine::GameObject* label = visual->FindChild("NameLabel");
            // One check serves both passes: a label must exist exactly when labels were asked for.
            ASSERT_EQ(label != nullptr, labels);
            if (!label) continue;
            ExpectNameLabel(label, i == 0 ? "Stone" : "Glass");
        }
    }
}

TEST(ContentRules, ResourceAddressesAreNormalisedToPackagedPaths) {
    // Outer blanks go, backslashes become slashes, and the folder prefix is removed in any letter
    // case, but only at the very start. An extension is cut from the last part alone, so
    // "models.old/tower" keeps its dot. For the FBX case the slashes must be turned before the
    // prefix can match. The case of what remains is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"   ", ""},
        {"Assets/Resources/Models/Tower.fbx", "Models/Tower"},
        {"assets/resources/Models/Tower.fbx", "Models/Tower"},
        {"Assets\\Resources\\Models\\Tower.FBX", "Models/Tower"},
        {"  Models/Tower  ", "Models/Tower"},
        {"models.old/tower", "models.old/tower"},
        {"tower.glb", "tower"},
        {"Other/Assets/Resources/Tower", "Other/Assets/Resources/Tower"},
        {"Assets/Resources/", ""},
    };
    for (const auto& [address, path] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(Spawner::NormalizeResourceAddress(address), path);
    }
}

TEST(ContentRules, BlankFilterShowsEveryModelAndAnyOtherOnlyTheSameId) {
    EXPECT_TRUE(Spawner::ShouldShowModel("", "m-stone"));
    // Blank means white space of any kind, which is why the filter " " can be stored as it is and
    // still show everything.
    EXPECT_TRUE(Spawner::ShouldShowModel(" \t", "m-stone"));
    EXPECT_TRUE(Spawner::ShouldShowModel("m-stone", "m-stone"));
    EXPECT_FALSE(Spawner::ShouldShowModel("M-Stone", "m-stone"));
    EXPECT_FALSE(Spawner::ShouldShowModel("m-glass", "m-stone"));
}

TEST(ContentRules, PointWithoutModelListDescribesItsOneModelFromItsSettings) {
    Data::RoutePointDefinition point;
    point.id = "p";
    point.name = "Tower";
    point.ar.placeholderShape = "Pyramid";
    point.ar.modelAddress = "Models/tower";
    point.ar.scale = 0.5f;
    point.ar.yawDegrees = 30.0f;
    point.ar.playEmbeddedAnimation = false;
    const auto models = Spawner::GetModelContents(point);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, "p");
    EXPECT_EQ(models[0].displayName, "Tower");
    EXPECT_EQ(models[0].placeholderShape, "Pyramid");
    EXPECT_EQ(models[0].modelAddress, "Models/tower");
    // Exact comparison of floats is fine here, as the value is carried over without arithmetic.
    EXPECT_EQ(models[0].fallbackScale, 0.5f);
    EXPECT_EQ(models[0].yawDegrees, 30.0f);
    EXPECT_FALSE(models[0].playEmbeddedAnimation);
    EXPECT_TRUE(models[0].animationClipNames.empty());

    // Once the list has entries it replaces the point's own settings: the result has 2 models, not
    // 3. The first entry is kept although nothing in it was filled in.
    point.ar.models = {Data::ArModelContent{}, Data::ArModelContent{}};
    point.ar.models[1].id = "second";
    const auto listed = Spawner::GetModelContents(point);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].id, "second");
}

}  // namespace
}  // namespace Pexor::Features::AR::Testing
