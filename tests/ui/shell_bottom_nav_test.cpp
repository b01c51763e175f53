/*
 * Checks the bottom bar of the app shell: how its tabs are built, which one looks active for each
 * screen, when the bar and the backdrop show, and how taps change the screen. The fixture starts
 * the shell before each test, and the tests then drive it through the router, the probe or taps.
 * ActiveTabs turns the look of the whole bar into one string, so a single comparison shows both
 * that the right tab is lit and that no other is. Tabs are found by their object names, which stay
 * the same when the language changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/catalog/pexor_language_state.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Features::UI::PexorLineIcon;
using Features::UI::PexorUiTheme;

// The five tabs by their object names (their Russian captions at start-up).
const std::vector<std::string> TabNames{"Nav_Главная", "Nav_Маршруты", "Nav_AR", "Nav_Награды", "Nav_Ещё"};

class ShellBottomNavTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartShell();
    }

    // The tabs that look active: Primary, bold, with a Primary icon.
    std::string ActiveTabs() const {
        // A mixed or odd look returns a message at once, which equals no tab name, so the
        // comparison fails and prints the reason. Two active tabs would give both names with a
        // space between them, which fails as well.
        std::string active;
        for (const std::string& name : TabNames) {
            Engine::GameObject* tab = Tab(name);
            if (!tab) continue;
            const TextLook label = ReadText("Label", tab);
            const auto* icon = Find("Icon", tab)->GetComponent<PexorLineIcon>();
            const bool primary = label.color == PexorUiTheme::Primary;
            const bool bold = label.style == FontStyle::Bold;
            const bool iconPrimary = icon->color == PexorUiTheme::Primary;
            // Comparing the label's colour with each of the other two signs is enough: if both
            // agree with it, all three agree.
            if (primary != bold || primary != iconPrimary) return "mixed look on " + name;
            // An inactive tab has to be Faint in both label and icon; being merely different from
            // Primary is not enough.
            if (!primary && (label.color != PexorUiTheme::Faint || icon->color != PexorUiTheme::Faint))
                return "odd colour on " + name;
            if (primary) active += (active.empty() ? "" : " ") + name;
        }
        return active;
    }
};

TEST_F(ShellBottomNavTest, BuildsFiveTabsAcrossTheBar) {
    const std::vector<std::string> icons{"home", "route", "ar", "trophy", "settings"};
    const std::vector<std::string> captions{"Главная", "Маршруты", "AR", "Награды", "Ещё"};
    Engine::GameObject* row = Find("App//BottomNav/Controls");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), 5u);
    EXPECT_EQ(Probe().BottomNavItemCount(), 5u);
    for (std::size_t i = 0; i < TabNames.size(); ++i) {
        SCOPED_TRACE(TabNames[i]);
        Engine::GameObject* tab = row->GetChild(i);
        EXPECT_EQ(tab->name, TabNames[i]);
        // Each tab is 78 wide, so the third starts at 2 * 78 = 156 and the five together span 390
        // units.
        EXPECT_TRUE(RectIs(tab, {i * 78.0f, 0, 78, 72}));
        // These rects are relative to the tab, the same for each index. The icon is centred: 27 +
        // 24 + 27 = 78.
        ExpectRects(tab, {{"Icon", {27, 8, 24, 24}}, {"IconFallback", {0, 7, 78, 28}}, {"Label", {0, 38, 78, 21}}});
        EXPECT_EQ(Find("Icon", tab)->GetComponent<PexorLineIcon>()->iconId, icons[i]);
        const TextLook label = ReadText("Label", tab);
        EXPECT_EQ(label.text, captions[i]);
        EXPECT_EQ(label.fontSize, 13);
        EXPECT_EQ(label.alignment, Engine::UI::TextAnchor::MiddleCenter);
        auto* fallback = FindText("IconFallback", tab);
        EXPECT_FALSE(fallback->enabled());
        EXPECT_EQ(fallback->text, "");
        auto* tapArea = tab->GetComponent<Engine::UI::Image>();
        ASSERT_NE(tapArea, nullptr);
        // The image is invisible but still a raycast target, so the whole 78 x 72 area takes taps,
        // not just the icon and the caption.
        EXPECT_EQ(tapArea->color, Engine::UI::Color::Clear());
        EXPECT_TRUE(tapArea->raycastTarget);
        EXPECT_EQ(tab->GetComponent<Engine::UI::Button>()->transition, Engine::UI::Button::Transition::None);
    }
}

// The router's first "Home" goes unheard, yet start-up sets the bar itself.
TEST_F(ShellBottomNavTest, StartsWithTheHomeTabActive) {
    EXPECT_EQ(ActiveTabs(), "Nav_Главная");
    EXPECT_TRUE(BackdropShown());
    EXPECT_TRUE(BottomBarShown());
}

TEST_F(ShellBottomNavTest, GroupsScreensUnderTabs) {
    struct Case {
        const char* shown;
        bool mapFromAr;
        const char* activeTab;
    };
    const Case cases[] = {
        {"Home", false, "Nav_Главная"},
        {"Routes", false, "Nav_Маршруты"},
        {"RouteDetails", false, "Nav_Маршруты"},
        {"PointHistory", false, "Nav_Маршруты"},
        {"NavigationMap", false, "Nav_Маршруты"},
        {"NavigationMap", true, "Nav_AR"},
        {"ArSession", false, "Nav_AR"},
        {"ArDisclosure", false, "Nav_AR"},
        {"PointReached", false, "Nav_AR"},
        {"Achievements", false, "Nav_Награды"},
        {"Settings", false, "Nav_Ещё"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shown << (c.mapFromAr ? " (opened from AR)" : ""));
        // Set before Show, because the bar picks its group while the screen is being shown. With
        // the flag the map counts as AR, without it as part of the routes.
        Probe().ReturnToArFromMap() = c.mapFromAr;
        Router()->Show(c.shown);
        EXPECT_EQ(ActiveTabs(), c.activeTab);
    }
    // An id that belongs to no tab makes none active (and shows its own id as group).
    Probe().UpdateBottomNavigation("Elsewhere");
    EXPECT_EQ(ActiveTabs(), "");
    EXPECT_EQ(Probe().GetBottomNavGroup("Elsewhere"), "Elsewhere");
}

TEST_F(ShellBottomNavTest, ThePointReachedPageHidesTheBackdropAndWhileExpandedTheBar) {
    Probe().InspectionExpanded() = true;
    Router()->Show("PointReached");
    EXPECT_FALSE(BackdropShown());
    EXPECT_FALSE(BottomBarShown());

    Probe().InspectionExpanded() = false;
    // The bar comes back once the page is collapsed, while the backdrop stays hidden: that depends
    // on the page, not on the flag.
    Probe().UpdateBottomNavigation("PointReached");
    EXPECT_TRUE(BottomBarShown());
    EXPECT_FALSE(BackdropShown());

    Probe().InspectionExpanded() = true;
    Router()->Show("Home");
    EXPECT_TRUE(BottomBarShown()) << "expanded matters on the point-reached page only";
    EXPECT_TRUE(BackdropShown());
}

TEST_F(ShellBottomNavTest, CaptionsFollowTheLanguageWhileTabsKeepTheirNames) {
    Router()->Show("Achievements");
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    const std::vector<std::string> captions{"Баш бит", "Маршрутлар", "AR", "Бүләкләр", "Тагын"};
    for (std::size_t i = 0; i < TabNames.size(); ++i) {
        Engine::GameObject* tab = Tab(TabNames[i]);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(ReadText("Label", tab).text, captions[i]);
    }
    // The language change must not lose the active tab, which is still found under its Russian
    // object name.
    EXPECT_EQ(ActiveTabs(), "Nav_Награды");
}

TEST_F(ShellBottomNavTest, TabsAreTappedThroughTheEventSystem) {
    struct Case {
        const char* tab;
        const char* shows;
    };
    // The rows share one shell, so each tap starts from the screen the row before left; Home is
    // tapped from Settings and therefore has to change something.
    const Case cases[] = {
        {"Nav_Маршруты", "Routes"},   {"Nav_Награды", "Achievements"}, {"Nav_Ещё", "Settings"},
        {"Nav_Главная", "Home"},      {"Nav_AR", "ArDisclosure"},  // a fresh run asks for consent first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(Tap(Tab(c.tab)));
        EXPECT_EQ(Shown(), c.shows);
        // Replaced widgets are destroyed only at the end of a frame, so one passes before the next
        // tap.
        Frame();
    }
    EXPECT_EQ(ActiveTabs(), "Nav_AR");
}

TEST_F(ShellBottomNavTest, AHiddenBarTakesNoTaps) {
    Probe().InspectionExpanded() = true;
    Router()->Show("PointReached");
    EXPECT_FALSE(Tap(Tab("Nav_Главная")));
    EXPECT_EQ(Shown(), "PointReached");
}

}  // namespace
}  // namespace Pexor::Tests::Ui
