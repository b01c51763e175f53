/*
 * Drives game objects and components through their life and compares the callbacks that arrive
 * with the expected order. Recorder appends its tag and the callback name to the shared g_calls,
 * which the fixture empties before each test. Some callbacks come straight from calls such as
 * AddComponent and SetActive, others only from Runtime::Step, so the tests check the list both
 * before and after a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"

using namespace Engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag = "r";
protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

class Other : public Component {};

struct Lifecycle : ::testing::Test {
    // Clears the call list only; scene objects are not touched here.
    void SetUp() override { g_calls.clear(); }
};

TEST_F(Lifecycle, AddToActiveObjectRunsAwakeAndEnableAtOnceThenStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Runtime::Step(0.1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    Runtime::Step(0.1);
    EXPECT_TRUE(g_calls.empty());
    // Awake and OnEnable run inside SetActive itself, with no further Step needed.
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndActiveInHierarchyFollows) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    // AddComponent has already run Awake and OnEnable by the time the tag is set, so those two
    // calls are recorded as "r." and the clear below drops them.
    child->AddComponent<Recorder>()->tag = "c";
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    Runtime::Step(0.1);
    EXPECT_EQ(g_calls.size(), 1u) << "no Update while inactive";
    parent->SetActive(true);
    EXPECT_EQ(g_calls.back(), "c.OnEnable");
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndRefsReadEmptyAfterwards) {
    auto* go = GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    Ref<Recorder> ref(rec);
    Ref<GameObject> goRef(go);
    Destroy(go);
    // Destroy only marks the object, so both the Ref and the raw pointer stay usable until Step
    // ends the frame. After that only the Refs may be read, because go and rec then point to
    // destroyed objects.
    EXPECT_TRUE(ref) << "still exists until the end of the frame";
    EXPECT_TRUE(go->IsDestroying());
    Runtime::Step(0.1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.Get(), nullptr);
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "r.OnDisable");
    EXPECT_EQ(g_calls.back(), "r.OnDestroy");
    EXPECT_TRUE(Runtime::Roots().empty());
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
    auto* go = GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    go->AddComponent<Other>();
    Destroy(rec);
    Runtime::Step(0.1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->GetComponent<Other>(), nullptr);
}

class SelfDestroyer : public Component {
public:
    int updates = 0;
protected:
    void Update() override {
        ++updates;
        // Since destruction waits for the end of the frame, gameObject() is still valid for the
        // second call.
        Destroy(gameObject());
        Destroy(gameObject());  // twice is harmless
    }
};

TEST_F(Lifecycle, ObjectDestroyingItselfInUpdateIsSafe) {
    auto* go = GameObject::Create("A");
    Ref<SelfDestroyer> ref(go->AddComponent<SelfDestroyer>());
    Runtime::Step(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, FindFirstObjectByTypeSeesOnlyActiveObjects) {
    auto* a = GameObject::Create("A");
    a->AddComponent<Other>();
    a->SetActive(false);
    EXPECT_EQ(Runtime::FindFirstObjectByType<Other>(), nullptr);
    // Passing true includes inactive objects in the search.
    EXPECT_NE(Runtime::FindFirstObjectByType<Other>(true), nullptr);
    a->SetActive(true);
    EXPECT_EQ(Runtime::FindFirstObjectByType<Other>(), a->GetComponent<Other>());
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateButKeepsObjectAlive) {
    auto* go = GameObject::Create("A");
    auto* rec = go->AddComponent<Recorder>();
    // The object stays active, so only this component falls silent. The clear below removes the
    // Awake, OnEnable and OnDisable calls made so far.
    rec->SetEnabled(false);
    g_calls.clear();
    Runtime::Step(0.1);
    EXPECT_TRUE(g_calls.empty());
    rec->SetEnabled(true);
    Runtime::Step(0.1);
    // Start had not run yet, because no frame passed while the component was enabled, so it comes
    // now, before the first Update. Awake is not repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, HierarchyPathsSiblingOrderAndReparenting) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* b = GameObject::Create("B", root);
    EXPECT_EQ(Runtime::Find("Root/B"), b);
    EXPECT_EQ(b->Path(), "Root/B");
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    b->SetParent(a);
    EXPECT_EQ(Runtime::Find("Root/A/B"), b);
    // B is already below A, so this would close a loop; A must stay under Root.
    a->SetParent(b);  // a cycle is refused
    EXPECT_EQ(a->parent(), root);
}

TEST_F(Lifecycle, TransformComposesParentPose) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->localRotation = Euler(0, 90, 0);
    child->transform()->localPosition = {0, 0, 1};
    auto p = child->transform()->position();
    // The parent's 90 degree turn about y swings the child's local (0, 0, 1) onto +x, and adding
    // the parent's (10, 0, 0) gives (11, 0, 0).
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Setting a world position has to undo the parent's pose: (5, 1, 5) less (10, 0, 0) is (-5, 1,
    // 5), which turned back becomes the local position (-5, 1, -5).
    child->transform()->SetPosition({5, 1, 5});
    auto q = child->transform()->position();
    EXPECT_NEAR(q.x, 5, 1e-4);
    EXPECT_NEAR(q.y, 1, 1e-4);
    EXPECT_NEAR(q.z, 5, 1e-4);
    // Round trip through a quaternion; y must come back as 200 and not as the equal angle -160.
    auto e = EulerAngles(Euler(10, 200, 30));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace
