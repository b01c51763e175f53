/*
 * Checks the component that plays the clips packed inside a model. The fixture instantiates a test
 * model, remembers the rest pose of its door and flag, and Play adds the component and configures
 * it with clip names. In a name such as "Door|Open" the part before the bar names the transform
 * the clip may move, and the player builds a masked layer from it. Tests then read the clips,
 * masks and clip times, or run the game and compare the transforms with the rest pose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/model_asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/ar/embedded_model_animation_player.h"

namespace Pexor::Features::AR {
namespace {

constexpr double Frame = 1.0 / 30.0;
constexpr const char* ModelPath = "Models/door_flag";

// A model instance named as the spawner names it, with the test model's
// transforms Body, Body/Door, Body/Door/Handle, Body/Flag and Body/Base.
class AnimationPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The root has to be set before loading, because ModelPath is relative to it.
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar_content");
        const auto asset = Engine::Anim::ModelAsset::Load(ModelPath);
        ASSERT_NE(asset, nullptr);
        model = asset->Instantiate();
        // Renaming comes before the lookups below, whose paths begin with the new name.
        model->name = "07_02_Tower";
        door = Engine::Runtime::Find("07_02_Tower/Body/Door")->transform();
        flag = Engine::Runtime::Find("07_02_Tower/Body/Flag")->transform();
        // Copies the values through Pose's assignment, while door goes on pointing at the live
        // transform.
        doorRest = *door;
        flagRest = flag->localPosition;
    }
    void TearDown() override { Engine::Resources::SetRoot({}); }

    EmbeddedModelAnimationPlayer* Play(const std::vector<std::string>& names) {
        // Adding the component enables it at once, still without a path. Playback begins with the
        // Configure call that follows.
        auto* player = model->AddComponent<EmbeddedModelAnimationPlayer>();
        player->Configure(ModelPath, names);
        return player;
    }

    static std::vector<std::string> ClipNames(const EmbeddedModelAnimationPlayer& player) {
        std::vector<std::string> names;
        for (const auto& clip : player.Clips()) names.push_back(clip->name);
        return names;
    }

    struct Pose {
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        Pose& operator=(const Engine::Transform& t) {
            position = t.localPosition;
            rotation = t.localRotation;
            return *this;
        }
    };

    Engine::GameObject* model = nullptr;
    Engine::Transform* door = nullptr;
    Engine::Transform* flag = nullptr;
    Pose doorRest;
    Engine::Vector3 flagRest;
    Engine::LogCapture log;
};

TEST_F(AnimationPlayer, TwoBarredClipsPlayInTwoMaskedLayers) {
    auto* player = Play({"Door|Open", "Flag|Wave"});
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->PlayableClipCount(), 2);
    EXPECT_EQ(player->MaskedLayerCount(), 2);
    EXPECT_EQ(player->Graph().GetName(), "07_02_Tower_EmbeddedAnimation");
    ASSERT_EQ(player->LayerMasks().size(), 2u);
    EXPECT_EQ(player->LayerMasks()[0]->name, "Door_RuntimeMask");
    EXPECT_EQ(player->LayerMasks()[1]->name, "Flag_RuntimeMask");

    // One entry per transform in hierarchy order; active: the root, the
    // target, what lies below it and what lies above it.
    const auto& mask = *player->LayerMasks()[0];
    // For the door, Handle is active as a child, and Body and the root as parents. The flag and
    // the base are its siblings' branch and stay off.
    const std::vector<std::pair<std::string, bool>> expected{
        {"", true}, {"Body", true}, {"Body/Door", true}, {"Body/Door/Handle", true}, {"Body/Flag", false},
        {"Body/Base", false}};
    ASSERT_EQ(mask.transformCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < mask.transformCount(); ++i) {
        EXPECT_EQ(mask.GetTransformPath(i), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(mask.GetTransformActive(i), expected[static_cast<std::size_t>(i)].second) << i;
    }

    auto* animator = model->GetComponent<Engine::Anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->applyRootMotion);
    // Culling must not stop the animation while the model is out of view.
    EXPECT_EQ(animator->cullingMode, Engine::Anim::AnimatorCullingMode::AlwaysAnimate);

    Engine::Runtime::Run(1.0, Frame);
    // Each clip moved its own part and none moved the other's: the door clip
    // also lifts the flag and the flag clip also slides the door, both masked out.
    EXPECT_GT(1.0f - std::abs(glm::dot(door->localRotation, doorRest.rotation)), 1e-3f);
    // Exact comparison holds because a masked transform is not written at all, not even with its
    // old value.
    EXPECT_EQ(door->localPosition, doorRest.position);
    EXPECT_EQ(flag->localPosition, flagRest);
    EXPECT_TRUE(log.Lines(Engine::LogType::Warning).empty());
}

TEST_F(AnimationPlayer, WithoutNamesTheFirstUsableClipLoopsOnItsOwn) {
    auto* player = Play({});
    EXPECT_EQ(ClipNames(*player), std::vector<std::string>{"Door|Open"});  // not the preview clip
    // The name has a bar, yet a clip chosen by default plays unmasked.
    EXPECT_EQ(player->MaskedLayerCount(), 0);
    Engine::Runtime::Run(2.5, Frame);
    // The time read is the position within the loop, not the total: after 2.5 s it stands at 0.5.
    EXPECT_NEAR(player->ClipPlayables()[0].GetTime(), 0.5, 1e-6);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(AnimationPlayer, MissingNamesTransformsAndEmptyClipsAreReported) {
    auto* player =
        Play({"Idle", "|Spin", "  ", "Ghost|Float", "Empty", "Missing", "Door|Open", "Door|Open", ""});
    // Of nine names the two blank ones are dropped. Order and duplicates stay, so "Door|Open" is
    // asked for twice.
    EXPECT_EQ(player->RequestedClipNames(), (std::vector<std::string>{"Idle", "|Spin", "Ghost|Float", "Empty",
                                                                      "Missing", "Door|Open", "Door|Open"}));
    // Seven requested names less the two without a usable clip leave five. "Ghost|Float" still
    // plays, unmasked, because only its transform is missing.
    EXPECT_EQ(ClipNames(*player),
              (std::vector<std::string>{"Idle", "|Spin", "Ghost|Float", "Door|Open", "Door|Open"}));
    EXPECT_EQ(player->PlayableClipCount(), 5);
    EXPECT_EQ(player->MaskedLayerCount(), 2);  // the door, twice; no mask without a bar or with it first
    // "Ghost|Float" was asked for before "Empty" but is reported last: all clips are looked up
    // first, and the masks are built afterwards.
    EXPECT_EQ(log.Lines(Engine::LogType::Warning),
              (std::vector<std::string>{
                  "[Pexor] AnimationClip 'Empty' was not found in 'Models/door_flag'.",
                  "[Pexor] AnimationClip 'Missing' was not found in 'Models/door_flag'.",
                  "[Pexor] Could not isolate animation layer 'Ghost|Float': transform 'Ghost' is missing.",
              }));
}

TEST_F(AnimationPlayer, NothingPlaysWithoutAPathOrWithoutClips) {
    auto* player = model->AddComponent<EmbeddedModelAnimationPlayer>();
    EXPECT_FALSE(player->IsPlaying());  // enabled before Configure: blank path
    player->Configure("", {"Door|Open"});
    EXPECT_FALSE(player->IsPlaying());
    // A blank path means nothing to play and is no error, so it stays silent. A path that yields
    // no clip does warn, as below.
    EXPECT_TRUE(log.Lines().empty());

    player->Configure("Models/nothing", {});
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log.Lines(Engine::LogType::Warning),
              std::vector<std::string>{"[Pexor] Model 'Models/nothing' has no requested embedded AnimationClip."});
    // The animator is added only once there is a clip to play, so failed attempts leave the model
    // as it was.
    EXPECT_EQ(model->GetComponent<Engine::Anim::Animator>(), nullptr);
}

TEST_F(AnimationPlayer, DeactivatingFreesEverythingAndReactivatingStartsOver) {
    auto* player = Play({"Door|Open", "Flag|Wave"});
    // A weak pointer does not keep the mask alive, so it can show that the player let go of it.
    std::weak_ptr<Engine::Anim::AvatarMask> mask = player->LayerMasks()[0];
    Engine::Runtime::Run(1.0, Frame);
    // Makes sure time has moved on, or the zero after reactivating would prove nothing.
    ASSERT_GT(player->ClipPlayables()[0].GetTime(), 0.9);

    model->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PlayableClipCount(), 0);
    EXPECT_TRUE(mask.expired());
    model->SetActive(true);
    // Path and names survive the deactivation, so playback resumes without another Configure.
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->MaskedLayerCount(), 2);
    // Exactly zero, since no frame has run since the model was switched on.
    EXPECT_EQ(player->ClipPlayables()[0].GetTime(), 0.0);

    player->StopPlayback();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimationPlayer, UsesAnAnimatorBelowAndKeepsSkinnedBoundsUpdated) {
    auto* body = Engine::Runtime::Find("07_02_Tower/Body");
    auto* animator = body->AddComponent<Engine::Anim::Animator>();
    auto* hidden = Engine::GameObject::Create("Skin", body);
    // The skin's object is inactive, so the search for renderers must include inactive children to
    // reach it.
    hidden->SetActive(false);
    auto* skin = hidden->AddComponent<Engine::Render::SkinnedMeshRenderer>();
    Play({"|Spin"});
    EXPECT_EQ(model->GetComponent<Engine::Anim::Animator>(), nullptr);  // none added
    // The player takes an animator it finds below the model and sets that one up.
    EXPECT_EQ(animator->cullingMode, Engine::Anim::AnimatorCullingMode::AlwaysAnimate);
    EXPECT_TRUE(skin->updateWhenOffscreen);
}

TEST_F(AnimationPlayer, EvaluateForAuditAdvancesTheGraphOnce) {
    auto* player = Play({"Door|Open"});
    player->EvaluateForAudit(0.75f);
    EXPECT_NEAR(player->ClipPlayables()[0].GetTime(), 0.75, 1e-6);
    // A negative step counts as zero, so the clip neither runs backwards nor moves on.
    player->EvaluateForAudit(-5.0f);
    EXPECT_NEAR(player->ClipPlayables()[0].GetTime(), 0.75, 1e-6);
    // The dot product is taken without its sign because q and -q are the same rotation. An unmoved
    // door gives 0, and 1e-3 is passed at a turn of about 5 degrees.
    EXPECT_GT(1.0f - std::abs(glm::dot(door->localRotation, doorRest.rotation)), 1e-3f);
}

TEST(AnimationPlayerPaths, RelativePathsRunFromBelowTheRoot) {
    auto* top = Engine::GameObject::Create("Top");
    auto* root = Engine::GameObject::Create("Root", top);
    // The inner calls run first and each result becomes the next parent, giving
    // Root/Body/Door/Handle.
    auto* handle = Engine::GameObject::Create("Handle", Engine::GameObject::Create("Door", Engine::GameObject::Create("Body", root)));
    auto* outside = Engine::GameObject::Create("Outside", top);
    using P = EmbeddedModelAnimationPlayer;
    EXPECT_EQ(P::BuildRelativePath(root->transform(), root->transform()), "");
    EXPECT_EQ(P::BuildRelativePath(root->transform(), handle->transform()), "Body/Door/Handle");
    // The walk upwards never meets the root here, so it ends at the top of the hierarchy and the
    // path includes "Top".
    EXPECT_EQ(P::BuildRelativePath(root->transform(), outside->transform()), "Top/Outside");
    EXPECT_EQ(P::CreateLayerMask(nullptr, "Door|Open"), nullptr);
    // Without a bar there is no target transform, hence no mask.
    EXPECT_EQ(P::CreateLayerMask(root->transform(), "Idle"), nullptr);
}

}  // namespace
}  // namespace Pexor::Features::AR
