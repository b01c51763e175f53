/*
 * Steps the runtime in fixed frames and compares transforms with what game time and the camera
 * call for. The pulse tests use placeholders from the factory, move them as an owner would, and
 * check that bob and spin start from the new place. The billboard tests add, turn and destroy a
 * main camera and follow the label's facing. In both, a component acts only when the runtime
 * steps, so each change is followed by a step before its effect is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/xr/camera.h"
#include "src/ar/billboard_to_camera.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/ar/primitive_monument_factory.h"

namespace Pexor::Features::AR {
namespace {

constexpr double Frame = 1.0 / 30.0;

// Degrees turned about the up axis, 0..360.
float Yaw(const Engine::Transform& t) { return Engine::EulerAngles(t.localRotation).y; }

// Takes the shorter way round the circle, so 350 and 10 differ by 20 and not by 340. The spin
// check needs this because yaw wraps at 360.
float AngleDifference(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(MonumentPulse, BobsAboutWhereItsCreatorPutItAndSpinsOnGameTime) {
    Engine::GameObject* monument = PrimitiveMonumentFactory::Create("Sphere", "01_Gate", nullptr, 2.5f);
    const auto* pulse = monument->GetComponent<MonumentPulseAnimator>();
    EXPECT_FLOAT_EQ(pulse->floatAmplitude, 0.2f);
    EXPECT_FLOAT_EQ(pulse->floatSpeed, 1.4f);
    EXPECT_FLOAT_EQ(pulse->rotateSpeed, 28.0f);
    // As the spawner does: placed and turned right after creation.
    monument->transform()->localPosition = Engine::Vector3(1.0f, 1.4f, 2.0f);
    monument->transform()->SetLocalEulerAngles({0, 45, 0});

    // Both start outside the bob's range of 1.2 to 1.6, so the first frame replaces them.
    float low = 10, high = -10;
    // A cycle lasts 2 pi / 1.4, about 4.49 s, which rounds up to 135 frames. Anything shorter
    // might miss the highest or lowest point.
    const int frames = static_cast<int>(std::ceil(2 * 3.14159265 / 1.4 / Frame));  // one bob cycle
    for (int i = 0; i < frames; ++i) {
        Engine::Runtime::Step(Frame);
        const Engine::Vector3 p = monument->transform()->localPosition;
        ASSERT_FLOAT_EQ(p.x, 1.0f);
        ASSERT_FLOAT_EQ(p.z, 2.0f);
        // The phase comes from the game clock itself and not from the time since creation, so
        // monuments with equal speed bob in step.
        EXPECT_NEAR(p.y, 1.4f + 0.2f * std::sin(Engine::Time::time() * 1.4), 1e-5f);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_EQ(pulse->StartLocalPosition(), Engine::Vector3(1.0f, 1.4f, 2.0f));
    // Frames need not hit the exact extremes, hence the wider tolerance than for the single
    // positions.
    EXPECT_NEAR(low, 1.2f, 2e-3f);
    EXPECT_NEAR(high, 1.6f, 2e-3f);
    // The spin adds to the starting yaw: 28 degrees a second of game time.
    EXPECT_NEAR(AngleDifference(Yaw(*monument->transform()), 45.0f + 28.0f * frames * static_cast<float>(Frame)),
                0.0f, 0.05f);

    // Paused game time: no bob change, no spin.
    Engine::Time::SetTimeScale(0.0f);
    const Engine::Vector3 held = monument->transform()->localPosition;
    const float yaw = Yaw(*monument->transform());
    Engine::Runtime::Run(1.0, Frame);
    EXPECT_EQ(monument->transform()->localPosition, held);
    EXPECT_NEAR(Yaw(*monument->transform()), yaw, 1e-4f);
}

// The first second lets the animator settle on its old rest position, so the move that follows has
// to be noticed as a change made from outside.
TEST(MonumentPulse, FollowsItsOwnerToANewRestPosition) {
    Engine::GameObject* beacon = PrimitiveMonumentFactory::Create("Sphere", "beacon", nullptr, 1);
    Engine::Runtime::Run(1.0, Frame);
    // Written in the middle of a bob, yet the whole value becomes the new rest position. The
    // height must then stay within 2.2 plus or minus 0.2, with no offset left from the old bob.
    beacon->transform()->localPosition = Engine::Vector3(5.0f, 2.2f, -3.0f);
    for (int i = 0; i < 60; ++i) {
        Engine::Runtime::Step(Frame);
        const Engine::Vector3 p = beacon->transform()->localPosition;
        ASSERT_FLOAT_EQ(p.x, 5.0f);
        ASSERT_FLOAT_EQ(p.z, -3.0f);
        ASSERT_GE(p.y, 2.0f - 1e-5f);
        ASSERT_LE(p.y, 2.4f + 1e-5f);
    }
    EXPECT_EQ(beacon->GetComponent<MonumentPulseAnimator>()->StartLocalPosition(), Engine::Vector3(5.0f, 2.2f, -3.0f));
}

class Billboard : public ::testing::Test {
protected:
    // The tag is what lets the billboard find this camera as the main one. Angles go in as pitch,
    // yaw and roll, so the parameters change places.
    static Engine::Camera* AddCamera(float yaw, float pitch) {
        auto* object = Engine::GameObject::Create("Camera");
        object->transform()->SetLocalEulerAngles({pitch, yaw, 0});
        auto* camera = object->AddComponent<Engine::Camera>();
        camera->tag = Engine::Camera::MainCameraTag;
        return camera;
    }
};

TEST_F(Billboard, TurnsTheLabelTheWayTheCameraLooks) {
    Engine::Camera* camera = AddCamera(30, 10);
    auto* parent = Engine::GameObject::Create("Placeholder");
    // The parent's turn must not show in the result: the facing is compared in world space, so the
    // label has to cancel these 120 degrees.
    parent->transform()->SetLocalEulerAngles({0, 120, 0});
    auto* label = Engine::GameObject::Create("NameLabel", parent);
    auto* billboard = label->AddComponent<BillboardToCamera>();
    EXPECT_EQ(billboard->MainCamera(), camera);
    Engine::Runtime::Step(Frame);
    const Engine::Vector3 f = label->transform()->forward();
    const Engine::Vector3 c = camera->transform()->forward();
    // Both are unit vectors, so a dot product of 1 means the same direction. The label looks along
    // the camera's view and not back at it.
    EXPECT_NEAR(glm::dot(f, c), 1.0f, 1e-5f);
    EXPECT_NEAR(label->transform()->right().y, 0.0f, 1e-5f);  // upright: no roll
}

TEST_F(Billboard, FindsACameraThatAppearsLaterAndWaitsWithoutOne) {
    auto* label = Engine::GameObject::Create("NameLabel");
    auto* billboard = label->AddComponent<BillboardToCamera>();
    EXPECT_EQ(billboard->MainCamera(), nullptr);
    Engine::Runtime::Step(Frame);
    EXPECT_EQ(label->transform()->localRotation, Engine::QuaternionIdentity);

    Engine::Camera* camera = AddCamera(-90, 0);
    Engine::Runtime::Step(Frame);
    EXPECT_EQ(billboard->MainCamera(), camera);
    // A yaw of -90 degrees turns north, +z, to west, -x.
    EXPECT_NEAR(label->transform()->forward().x, -1.0f, 1e-5f);

    // The camera destroyed: the label keeps its last facing.
    Engine::Object::Destroy(camera->gameObject());
    Engine::Runtime::Step(Frame);
    Engine::Runtime::Step(Frame);
    // The billboard must report no camera here, not hold on to the destroyed one.
    EXPECT_EQ(billboard->MainCamera(), nullptr);
    EXPECT_NEAR(label->transform()->forward().x, -1.0f, 1e-5f);
}

}  // namespace
}  // namespace Pexor::Features::AR
