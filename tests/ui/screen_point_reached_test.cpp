/*
 * Checks the sheet shown over the camera view when a walk reaches a point. A test starts a shell,
 * raises the session's PointReached event, and inspects the tall and the low form, which are built
 * together and switched by their active flags. Taps on the headers switch the form, while taps on
 * Seen or Next confirm the visit and lead on to the AR screens. The scroll place and the chosen
 * form live outside the built objects, so several tests force a refresh and look again. With no
 * reached point, the page falls back to the current point or to an empty notice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

// The helpers look objects up on each call instead of caching them, because a refresh or a new
// point rebuilds the page and leaves older pointers behind.
class ScreenPointReachedTest : public WalkScreensTest {
protected:
    Engine::GameObject* Page() const { return ScreenRoot("PointReached"); }
    // Both forms can be found while one of them is inactive, so tests tell them apart by
    // activeSelf and not by whether they exist.
    Engine::GameObject* Expanded() const { return Find("InspectionExpanded", Page()); }
    Engine::GameObject* Collapsed() const { return Find("InspectionCollapsed", Page()); }
    std::string TextOf(std::string_view path) const { return ReadText(path, Page()).text; }
    float RootHeight() const { return RectOf(Page()).height; }
    Engine::UI::ScrollRect* Scroll() { return Probe().InspectionScroll(); }

    // The session reports a point of a public route as reached.
    void Reach(std::string_view routeId, std::size_t pointIndex) {
        // The index counts from zero in route order: in the Kremlin route 0 is spasskaya_tower and
        // 1 is syuyumbike_tower. PublicRoute limits this helper to public routes, so the test of a
        // route that is not public raises the event itself.
        const Data::RouteRef route = PublicRoute(routeId);
        Session()->PointReached.Raise(route, PointOf(route, pointIndex));
        ASSERT_EQ(Shown(), "PointReached");
    }
};

TEST_F(ScreenPointReachedTest, LaysOutBothFormsOfTheSheet) {
    StartShell();
    Reach(Kremlin, 2);
    const float root = RootHeight();
    ASSERT_FLOAT_EQ(root, 844);
    // The tall sheet takes 60 percent of the root and sits at its bottom, so its top is at 844 -
    // 506.4 = 337.6.
    const float h = 0.6f * 844;  // 506.4
    EXPECT_TRUE(RectIs(Expanded(), {0, 844 - h, 390, h}));
    // Across, 20 + 168 + 14 + 168 + 20 fills the 390 units. Down, the viewport gets what the fixed
    // parts leave: 132 above it and 100 below, hence h - 232. It ends at 406.4, which is 26 above
    // the buttons at 432.4.
    ExpectRects(Expanded(), {
                                {"TopBorder", {0, 0, 390, 1}},
                                {"Handle", {174, 11, 42, 4}},
                                {"Reward", {20, 25, 150, 20}},
                                {"RouteProgress", {188, 25, 182, 20}},
                                {"Header", {20, 50, 350, 68}},
                                {"Header/Title", {0, 0, 310, 68}},
                                {"Header/Collapse", {324, 23, 22, 22}},
                                {"DescriptionViewport", {20, 132, 350, h - 232}},  // 274.4
                                {"Seen", {20, h - 74, 168, 52}},                   // 432.4
                                {"Next", {202, h - 74, 168, 52}},
                            });
    // The low sheet has a fixed height of 142 and stops 72 above the root's bottom, so its top is
    // at 630. The bottom bar is shown together with this form.
    EXPECT_TRUE(RectIs(Collapsed(), {0, 844 - 72 - 142, 390, 142}));
    ExpectRects(Collapsed(), {
                                 {"TopBorder", {0, 0, 390, 1}},
                                 {"Header", {20, 10, 350, 54}},
                                 {"Header/Title", {0, 0, 310, 54}},
                                 {"Header/Expand", {324, 16, 22, 22}},
                                 {"Seen", {20, 75, 168, 52}},
                                 {"Next", {202, 75, 168, 52}},
                             });
    // A newly reached point opens in the tall form.
    EXPECT_TRUE(Expanded()->activeSelf());
    EXPECT_FALSE(Collapsed()->activeSelf());
    EXPECT_FALSE(BottomBarShown()) << "the tall sheet covers the bar's place";
    EXPECT_FALSE(BackdropShown()) << "the camera view stays visible above the sheet";
    EXPECT_FALSE(Page()->GetComponent<Engine::UI::Image>()->color.a > 0) << "a see-through root";
}

// The sheet is as wide as the safe area and centred on the page column.
TEST_F(ScreenPointReachedTest, TheSheetFollowsTheWidthOfTheSafeArea) {
    // panelX is measured from the 390-wide page column, so it is (390 - width) / 2: 15 for 360 and
    // -20 for 430, where the sheet sticks out on both sides. contentWidth is the width less 40 but
    // at most 350, and contentX centres it. buttonWidth is half of what a gap of 14 leaves: (320 -
    // 14) / 2 = 153.
    struct Case {
        const char* screen;
        float width, panelX, contentWidth, contentX, buttonWidth;
    };
    const Case cases[] = {
        {"390 wide", 390, 0, 350, 20, 168},
        {"360 wide", 360, 15, 320, 20, 153},
        {"430 wide", 430, -20, 350, 40, 168},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The reset comes first and the screen size next, before the shell starts, so that the
        // shell lays itself out for the size of this case. The 390 row sets nothing and relies on
        // the default size.
        Engine::Runtime::Reset();
        if (c.width == 360) {
            // At 3 pixels to the unit, 1080 pixels give 360 units and the left edge of 45 pixels
            // gives the panelX of 15.
            Engine::UI::Screen::SetSafeArea({45, 0, 1080, 2532});  // 3 pixels to the unit
        } else if (c.width == 430) {
            Engine::UI::Screen::SetResolution(9245, 16458);  // a canvas of 430 x 765.5 units
        }
        StartShell();
        Reach(Kremlin, 0);
        // The root's height varies too: at 765.5 units the tall sheet is about 459.3 high. The
        // tolerance of 0.05 in the checks absorbs the fractions that such sizes bring.
        const float h = 0.6f * RootHeight();
        const float w = c.width;
        EXPECT_TRUE(RectIs(Expanded(), {c.panelX, RootHeight() - h, w, h}, 0.05f));
        EXPECT_TRUE(RectIs(Collapsed(), {c.panelX, RootHeight() - 72 - 142, w, 142}, 0.05f));
        const float b = c.buttonWidth;
        // Offsets from the right edge are written in terms of the width, so one table serves all
        // three sizes. For 360 the handle is at (360 - 42) / 2 = 159 and Next at 20 + 153 + 14 =
        // 187. The viewport's minimum of 120 would take effect only for a root lower than about
        // 587 units.
        const std::vector<RectRow> rows = {
            {"InspectionExpanded/Handle", {(w - 42) / 2, 11, 42, 4}},
            {"InspectionExpanded/Reward", {c.contentX, 25, 150, 20}},
            {"InspectionExpanded/RouteProgress", {w - c.contentX - 182, 25, 182, 20}},
            {"InspectionExpanded/Header", {c.contentX, 50, c.contentWidth, 68}},
            {"InspectionExpanded/DescriptionViewport",
             {c.contentX, 132, c.contentWidth, std::max(120.0f, h - 232)}},
            {"InspectionExpanded/Seen", {c.contentX, h - 74, b, 52}},
            {"InspectionExpanded/Next", {c.contentX + b + 14, h - 74, b, 52}},
            {"InspectionCollapsed/Header", {c.contentX, 10, c.contentWidth, 54}},
            {"InspectionCollapsed/Header/Expand", {c.contentWidth - 26, 16, 22, 22}},
            {"InspectionCollapsed/Seen", {c.contentX, 75, b, 52}},
            {"InspectionCollapsed/Next", {c.contentX + b + 14, 75, b, 52}},
        };
        for (const RectRow& row : rows) {
            SCOPED_TRACE(row.path);
            EXPECT_TRUE(RectIs(Find(row.path, Page()), row.box, 0.05f));
        }
        // This tap leaves the page, so it has to come after the box checks.
        ASSERT_TRUE(Tap("InspectionExpanded/Next", Page())) << "the buttons take taps at any width";
        EXPECT_EQ(Shown(), "ArDisclosure");
    }
}

TEST_F(ScreenPointReachedTest, ShowsThePointTheRewardAndTheRouteProgress) {
    // This earlier visit is the 1 in "1 из 3". The point reached below is not counted yet, because
    // a visit is recorded when one of the buttons is tapped.
    MarkVisited(Kremlin, "spasskaya_tower");
    StartShell();
    Reach(Kremlin, 1);
    // One table holds both languages, so each path is read once before and once after the switch
    // and no text can be checked in one language alone.
    struct Row {
        const char* path;
        const char* russian;
        const char* tatar;
    };
    const Row rows[] = {
        {"InspectionExpanded/Reward", "+10 очков", "+10 балл"},
        {"InspectionExpanded/RouteProgress", "1 из 3 · Маршрут 1", "1 / 3 · 1 нче маршрут"},
        {"InspectionExpanded/Header/Title", "Башня Сююмбике", "Сөембикә манарасы"},
        {"InspectionExpanded/Seen/Fill/Text", "Просмотрено", "Каралды"},
        {"InspectionExpanded/Next/Fill/Text", "Дальше", "Алга"},
        {"InspectionCollapsed/Header/Title", "Башня Сююмбике", "Сөембикә манарасы"},
        {"InspectionExpanded/DescriptionViewport/DescriptionContent/Desc",
         "58-метровая «падающая» башня, символ Казанского кремля. Построена в XVII веке, отклонена на 1.98 "
         "м.",
         "58 метрлы «авыш» манара, Казан Кремле символы. XVII гасырда төзелгән, 1.98 м авышкан."},
    };
    for (const Row& row : rows) EXPECT_EQ(TextOf(row.path), row.russian) << row.path;

    const TextLook reward = ReadText("InspectionExpanded/Reward", Page());
    EXPECT_EQ(reward.fontSize, 13);
    EXPECT_EQ(reward.style, FontStyle::Bold);
    EXPECT_EQ(reward.color, PexorUiTheme::Primary);
    EXPECT_EQ(ReadText("InspectionExpanded/RouteProgress", Page()).alignment, TextAnchor::UpperRight);
    // The title has a size range instead of one fixed size. The low sheet's range, 15 to 21, is
    // smaller than the tall one's 17 to 27, and its header is 54 high instead of 68.
    const TextLook title = ReadText("InspectionExpanded/Header/Title", Page());
    EXPECT_EQ(title.maxSize, 27);
    EXPECT_EQ(title.minSize, 17);
    EXPECT_EQ(title.alignment, TextAnchor::MiddleLeft);
    EXPECT_EQ(ReadText("InspectionCollapsed/Header/Title", Page()).maxSize, 21);
    EXPECT_EQ(ReadText("InspectionCollapsed/Header/Title", Page()).minSize, 15);

    // The same route and point in the new language.
    SetTatar();
    ASSERT_EQ(Shown(), "PointReached");
    for (const Row& row : rows) EXPECT_EQ(TextOf(row.path), row.tatar) << row.path;
}

TEST_F(ScreenPointReachedTest, TheStoryIsPlainTextInTheHomeTextFont) {
    // This catalogue gives the first point a story that contains markup, which the prefix check
    // below needs.
    StartShellOnWalkCatalog();
    Reach(Kremlin, 0);
    const TextLook desc = ReadText("InspectionExpanded/DescriptionViewport/DescriptionContent/Desc", Page());
    EXPECT_EQ(desc.text.rfind("<b>Спасская башня</b> — главный въезд", 0), 0u) << "markup shows as typed";
    EXPECT_FALSE(desc.richText);
    EXPECT_EQ(desc.fontSize, 17);
    EXPECT_EQ(desc.style, FontStyle::Normal);
    EXPECT_EQ(desc.color, PexorUiTheme::Ink);
    EXPECT_EQ(desc.fontFamily, Engine::UI::Font::BuiltinDefault().family());
    // The line spacing is read from the Text object itself. It is 1.08 here, while the history
    // page uses 1.0, and it affects the height measured for scrolling.
    EXPECT_FLOAT_EQ(
        FindText("InspectionExpanded/DescriptionViewport/DescriptionContent/Desc", Page())->lineSpacing,
        1.08f);
}

// A long story scrolls with a scrollbar showing the visible share; a short one does not.
TEST_F(ScreenPointReachedTest, ALongStoryScrollsAndAShortOneDoesNot) {
    StartShellOnWalkCatalog();
    Reach(Kremlin, 0);
    // 506.4 - 232 = 274.4, the same viewport height as in the layout test.
    const float viewport = 0.6f * 844 - 232;
    Engine::GameObject* content = Find("InspectionExpanded/DescriptionViewport/DescriptionContent", Page());
    auto* desc = FindText("Desc", content);
    // The text is measured at 330, the width it is drawn at. The 350-wide viewport keeps the rest
    // for the scrollbar, which is 4 wide at 344. The height is rounded up and given 8 more units.
    const float expected = std::ceil(desc->PreferredHeightForWidth(330)) + 8;
    // Makes sure the fixture really overflows; otherwise there would be no scrollbar to look for
    // below.
    ASSERT_GT(expected, viewport + 1);
    EXPECT_TRUE(RectIs(content, {0, 0, 330, expected}));
    EXPECT_TRUE(RectIs(Find("Desc", content), {0, 0, 330, expected}));
    Engine::GameObject* bar = Find("InspectionExpanded/DescriptionViewport/DescriptionScrollbar", Page());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(RectIs(bar, {344, 0, 4, viewport}));
    auto* scrollbar = bar->GetComponent<Engine::UI::Scrollbar>();
    // The handle's size is the visible share of the story: content of 549 units in the 274.4
    // viewport would give about 0.5.
    EXPECT_NEAR(scrollbar->size(), viewport / expected, 1e-4);
    EXPECT_EQ(Scroll()->verticalScrollbar.Get(), scrollbar);
    // Vertical positions run from 1 at the top to 0 at the bottom.
    EXPECT_FLOAT_EQ(Scroll()->verticalNormalizedPosition(), 1) << "starts at the top";
    EXPECT_FALSE(Scroll()->horizontal);
    EXPECT_TRUE(Scroll()->vertical);

    // The Syuyumbike tower's built-in story fits.
    Reach(Kremlin, 1);
    // The content has to be looked up again, since the pointer from above belongs to the page
    // built for the first point. A story that fits is stretched to the full viewport height, and
    // no scrollbar is created.
    content = Find("InspectionExpanded/DescriptionViewport/DescriptionContent", Page());
    EXPECT_TRUE(RectIs(content, {0, 0, 330, viewport}));
    EXPECT_TRUE(FindAll("InspectionExpanded/DescriptionViewport/DescriptionScrollbar", Page()).empty());
}

TEST_F(ScreenPointReachedTest, TheReadingPlaceSurvivesRefreshesOfTheSamePointAndLanguage) {
    StartShellOnWalkCatalog();
    Reach(Kremlin, 0);
    // Halfway is neither the starting value 1 nor the bottom 0, so a place that was lost in a
    // refresh cannot pass for a kept one.
    Scroll()->SetVerticalNormalizedPosition(0.5f);
    Probe().ToggleNotifications();  // any refresh of all screens
    ASSERT_NE(Scroll(), nullptr);
    EXPECT_NEAR(Scroll()->verticalNormalizedPosition(), 0.5f, 1e-3);
    // The place is stored under route, point and language. A change in any of the three gives
    // another key, and the sheet then opens at the top.
    EXPECT_EQ(Probe().InspectionScrollKey(), "kazan-20-kremlin/spasskaya_tower/ru-RU");

    // Collapsing and expanding rebuild nothing and keep the place.
    Engine::UI::ScrollRect* scroll = Scroll();
    ASSERT_TRUE(Tap("InspectionExpanded/Header", Page()));
    EXPECT_TRUE(Collapsed()->activeSelf());
    EXPECT_FALSE(Expanded()->activeSelf());
    EXPECT_TRUE(BottomBarShown());
    ASSERT_TRUE(Tap("InspectionCollapsed/Header", Page()));
    EXPECT_TRUE(Expanded()->activeSelf());
    EXPECT_FALSE(BottomBarShown());
    EXPECT_EQ(Scroll(), scroll);
    EXPECT_NEAR(Scroll()->verticalNormalizedPosition(), 0.5f, 1e-3);

    // A new language starts at the top.
    SetTatar();
    EXPECT_EQ(Probe().InspectionScrollKey(), "kazan-20-kremlin/spasskaya_tower/tt-RU");
    EXPECT_FLOAT_EQ(Scroll()->verticalNormalizedPosition(), 1);
    // A value other than the earlier 0.5 shows that the refresh restores the place set under the
    // Tatar key and not the one from the Russian text.
    Scroll()->SetVerticalNormalizedPosition(0.25f);
    Probe().ShowScreen("PointReached");
    EXPECT_NEAR(Scroll()->verticalNormalizedPosition(), 0.25f, 1e-3);

    // So does another point.
    Reach(Kremlin, 2);
    EXPECT_FLOAT_EQ(Scroll()->verticalNormalizedPosition(), 1);
}

TEST_F(ScreenPointReachedTest, TheCollapsedSheetKeepsItsFormAcrossRefreshes) {
    StartShell();
    Reach(Kremlin, 0);
    ASSERT_TRUE(Tap("InspectionExpanded/Header", Page()));
    // Showing the screen again refreshes it without a new PointReached event, so the form the
    // visitor chose has to survive. A new event would open the tall form.
    Probe().ShowScreen("PointReached");
    EXPECT_TRUE(Collapsed()->activeSelf());
    EXPECT_FALSE(Expanded()->activeSelf());
    EXPECT_TRUE(BottomBarShown());
    ASSERT_TRUE(Tap("InspectionCollapsed/Next", Page())) << "the low sheet's buttons work too";
    // No visit was marked beforehand, so the count of 1 comes from the tap on the low sheet's
    // button.
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 1);
}

TEST_F(ScreenPointReachedTest, BothButtonsConfirmThePointAndLeadOn) {
    struct Case {
        const char* button;
        bool accepted;
        const char* shows;
    };
    // The two buttons must act alike, so each is tried with and without consent. Without it the
    // disclosure comes first; with it the AR session opens directly.
    const Case cases[] = {
        {"InspectionExpanded/Seen", false, "ArDisclosure"},
        {"InspectionExpanded/Next", false, "ArDisclosure"},
        {"InspectionExpanded/Seen", true, "ArSession"},
        {"InspectionExpanded/Next", true, "ArSession"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.accepted ? ", consent given" : ""));
        // Each case needs a clean start: consent or a visit left from the case before would change
        // the screen shown or the count of 1.
        Engine::Runtime::Reset();
        Engine::Preferences::UseMemory();
        StartShell();
        // Consent is given by going through the disclosure as a visitor would. Guidance is then
        // stopped, so that navigation seen at the end was started by the button.
        if (c.accepted) {
            Probe().BeginArWalk();
            Probe().ContinueAfterArDisclosure();
            Probe().StopNavigationGuidance();
        }
        Reach(Kremlin, 1);
        ASSERT_TRUE(Tap(c.button, Page()));
        EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 1);
        // The second point was confirmed while the first is still unvisited, so the current point
        // is the first one. It is the earliest unvisited point of the route, not the one after the
        // confirmed point.
        EXPECT_EQ(Probe().GetCurrentPoint(PublicRoute(Kremlin).get())->id, "spasskaya_tower");
        // Confirming also clears the reached route and point; otherwise the page would go on
        // showing a point that is already done.
        EXPECT_EQ(Probe().LastReachedRoute(), nullptr);
        EXPECT_EQ(Probe().LastReachedPoint(), nullptr);
        EXPECT_EQ(Shown(), c.shows);
        EXPECT_EQ(Session()->IsNavigating(), c.accepted) << "the walk goes on to the next point";
    }
}

TEST_F(ScreenPointReachedTest, WithoutAReachedPointThePageShowsTheCurrentPointOrNothing) {
    // With the first point visited, the current point is the second, which tells the fallback
    // apart from simply showing the start of the route.
    MarkVisited(Kremlin, "spasskaya_tower");
    StartShell();
    Probe().ShowScreen("PointReached");
    // The selected route's first unvisited point, in the low form.
    EXPECT_EQ(TextOf("InspectionCollapsed/Header/Title"), "Башня Сююмбике");
    EXPECT_TRUE(Collapsed()->activeSelf());
    EXPECT_TRUE(BottomBarShown());

    // Visiting the remaining two points leaves the route without a current point, so the next
    // showing has nothing to inspect.
    for (const char* point : {"syuyumbike_tower", "kul_sharif"}) MarkVisited(Kremlin, point);
    // The flag is set by hand so that the check below proves the empty page clears it. The bottom
    // bar is hidden for the tall form, and the empty page has no sheet.
    Probe().InspectionExpanded() = true;
    Probe().ShowScreen("PointReached");
    EXPECT_FALSE(Probe().InspectionExpanded());
    EXPECT_TRUE(BottomBarShown()) << "no sheet hides the bar";
    EXPECT_TRUE(FindAll("InspectionExpanded", Page()).empty());
    ExpectRects(Page(), {{"Title", {20, 64, 350, 42}}, {"Back", {20, 130, 350, 56}}});
    EXPECT_EQ(TextOf("Title"), "Нет точки для осмотра");
    EXPECT_EQ(ReadText("Title", Page()).fontSize, 32);
    EXPECT_EQ(TextOf("Back/Fill/Text"), "К маршруту");
    // Without a sheet the root is painted with the page background, while under a sheet it is
    // transparent.
    EXPECT_EQ(Page()->GetComponent<Engine::UI::Image>()->color, PexorUiTheme::Background);
    ASSERT_TRUE(Tap("Back", Page()));
    EXPECT_EQ(Shown(), "RouteDetails");
}

TEST_F(ScreenPointReachedTest, ARouteThatIsNotPublicHasRouteNumberZero) {
    // Making the route the default is how this test gets hold of it, through GetSelectedRoute; the
    // public lookup used by Reach does not fit here.
    StartShell([](Shell& s) { s.defaultRouteId = NightWalk; });
    const Data::RouteRef night = Probe().GetSelectedRoute();
    Session()->PointReached.Raise(night, PointOf(night, 0));
    // The route number counts public routes from 1, so 0 stands for a route outside that list. The
    // point counts still come from the route itself, here none of one.
    EXPECT_EQ(TextOf("InspectionExpanded/RouteProgress"), "0 из 1 · Маршрут 0");
    EXPECT_EQ(TextOf("InspectionExpanded/DescriptionViewport/DescriptionContent/Desc"),
              "Точка маршрута отмечена как просмотренная.");
}

TEST_F(ScreenPointReachedTest, NoVisibleTextIsARawTextKey) {
    StartShell();
    Reach(Kremlin, 0);
    // The number matches the texts of the form on show: reward, progress, title, story and two
    // buttons make 6. The low form has a title and two buttons, and the empty page a title and one
    // button.
    ExpectNoTextKeyShown(Page(), "expanded, Russian", 6);
    SetTatar();
    ExpectNoTextKeyShown(Page(), "expanded, Tatar", 6);
    ASSERT_TRUE(Tap("InspectionExpanded/Header", Page()));
    ExpectNoTextKeyShown(Page(), "collapsed, Tatar", 3);
    SetRussian();
    ExpectNoTextKeyShown(Page(), "collapsed, Russian", 3);
    for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"})
        MarkVisited(Kremlin, point);
    // The point from Reach is still held as reached and would be shown even though the whole route
    // is visited. This call lets go of it, so the next showing gives the empty page.
    Probe().CompleteInspectionAndContinue(nullptr, nullptr);
    Probe().ShowScreen("PointReached");
    ExpectNoTextKeyShown(Page(), "empty, Russian", 2);
    SetTatar();
    ExpectNoTextKeyShown(Page(), "empty, Tatar", 2);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
