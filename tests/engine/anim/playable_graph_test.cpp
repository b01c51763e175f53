/*
 * Checks keyframe sampling on its own, then whole graphs that animate a small tree of objects.
 * Clip playables feed an output directly or through a layer mixer, and the output writes the
 * sampled values to the transforms that the channels name by path below the animator. Time moves
 * either through Runtime::Step, once the graph is playing, or through Evaluate, which takes the
 * seconds to add. Playables belong to the graph they were created in: they can't be connected
 * across graphs, and their handles turn invalid when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/animation_clip_playable.h"
#include "engine/anim/animation_layer_mixer_playable.h"
#include "engine/anim/animation_playable_output.h"
#include "engine/anim/animator.h"
#include "engine/anim/playable_graph.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Anim {
namespace {

// Checks nothing, so that malformed channels can be built as well. Linear and step channels take
// one value for each time, cubic ones three.
AnimationChannel Channel(std::string path, AnimationChannel::Property property, std::vector<float> times,
                         std::vector<Vector4> values,
                         AnimationChannel::Interpolation interpolation = AnimationChannel::Interpolation::Linear) {
    AnimationChannel c;
    c.path = std::move(path);
    c.property = property;
    c.interpolation = interpolation;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

Vector4 Quat(float degrees, Vector3 axis) {
    const Quaternion q = AngleAxis(degrees, axis);
    // Channels store a rotation as x, y, z, w, whereas the Quaternion constructor used below takes
    // w first.
    return {q.x, q.y, q.z, q.w};
}

// The turn about the vertical axis in degrees, relative to the parent.
float YawOf(const Transform& t) { return EulerAngles(t.localRotation).y; }

TEST(AnimationChannel, SamplesLinearStepCubicAndRotations) {
    using P = AnimationChannel::Property;
    using I = AnimationChannel::Interpolation;
    const auto linear = Channel("", P::Position, {1, 3}, {{0, 0, 0, 0}, {4, 2, 0, 0}});
    EXPECT_EQ(linear.Sample(0), Vector4(0));          // held before the first key
    // Time 2 is halfway between the keys at 1 and 3, so the result is half of (4, 2).
    EXPECT_EQ(linear.Sample(2), Vector4(2, 1, 0, 0));
    EXPECT_EQ(linear.Sample(9), Vector4(4, 2, 0, 0));  // and after the last

    const auto step = Channel("", P::Position, {0, 1}, {{1, 0, 0, 0}, {5, 0, 0, 0}}, I::Step);
    // A step channel holds the earlier key right up to the next key's time and takes the new value
    // exactly at that time.
    EXPECT_EQ(step.Sample(0.99f).x, 1.0f);
    EXPECT_EQ(step.Sample(1.0f).x, 5.0f);

    // Zero tangents: smoothstep between the values.
    const auto cubic = Channel("", P::Position, {0, 1},
                               {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {8, 0, 0, 0}, {0, 0, 0, 0}},
                               I::CubicSpline);
    // Each key has three entries: in-tangent, value, out-tangent. The two values are therefore the
    // second and fifth entries, 0 and 8, and the middle is 4.
    EXPECT_NEAR(cubic.Sample(0.5f).x, 4.0f, 1e-5f);
    // Smoothstep is 3u² - 2u³. At u = 0.25 that is 0.1875 - 0.03125 = 0.15625, and times 8 it
    // gives 1.25, where a linear channel would give 2.
    EXPECT_NEAR(cubic.Sample(0.25f).x, 8.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);

    const auto rotation = Channel("", P::Rotation, {0, 1}, {Quat(0, VectorUp), Quat(90, VectorUp)});
    const Vector4 half = rotation.Sample(0.5f);
    EXPECT_NEAR(EulerAngles(Quaternion(half.w, half.x, half.y, half.z)).y, 45.0f, 1e-3f);
    // Blending the four numbers linearly without normalizing would give a length of about 0.92
    // here, which is no longer a pure rotation.
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);

    // Times that run backwards are malformed, and so are two times with a single value.
    EXPECT_FALSE(Channel("", P::Position, {1, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}}).IsWellFormed());
    EXPECT_FALSE(Channel("", P::Position, {0, 1}, {{0, 0, 0, 0}}).IsWellFormed());
}

// A model: root / Body / {Door, Flag}, with an animator on the root.
class Graphs : public ::testing::Test {
protected:
    // The animator sits on the root, so channel paths start below it with Body, and the empty path
    // means the root itself. The flag rests at y = 2, away from zero, so a test can tell an
    // untouched flag from one that was reset.
    void SetUp() override {
        root = GameObject::Create("Model");
        body = GameObject::Create("Body", root);
        door = GameObject::Create("Door", body);
        flag = GameObject::Create("Flag", body);
        flag->transform()->localPosition = Vector3(0, 2, 0);
        animator = root->AddComponent<Animator>();
    }

    static std::shared_ptr<AnimationClip> Clip(std::string name, std::vector<AnimationChannel> channels) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = std::move(name);
        clip->channels = std::move(channels);
        return clip;
    }

    // Opens the door to 90 degrees over 2 s and, unmasked, lifts the flag to y = 5.
    static std::shared_ptr<AnimationClip> DoorOpen() {
        using P = AnimationChannel::Property;
        // The flag's channel starts at its rest height of 2, and both channels end at 2 s.
        return Clip("Door|Open", {Channel("Body/Door", P::Rotation, {0, 2}, {Quat(0, VectorUp), Quat(90, VectorUp)}),
                                  Channel("Body/Flag", P::Position, {0, 2}, {{0, 2, 0, 0}, {0, 5, 0, 0}})});
    }
    static std::shared_ptr<AnimationClip> FlagRaise() {
        using P = AnimationChannel::Property;
        // Only the first three numbers matter for a scale; the fourth fills up the Vector4.
        return Clip("Flag|Raise", {Channel("Body/Flag", P::Scale, {0, 2}, {{1, 1, 1, 0}, {1, 3, 1, 0}})});
    }

    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* door = nullptr;
    GameObject* flag = nullptr;
    Animator* animator = nullptr;
};

TEST_F(Graphs, APlayingGraphAdvancesOnGameTimeAndWritesItsOutput) {
    auto graph = PlayableGraph::Create("Model_Test");
    auto clip = AnimationClipPlayable::Create(graph, DoorOpen());
    // The output handle is a temporary, yet the output goes on working: it lives in the graph, not
    // in the handle.
    AnimationPlayableOutput::Create(graph, "Out", animator).SetSourcePlayable(clip);
    EXPECT_EQ(graph.GetName(), "Model_Test");

    Runtime::Step(0.5);  // not playing yet
    EXPECT_EQ(clip.GetTime(), 0.0);
    graph.Play();
    Time::SetTimeScale(2.0f);
    // The clip turns 90 degrees in 2 s, so 0.5 s gives 22.5 degrees.
    Runtime::Step(0.25);  // 0.5 s of game time
    EXPECT_NEAR(clip.GetTime(), 0.5, 1e-6);
    EXPECT_NEAR(YawOf(*door->transform()), 22.5f, 1e-3f);

    // The time scale is still 2, but this mode ignores it: 0.5 + 0.25 = 0.75.
    graph.SetTimeUpdateMode(DirectorUpdateMode::UnscaledGameTime);
    Runtime::Step(0.25);
    EXPECT_NEAR(clip.GetTime(), 0.75, 1e-6);
    // In manual mode frames no longer move the graph, although it is still playing. Only Evaluate
    // does, and 0.75 + 1.25 = 2 s is the end of the clip.
    graph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    Runtime::Step(0.25);
    EXPECT_NEAR(clip.GetTime(), 0.75, 1e-6);
    graph.Evaluate(1.25f);
    EXPECT_NEAR(YawOf(*door->transform()), 90.0f, 1e-3f);
}

TEST_F(Graphs, LayerMasksKeepEachClipOnItsOwnTransforms) {
    auto graph = PlayableGraph::Create("Masked");
    // This local hides the fixture's door object, which is why the check below says this->door.
    auto door = AnimationClipPlayable::Create(graph, DoorOpen());
    auto raise = AnimationClipPlayable::Create(graph, FlagRaise());
    auto mixer = AnimationLayerMixerPlayable::Create(graph, 2);
    ASSERT_TRUE(mixer.ConnectInput(0, door));
    ASSERT_TRUE(mixer.ConnectInput(1, raise));
    mixer.SetInputWeight(0, 1);
    mixer.SetInputWeight(1, 1);
    // The mask lists the transforms its layer may write. Body/Flag is not among them, so the flag
    // position in the door clip must have no effect.
    auto doorMask = std::make_shared<AvatarMask>();
    doorMask->SetTransformCount(3);
    doorMask->SetTransformPath(0, "");
    doorMask->SetTransformActive(0, true);
    doorMask->SetTransformPath(1, "Body");
    doorMask->SetTransformActive(1, true);
    doorMask->SetTransformPath(2, "Body/Door");
    doorMask->SetTransformActive(2, true);
    mixer.SetLayerMaskFromAvatarMask(0, doorMask);
    AnimationPlayableOutput::Create(graph, "Out", animator).SetSourcePlayable(mixer);

    // One evaluation of 2 s takes both clips to their last key.
    graph.Evaluate(2.0f);
    EXPECT_NEAR(YawOf(*this->door->transform()), 90.0f, 1e-3f);
    EXPECT_EQ(flag->transform()->localPosition, Vector3(0, 2, 0));  // the door layer may not move the flag
    EXPECT_NEAR(flag->transform()->localScale.y, 3.0f, 1e-5f);      // the unmasked layer may

    // Without the mask the door clip lifts the flag too.
    mixer.SetLayerMaskFromAvatarMask(0, nullptr);
    // A step of zero writes the pose again without moving time, so the clip is still at 2 s and
    // only the missing mask makes the difference.
    graph.Evaluate(0.0f);
    EXPECT_NEAR(flag->transform()->localPosition.y, 5.0f, 1e-5f);
}

TEST_F(Graphs, HalfWeightOverrideBlendsFromWhatIsBelow) {
    auto graph = PlayableGraph::Create("Blend");
    auto raise = AnimationClipPlayable::Create(graph, FlagRaise());
    auto mixer = AnimationLayerMixerPlayable::Create(graph, 1);
    mixer.ConnectInput(0, raise);
    // Nothing lies below this layer, so the blend starts from the scale the flag already has: 1 +
    // 0.5 * (3 - 1) = 2.
    mixer.SetInputWeight(0, 0.5f);
    AnimationPlayableOutput::Create(graph, "Out", animator).SetSourcePlayable(mixer);
    graph.Evaluate(2.0f);
    EXPECT_NEAR(flag->transform()->localScale.y, 2.0f, 1e-5f);  // halfway from 1 to 3
}

TEST_F(Graphs, RootMotionIsAppliedOnlyWhenAsked) {
    using P = AnimationChannel::Property;
    auto graph = PlayableGraph::Create("Root");
    auto clip = AnimationClipPlayable::Create(
        graph, Clip("Walk", {Channel("", P::Position, {0, 1}, {{0, 0, 0, 0}, {0, 0, 4, 0}})}));
    AnimationPlayableOutput::Create(graph, "Out", animator).SetSourcePlayable(clip);
    // The clip is at its end and asks for z = 4, but without the flag the animator's own object
    // stays where it is.
    graph.Evaluate(1.0f);
    EXPECT_EQ(root->transform()->localPosition, Vector3(0));
    animator->applyRootMotion = true;
    graph.Evaluate(0.0f);
    EXPECT_EQ(root->transform()->localPosition, Vector3(0, 0, 4));
}

TEST_F(Graphs, DestroyedGraphsInvalidateTheirHandles) {
    auto graph = PlayableGraph::Create("Gone");
    auto clip = AnimationClipPlayable::Create(graph, DoorOpen());
    auto mixer = AnimationLayerMixerPlayable::Create(graph, 1);
    auto other = PlayableGraph::Create("Other");
    EXPECT_FALSE(AnimationLayerMixerPlayable::Create(other, 1).ConnectInput(0, clip));  // another graph's
    EXPECT_FALSE(mixer.ConnectInput(3, clip));                                         // no such input
    EXPECT_TRUE(mixer.ConnectInput(0, clip));
    // Counted while both graphs are alive and compared by difference, so graphs left over from
    // elsewhere don't matter.
    const int live = PlayableGraph::LiveGraphCount();
    graph.Destroy();
    EXPECT_FALSE(graph.IsValid());
    EXPECT_FALSE(clip.IsValid());
    // A stale handle answers with null and must not reach into the destroyed graph.
    EXPECT_EQ(clip.GetAnimationClip(), nullptr);
    EXPECT_EQ(PlayableGraph::LiveGraphCount(), live - 1);
    // Creating a playable in a destroyed graph does not fail loudly; it returns an invalid handle.
    EXPECT_FALSE(AnimationClipPlayable::Create(graph, DoorOpen()).IsValid());

    // Resetting the runtime destroys the graphs that are still alive, so here the count must be
    // exactly zero.
    Runtime::Reset();
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(PlayableGraph::LiveGraphCount(), 0);
}

TEST_F(Graphs, AMixerCannotFeedItself) {
    auto graph = PlayableGraph::Create("Cycle");
    auto a = AnimationLayerMixerPlayable::Create(graph, 1);
    auto b = AnimationLayerMixerPlayable::Create(graph, 1);
    EXPECT_TRUE(a.ConnectInput(0, b));
    // b already feeds a, so this connection would close a loop. It is refused when connecting,
    // before any evaluation.
    EXPECT_FALSE(b.ConnectInput(0, a));
    EXPECT_FALSE(a.ConnectInput(0, a));
}

TEST_F(Graphs, ClipsStopAtTheirDuration) {
    auto graph = PlayableGraph::Create("Finite");
    auto clip = AnimationClipPlayable::Create(graph, DoorOpen());
    // The playable's duration is separate from the animation's length: it starts out infinite,
    // although the clip's keys end at 2 s.
    EXPECT_TRUE(std::isinf(clip.GetDuration()));
    clip.SetDuration(1.0);
    // 5 s are asked for, but the clock stops at the duration of 1 s.
    graph.Evaluate(5.0f);
    EXPECT_DOUBLE_EQ(clip.GetTime(), 1.0);
}

}  // namespace
}  // namespace Engine::Anim
