#include "src/ui/kit/pexor_safe_area_fitter.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace Pexor::Features::UI {
namespace {

using Engine::UI::Rect;
using Engine::UI::RectTransform;
using Engine::UI::Screen;

class SafeAreaFitterTest : public ::testing::Test {
protected:
    RectTransform* MakeFitted() {
        auto* go = Engine::GameObject::Create("SafeArea");
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {50, 60};
        rt->anchoredPosition = {7, 9};
        go->AddComponent<PexorSafeAreaFitter>();
        return rt;
    }

    static void ExpectCovers(const RectTransform* rt, float x0, float y0, float x1, float y1) {
        EXPECT_NEAR(rt->anchorMin.x, x0, 1e-6);
        EXPECT_NEAR(rt->anchorMin.y, y0, 1e-6);
        EXPECT_NEAR(rt->anchorMax.x, x1, 1e-6);
        EXPECT_NEAR(rt->anchorMax.y, y1, 1e-6);
        EXPECT_EQ(rt->offsetMin(), Engine::Vector2(0, 0));
        EXPECT_EQ(rt->offsetMax(), Engine::Vector2(0, 0));
    }
};

struct SafeAreaCase {
    int width, height;
    Rect safe;
    float x0, y0, x1, y1;
};

TEST_F(SafeAreaFitterTest, AnchorsCoverTheSafeAreaAtCreation) {
    const SafeAreaCase cases[] = {
        {1080, 2400, {0, 0, 1080, 2400}, 0, 0, 1, 1},
        {1080, 2400, {0, 90, 1080, 2250}, 0, 0.0375f, 1, 0.975f},
        {2400, 1080, {90, 0, 2220, 1080}, 0.0375f, 0, 0.9625f, 1},  // landscape notch on the left
        {1000, 2000, {100, 200, 700, 1600}, 0.1f, 0.1f, 0.8f, 0.9f},
        // A screen of no width or height (before layout) counts as one pixel
        // wide or high: the anchors stay finite and within the screen.
        {0, 2400, {0, 90, 1080, 2250}, 0, 0.0375f, 1, 0.975f},
        {1080, 0, {0, 0, 1080, 2400}, 0, 0, 1, 1},
        {0, 0, {0, 0, 1080, 2400}, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Screen::SetResolution(c.width, c.height);
        Screen::SetSafeArea(c.safe);
        ExpectCovers(MakeFitted(), c.x0, c.y0, c.x1, c.y1);
        Engine::Runtime::Reset();
    }
}

TEST_F(SafeAreaFitterTest, ReappliesOnTheFrameAfterAChangeOnly) {
    Screen::SetResolution(1080, 2400);
    Screen::SetSafeArea({0, 90, 1080, 2250});
    auto* rt = MakeFitted();
    Engine::Runtime::Step(1.0 / 30);

    // Anchors set by someone else stay while nothing changes.
    rt->anchorMin = {0.2f, 0.2f};
    Engine::Runtime::Step(1.0 / 30);
    EXPECT_EQ(rt->anchorMin, Engine::Vector2(0.2f, 0.2f));

    // Rotation: a new resolution (the whole screen safe) is applied next frame.
    Screen::SetResolution(2400, 1080);
    EXPECT_EQ(rt->anchorMin, Engine::Vector2(0.2f, 0.2f));
    Engine::Runtime::Step(1.0 / 30);
    ExpectCovers(rt, 0, 0, 1, 1);

    // A safe area change alone is applied too.
    Screen::SetSafeArea({90, 0, 2220, 1080});
    Engine::Runtime::Step(1.0 / 30);
    ExpectCovers(rt, 0.0375f, 0, 0.9625f, 1);
}

TEST_F(SafeAreaFitterTest, ReappliesWhenEnabled) {
    Screen::SetResolution(1080, 2400);
    Screen::SetSafeArea({0, 90, 1080, 2250});
    auto* rt = MakeFitted();
    auto* fitter = rt->GetComponent<PexorSafeAreaFitter>();
    fitter->SetEnabled(false);
    rt->anchorMin = {0.3f, 0.3f};
    fitter->SetEnabled(true);
    ExpectCovers(rt, 0, 0.0375f, 1, 0.975f);
}

}  // namespace
}  // namespace Pexor::Features::UI
