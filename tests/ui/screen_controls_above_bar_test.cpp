// The lowest buttons of the AR preflight page and of the map screen can be
// seen whole and tapped above the bottom bar, on the app's phone and on a
// shorter one; the map's centre button leaves the tiles' attribution in view.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/screen.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

struct Phone {
    const char* name;
    int width, height;      // pixels
    float top, bottom;      // pixels not safe at the top and at the bottom
};

class ScreenControlsAboveBarTest : public WalkScreensTest, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        WalkScreensTest::SetUp();
        const Phone& phone = GetParam();
        Engine::UI::Screen::SetResolution(phone.width, phone.height);
        Engine::UI::Screen::SetSafeArea({0, phone.bottom, static_cast<float>(phone.width),
                                         phone.height - phone.top - phone.bottom});
    }

    // Canvas units from the canvas's top-left corner, y down.
    static Engine::UI::Rect Box(const Engine::GameObject* o) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        return o->GetComponent<Engine::UI::RectTransform>()->RectFromTopLeft();
    }
    float BarTop() const { return Box(Find("App/PexorCanvas/SafeArea/BottomNav")).y; }

    // Every part of the button takes a finger's tap: its corners (a few
    // pixels in) and its middle hit it first, through the real hit test.
    static ::testing::AssertionResult TakesTapsAllOver(Engine::GameObject* button) {
        Engine::UI::Canvas::ForceUpdateCanvases();
        const Engine::UI::Rect r = button->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
        const float in = 4;
        const Engine::Vector2 points[] = {{r.x + in, r.y + in},
                                          {r.x + r.width - in, r.y + in},
                                          {r.x + in, r.y + r.height - in},
                                          {r.x + r.width - in, r.y + r.height - in},
                                          {r.x + r.width / 2, r.y + r.height / 2}};
        for (const Engine::Vector2& p : points) {
            const auto hits = Engine::UI::EventSystem::current()->RaycastAll(p);
            Engine::GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject.Get();
            if (Engine::UI::ExecuteEvents::GetEventHandler<Engine::UI::IPointerClickHandler>(hit) != button)
                return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") of " << button->Path()
                                                     << " hits " << (hit ? hit->Path() : "nothing");
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult WhollyAboveTheBar(Engine::GameObject* button) const {
        const Engine::UI::Rect box = Box(button);
        if (box.y >= 0 && box.y + box.height <= BarTop()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << button->Path() << " spans " << box.y << " to "
                                             << box.y + box.height << ", the bar starts at " << BarTop();
    }
};

TEST_P(ScreenControlsAboveBarTest, ThePreflightPageScrollsItsLastButtonWhollyAboveTheBar) {
    StartShell();
    Probe().ShowScreen("ArSession");
    Engine::GameObject* page = Find("Scroll", ScreenRoot("ArSession"));
    Engine::GameObject* button = Find("Scroll/Content/BackToRoutes", ScreenRoot("ArSession"));
    ASSERT_NE(button, nullptr);
    if (std::string_view(GetParam().name) == "AppPhone") {
        // On the usual phone the page needs no scrolling to show its last button.
        EXPECT_GE(Box(button).y, Box(page).y);
        EXPECT_TRUE(WhollyAboveTheBar(button));
        EXPECT_TRUE(TakesTapsAllOver(button));
    }

    // The visitor swipes up until the page ends.
    const Engine::UI::Rect view = page->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
    const Engine::Vector2 middle{view.x + view.width / 2, view.y + view.height / 2};
    for (int swipe = 0; swipe < 5; ++swipe) {
        Engine::UI::EventSystem::current()->Drag(middle, {middle.x, middle.y + view.height / 3});
        Frame();
    }
    EXPECT_NEAR(page->GetComponent<Engine::UI::ScrollRect>()->verticalNormalizedPosition(), 0.0f, 1e-3f);
    const Engine::UI::Rect viewport = Box(page);
    EXPECT_GE(Box(button).y, viewport.y);
    EXPECT_TRUE(WhollyAboveTheBar(button));
    EXPECT_TRUE(TakesTapsAllOver(button));
    ASSERT_TRUE(Tap(button));
    EXPECT_EQ(Shown(), "Routes");
}

TEST_P(ScreenControlsAboveBarTest, TheMapsReturnButtonStandsOnTheBarAndTheCentreButtonLeavesTheAttribution) {
    StartShell();
    Probe().ShowScreen("RouteDetails");
    Probe().ShowNavigationMap();
    ASSERT_EQ(Shown(), "NavigationMap");
    Engine::GameObject* map = ScreenRoot("NavigationMap");

    // The map fills what the labels above and the controls below leave.
    const Engine::UI::Rect view = Box(Find("MapFrame/MapView", map));
    const Engine::UI::Rect attribution = Box(Find("MapFrame/MapView/MapAttribution", map));
    const Engine::UI::Rect center = Box(Find("Center", map));
    EXPECT_LE(view.y + view.height, Box(Find("Attribution", map)).y);
    EXPECT_GE(attribution.y + attribution.height, view.y + view.height - 4);  // along the map's bottom edge
    EXPECT_LE(center.y + center.height, attribution.y) << "the centre button covers the tiles' attribution";
    EXPECT_GE(center.y, view.y);
    EXPECT_TRUE(TakesTapsAllOver(Find("Center", map)));

    Engine::GameObject* back = Find("ReturnArBottom", map);
    EXPECT_TRUE(WhollyAboveTheBar(back));
    EXPECT_GE(Box(back).y, Box(Find("NavigationStatus", map)).y + Box(Find("NavigationStatus", map)).height);
    EXPECT_TRUE(TakesTapsAllOver(back));
    ASSERT_TRUE(Tap(back));
    EXPECT_EQ(Shown(), "RouteDetails");
}

// The app's phone (390 x 844 units, 24 at the top and 16 at the bottom not
// safe, 2 pixels a unit) and a shorter one (about 428 x 769 units).
INSTANTIATE_TEST_SUITE_P(Phones, ScreenControlsAboveBarTest,
                         ::testing::Values(Phone{"AppPhone", 780, 1688, 48, 32}, Phone{"Shorter", 780, 1400, 44, 29}),
                         [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Pexor::Tests::Ui
