/*
 * Checks the frame that the shell builds around its screens: the canvas and its scaling, the
 * background, the safe area with the column of screens and the navigation bar, and the ten screen
 * roots. Screen size and safe area are given in pixels before StartShell, and the results are read
 * in canvas units. On the default phone of 1170 by 2532 pixels the factor is 3, which gives the
 * reference size of 390 by 844. The last test uses the same scene to check how a session text is
 * displayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/screen.h"
#include "src/ui/kit/pexor_safe_area_fitter.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::Color;
using Features::UI::PexorUiTheme;

class ShellSceneTreeTest : public ShellTest {};

// The pointers are asserted first because the lines after them read through them. Width and height
// weigh equally in the scaling, hence the match value of 0.5.
TEST_F(ShellSceneTreeTest, BuildsAnOverlayCanvasScaledFromTheReferenceSize) {
    StartShell();
    Engine::GameObject* canvasObject = Canvas();
    ASSERT_NE(canvasObject, nullptr);
    auto* canvas = canvasObject->GetComponent<Engine::UI::Canvas>();
    auto* scaler = canvasObject->GetComponent<Engine::UI::CanvasScaler>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(scaler, nullptr);
    EXPECT_NE(canvasObject->GetComponent<Engine::UI::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(canvas->renderMode, Engine::UI::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->sortingOrder, 100);
    EXPECT_EQ(scaler->uiScaleMode, Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution, Engine::Vector2(390, 844));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);

    // The default phone is three times the reference size: one unit is three pixels.
    ExpectRects(canvasObject, {
                                  {"Background", {0, 0, 390, 844}},
                                  {"SafeArea", {0, 0, 390, 844}},
                                  {"SafeArea/ScreensRoot", {0, 0, 390, 844}},
                                  {"SafeArea/BottomNav", {0, 772, 390, 72}},
                                  {"SafeArea/BottomNav/Controls", {0, 0, 390, 72}},
                              });
    EXPECT_EQ(Find("Background", canvasObject)->GetComponent<Engine::UI::Image>()->color, PexorUiTheme::Background);
    EXPECT_EQ(Find("SafeArea/BottomNav", canvasObject)->GetComponent<Engine::UI::Image>()->color, PexorUiTheme::Surface);
    // The bar is drawn after the column, over the lowest 72 units of every screen.
    EXPECT_GT(Find("SafeArea/BottomNav", canvasObject)->GetSiblingIndex(),
              Find("SafeArea/ScreensRoot", canvasObject)->GetSiblingIndex());
}

// The order of creation is part of the check: child i must carry the i-th id, so a new screen has
// to be entered in the list at its own place.
TEST_F(ShellSceneTreeTest, MakesTheTenScreenRootsInOrderAndShowsHome) {
    StartShell();
    Engine::GameObject* column = Find("App/PexorCanvas/SafeArea/ScreensRoot");
    ASSERT_NE(column, nullptr);
    const std::vector<std::string> ids{"Home",          "Routes",       "RouteDetails", "PointHistory", "ArSession",
                                       "ArDisclosure", "NavigationMap", "PointReached", "Achievements", "Settings"};
    // Stops here on a wrong count, since the loop would otherwise ask for children that do not
    // exist.
    ASSERT_EQ(column->childCount(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        Engine::GameObject* root = column->GetChild(i);
        EXPECT_EQ(root->name, ids[i]);
        EXPECT_TRUE(RectIs(root, {0, 0, 390, 844}));
        EXPECT_EQ(root->activeSelf(), ids[i] == "Home");
        // The point-reached root has a clear image, so what lies behind it stays visible; the
        // other nine are filled with the background colour.
        const Color expected = ids[i] == "PointReached" ? Color::Clear() : PexorUiTheme::Background;
        EXPECT_EQ(root->GetComponent<Engine::UI::Image>()->color, expected);
    }
    EXPECT_EQ(Shown(), "Home");
    EXPECT_TRUE(BackdropShown());
}

// A 1440 by 2560 screen is wider in proportion than 390 by 844, so the scaled canvas has width to
// spare. The bar takes all of it, while the screens and the bar's controls keep to 390.
TEST_F(ShellSceneTreeTest, TheColumnStaysCentredAndThreeHundredNinetyWideOnAWiderScreen) {
    Engine::UI::Screen::SetResolution(1440, 2560);
    StartShell();
    Engine::GameObject* canvasObject = Canvas();
    const Engine::Vector2 size = canvasObject->GetComponent<Engine::UI::Canvas>()->size();
    ASSERT_GT(size.x, 390.0f);
    // Half of the spare width: a canvas 430 units wide would give 20. The bar starts at x 0, so
    // the same value holds for the controls inside it.
    const float left = (size.x - 390) / 2;
    ExpectRects(canvasObject, {
                                  {"SafeArea/ScreensRoot", {left, 0, 390, size.y}},
                                  {"SafeArea/BottomNav", {0, size.y - 72, size.x, 72}},
                                  {"SafeArea/BottomNav/Controls", {left, 0, 390, 72}},
                              });
}

// The fitter's anchors win over the stretch made when the safe area was built.
TEST_F(ShellSceneTreeTest, TheSafeAreaKeepsScreensAndBarClearOfNotchAndSystemBars) {
    // 50 units (150 px) at the top, 30 units (90 px) at the bottom.
    Engine::UI::Screen::SetSafeArea({0, 90, 1170, 2532 - 90 - 150});
    // The safe area counts y from the bottom in pixels, the rects below from the top in units. The
    // height of 2532 - 90 - 150 = 2292 pixels becomes 764 units, starting 50 below the top.
    StartShell();
    Engine::GameObject* canvasObject = Canvas();
    EXPECT_NE(Find("SafeArea", canvasObject)->GetComponent<Features::UI::PexorSafeAreaFitter>(), nullptr);
    // The background keeps the whole canvas, so no bare strip shows beside the notch. The bar sits
    // at the bottom of the safe area: 764 - 72 = 692.
    ExpectRects(canvasObject, {
                                  {"Background", {0, 0, 390, 844}},
                                  {"SafeArea", {0, 50, 390, 764}},
                                  {"SafeArea/BottomNav", {0, 692, 390, 72}},
                              });

    // A rotation or new system bars are followed in the next frame.
    Engine::UI::Screen::SetSafeArea({0, 0, 1170, 2532 - 60});
    // The fitter picks the change up during a frame, so one must run before the new rect is read.
    // It is 60 / 3 = 20 units down and 2472 / 3 = 824 high.
    Frame();
    EXPECT_TRUE(RectIs(Find("SafeArea", canvasObject), {0, 20, 390, 824}));
}

// A session message may contain anything, so its tags must appear as plain characters and not
// colour or embolden the label.
TEST_F(ShellSceneTreeTest, SessionTextsShowMarkupAsTyped) {
    StartShell();
    Engine::GameObject* home = ScreenRoot("Home");
    const std::string message = "Маршрут: <color=red>ошибка</color> <b>502</b>";
    Engine::UI::Text* label = Probe().SessionTextLabel(home->transform(), "Status", message);
    EXPECT_FALSE(label->supportRichText);
    label->rectTransform()->sizeDelta = {350, 40};  // room for all of it: nothing is shortened
    EXPECT_EQ(label->GetLayout()->displayText(), message);
    // Best fit lets a long message be set in smaller type to fit its box.
    EXPECT_TRUE(label->resizeTextForBestFit);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
