/*
 * Starts the whole shell and checks its Home screen through the object tree: positions, texts and
 * looks, progress figures, language switch and taps. A test first sets what the first build
 * depends on (visited points, catalogue, default route), then calls StartShell, then reads objects
 * by path below the Home root. Where state changes later, the same paths are read again to see the
 * rebuilt screen. Taps are judged by the id of the screen shown afterwards.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "support/ui/screen_text_checks.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

// Both helpers look the Home root up anew at each call, so they can be used again after a rebuild
// or after Runtime::Reset and a second StartShell.
class ShellHomeScreenTest : public ShellTest {
protected:
    Engine::GameObject* Home() const { return ScreenRoot("Home"); }
    std::string TextOf(std::string_view path) const { return ReadText(path, Home()).text; }
};

// Rects are x, y, width and height in canvas units, measured from the parent's top left corner.
// The card's Fill at {1, 1, 348, 143} thus leaves a border of one unit inside the 350 by 145 card,
// and the red line ends at 260 + 130 = 390, the right edge.
TEST_F(ShellHomeScreenTest, LaysOutTheScreen) {
    StartShell();
    // The three figures stand 97 units apart, at 63, 160 and 257. Each caption is 20 units wider
    // than its figure and begins 10 further left, so both share a centre: 63 + 35 = 53 + 45 = 98.
    // Object names contain the Russian caption, so these paths hold for Russian.
    ExpectRects(Home(), {
                            {"TopGreenLine", {0, 0, 130, 3}},
                            {"TopRedLine", {260, 0, 130, 3}},
                            {"BrandTile", {20, 67, 32, 32}},
                            {"City", {62, 70, 214, 28}},
                            {"Geo", {307, 69, 63, 30}},
                            {"Title", {20, 126, 350, 74}},
                            {"Subtitle", {20, 207, 330, 50}},
                            {"CurrentWalk", {20, 262, 350, 145}},
                            {"CurrentWalk/Fill", {1, 1, 348, 143}},
                            {"CurrentWalk/Fill/Eyebrow", {16, 17, 210, 22}},
                            {"CurrentWalk/Fill/ProgressText", {282, 17, 50, 22}},
                            {"CurrentWalk/Fill/RouteTitle", {16, 53, 300, 32}},
                            {"CurrentWalk/Fill/RouteSubtitle", {16, 87, 310, 24}},
                            {"CurrentWalk/Fill/Progress", {16, 119, 286, 6}},
                            {"CurrentWalk/Fill/ProgressCount", {308, 111, 28, 22}},
                            {"OpenRoutes", {20, 421, 350, 56}},
                            {"Continue", {20, 486, 350, 54}},
                            {"StatsDivider", {20, 566, 350, 1}},
                            {"StatValue_маршрутов", {63, 588, 70, 32}},
                            {"StatLabel_маршрутов", {53, 624, 90, 22}},
                            {"StatValue_точек", {160, 588, 70, 32}},
                            {"StatLabel_точек", {150, 624, 90, 22}},
                            {"StatValue_прогулки", {257, 588, 70, 32}},
                            {"StatLabel_прогулки", {247, 624, 90, 22}},
    });
    // Drawn back to front: the card's texts over its fill, the buttons last but the figures.
    EXPECT_LT(Find("CurrentWalk", Home())->GetSiblingIndex(), Find("OpenRoutes", Home())->GetSiblingIndex());
}

// The visit is marked before the shell starts, so the first build already counts it.
TEST_F(ShellHomeScreenTest, ShowsTheSelectedRouteAndItsProgress) {
    MarkVisited(Kremlin, "syuyumbike_tower");
    StartShell();
    const Engine::UI::Font builtin = Engine::UI::Font::BuiltinDefault();
    const auto home = Shell::HomeTextColor;
    // The card and the figures at the bottom count different things: "1 / 3" is the progress on
    // the selected route, while 3 and 8 are the routes and points of all public routes together.
    // The progress stands on the card twice, with and without spaces around the slash.
    ExpectLooks(Home(), {
        {"BrandTile/Fill/Text", "P", 20, 0, FontStyle::Bold, PexorUiTheme::White, TextAnchor::MiddleCenter},
        {"City", "КАЗАНЬ · TATARSTAN", 14, 0, FontStyle::Bold, PexorUiTheme::Muted, TextAnchor::UpperLeft},
        {"Geo/Fill/Text", "geo", 14, 0, FontStyle::Bold, PexorUiTheme::Primary, TextAnchor::MiddleLeft},
        {"Title", "Pexor", 58, 0, FontStyle::Bold, home, TextAnchor::UpperLeft},
        {"Subtitle", "AR-прогулки по Кремлю\nи улицам Казани", 19, 0, FontStyle::Normal, PexorUiTheme::Muted,
         TextAnchor::UpperLeft},
        {"CurrentWalk/Fill/Eyebrow", "ТЕКУЩИЙ МАРШРУТ", 12, 0, FontStyle::Bold, PexorUiTheme::Faint,
         TextAnchor::UpperLeft},
        {"CurrentWalk/Fill/ProgressText", "1 / 3", 14, 0, FontStyle::Bold, PexorUiTheme::Gold,
         TextAnchor::UpperRight},
        {"CurrentWalk/Fill/RouteTitle", "Маршрут 1 · 20 минут", 20, 14, FontStyle::Bold, home,
         TextAnchor::UpperLeft},
        {"CurrentWalk/Fill/RouteSubtitle", "Территория Казанского кремля", 15, 11, FontStyle::Normal,
         PexorUiTheme::Muted, TextAnchor::UpperLeft},
        {"CurrentWalk/Fill/ProgressCount", "1/3", 14, 0, FontStyle::Normal, PexorUiTheme::Muted,
         TextAnchor::MiddleRight},
        {"OpenRoutes/Fill/Text", "Открыть маршруты", 18, 11, FontStyle::Bold, PexorUiTheme::White,
         TextAnchor::MiddleLeft},
        {"Continue/Fill/Text", "Продолжить прогулку", 18, 11, FontStyle::Bold, home, TextAnchor::MiddleCenter},
        {"StatValue_маршрутов", "3", 25, 0, FontStyle::Bold, home, TextAnchor::MiddleCenter},
        {"StatLabel_маршрутов", "маршрутов", 14, 0, FontStyle::Normal, PexorUiTheme::Faint, TextAnchor::MiddleCenter},
        {"StatValue_точек", "8", 25, 0, FontStyle::Bold, home, TextAnchor::MiddleCenter},
        {"StatValue_прогулки", "AR", 25, 0, FontStyle::Bold, home, TextAnchor::MiddleCenter},
        {"StatLabel_прогулки", "прогулки", 14, 0, FontStyle::Normal, PexorUiTheme::Faint, TextAnchor::MiddleCenter},
    });
    // The large texts use the home text font; the continue caption gets their look too.
    for (const char* path : {"Title", "CurrentWalk/Fill/RouteTitle", "Continue/Fill/Text", "StatValue_точек"})
        EXPECT_EQ(ReadText(path, Home()).fontFamily, builtin.family()) << path;

    // One of three points: the bar's fill covers a third of its 286 units.
    EXPECT_TRUE(RectIs(Find("CurrentWalk/Fill/Progress/Fill", Home()), {0, 0, 286.0f / 3, 6}));
}

// Reads one table twice, before and after the switch to Tatar, in the same running shell.
TEST_F(ShellHomeScreenTest, TextsFollowTheLanguage) {
    // A null text means that the path is not looked up in that language. The figures need this
    // because their objects are named after the caption: StatLabel_маршрутов in Russian is
    // StatLabel_маршрут in Tatar.
    struct Row {
        const char* path;
        const char* russian;
        const char* tatar;
    };
    // A leading "//" finds the name at any depth. The brand letter and the title are listed with
    // equal texts to show that a switch leaves them alone.
    const Row rows[] = {
        {"City", "КАЗАНЬ · TATARSTAN", "КАЗАН · ТАТАРСТАН"},
        {"Subtitle", "AR-прогулки по Кремлю\nи улицам Казани", "Казан Кремле һәм урамнары\nбуенча AR-сәяхәтләр"},
        {"CurrentWalk/Fill/Eyebrow", "ТЕКУЩИЙ МАРШРУТ", "ХӘЗЕРГЕ МАРШРУТ"},
        {"CurrentWalk/Fill/RouteTitle", "Маршрут 1 · 20 минут", "1 нче маршрут · 20 минут"},
        {"CurrentWalk/Fill/RouteSubtitle", "Территория Казанского кремля", "Казан Кремле территориясе"},
        {"OpenRoutes/Fill/Text", "Открыть маршруты", "Маршрутларны ачу"},
        {"Continue/Fill/Text", "Продолжить прогулку", "Сәяхәтне дәвам итү"},
        {"//StatLabel_маршрутов", "маршрутов", nullptr},
        {"//StatLabel_маршрут", nullptr, "маршрут"},
        {"//StatLabel_нокта", nullptr, "нокта"},
        {"//StatLabel_сәяхәтләр", nullptr, "сәяхәтләр"},
        {"BrandTile/Fill/Text", "P", "P"},
        {"Title", "Pexor", "Pexor"},
        {"//StatValue_сәяхәтләр", nullptr, "AR"},
    };
    StartShell();
    for (const Row& row : rows)
        if (row.russian) {
            EXPECT_EQ(TextOf(row.path), row.russian) << row.path;
        }
    // No frame is run after this call, so the texts must have changed by the time it returns.
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    for (const Row& row : rows)
        if (row.tatar) {
            EXPECT_EQ(TextOf(row.path), row.tatar) << row.path;
        }
}

// With all points visited the bar is full, 286 of 286 units, and the button still leads into a
// walk rather than being refused.
TEST_F(ShellHomeScreenTest, AFullyVisitedRouteStillBeginsTheWalk) {
    // These are all three points of the route; leaving one out would give "2 / 3" and a shorter
    // bar.
    for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}) MarkVisited(Kremlin, point);
    StartShell();
    EXPECT_EQ(TextOf("CurrentWalk/Fill/ProgressText"), "3 / 3");
    EXPECT_EQ(TextOf("CurrentWalk/Fill/ProgressCount"), "3/3");
    EXPECT_TRUE(RectIs(Find("CurrentWalk/Fill/Progress/Fill", Home()), {0, 0, 286, 6}));
    // Asserted rather than expected, since the screen shown says nothing about the button if the
    // tap did not land.
    ASSERT_TRUE(Tap("Continue", Home()));
    EXPECT_EQ(Shown(), "ArDisclosure");
}

// An empty catalogue leaves no selected route, so the card falls back to its placeholder texts and
// zero counts.
TEST_F(ShellHomeScreenTest, WithoutARouteTheCardSaysSoAndTheButtonsStillWork) {
    // The lambda sets fields that start-up reads, so such settings belong here and not after
    // StartShell.
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    EXPECT_EQ(TextOf("CurrentWalk/Fill/RouteTitle"), "Маршрут не выбран");
    EXPECT_EQ(TextOf("CurrentWalk/Fill/RouteSubtitle"), "-");
    EXPECT_EQ(TextOf("CurrentWalk/Fill/ProgressText"), "0 / 0");
    EXPECT_EQ(TextOf("CurrentWalk/Fill/ProgressCount"), "0/0");
    // With a total of zero there is no share to draw, and the bar then has no Fill object at all.
    // FindAll returns a list, so absence can be checked as an empty one.
    EXPECT_TRUE(FindAll("CurrentWalk/Fill/Progress/Fill", Home()).empty()) << "an empty bar";
    EXPECT_EQ(TextOf("StatValue_маршрутов"), "0");
    EXPECT_EQ(TextOf("StatValue_точек"), "0");
    ASSERT_TRUE(Tap("OpenRoutes", Home()));
    EXPECT_EQ(Shown(), "Routes");
}

// A route that is not public can be the default; its own title shows while
// the figures count the public routes only.
TEST_F(ShellHomeScreenTest, ARouteThatIsNotPublicShowsItsOwnTitle) {
    StartShell([](Shell& s) { s.defaultRouteId = NightWalk; });
    EXPECT_EQ(TextOf("CurrentWalk/Fill/RouteTitle"), "Ночная Казань");
    EXPECT_EQ(TextOf("CurrentWalk/Fill/RouteSubtitle"), "Вечерняя прогулка");
    // The total of one comes from the night walk itself. The figures below stay at 3 and 8, just
    // as when a public route is selected.
    EXPECT_EQ(TextOf("CurrentWalk/Fill/ProgressText"), "0 / 1");
    EXPECT_EQ(TextOf("StatValue_маршрутов"), "3");
    EXPECT_EQ(TextOf("StatValue_точек"), "8");
}

// Follows the caption from its plain form to the one with metres: the visitor is placed near the
// route, a walk is begun from the details screen, and Home is shown again while it runs.
TEST_F(ShellHomeScreenTest, TheContinueCaptionShowsTheDistanceOnceThereIsOne) {
    StartShell();
    EXPECT_EQ(Probe().FormatContinueLabel(), "Продолжить прогулку");
    // Puts the visitor 40 metres from point 0 of the route, the value the caption is compared with
    // at the end.
    StandNear(*PublicRoute(Kremlin), 0, 40);
    Probe().ShowScreen("RouteDetails");
    Probe().ShowNavigationMap();  // a walk without the AR view
    Probe().ShowScreen("Home");
    // Fixed at each build; the reports of the walk rebuild the screen.
    const std::regex withDistance("Продолжить прогулку · (\\d+) м");
    // The caption changes only when the screen is built again, so it is polled over frames instead
    // of being read once. The text is fetched anew in each round because a rebuild may have
    // replaced the object.
    ASSERT_TRUE(RunUntil([&] { return std::regex_match(TextOf("Continue/Fill/Text"), withDistance); }))
        << TextOf("Continue/Fill/Text");
    // The match results keep iterators into the string they were made from, so the caption needs a
    // variable that lives as long as m.
    const std::string caption = TextOf("Continue/Fill/Text");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(caption, m, withDistance));
    // The pattern lets only digits into the group, so stoi has a number to read. Anything from 37
    // to 43 passes.
    EXPECT_NEAR(std::stoi(m[1]), 40, 3);
}

// Taps go through the real hit test: what lies on top takes them.
TEST_F(ShellHomeScreenTest, ACoveredOrDisabledButtonTakesNoTap) {
    StartShell();
    Engine::GameObject* open = Find("OpenRoutes", Home());
    // The cover spans the full width from y 400 to 500 and so hides the whole button, which lies
    // between 421 and 477. Being added last to Home, it is drawn above it.
    Engine::GameObject* cover = Features::UI::PexorWidgetBuilders::RectImage(Home()->transform(), "Cover", 0, 400, 390,
                                                                             100, PexorUiTheme::Border, 0)
                                    ->gameObject();
    // The hit test passes over images that are not raycast targets, so without this the tap would
    // reach the button beneath.
    cover->GetComponent<Engine::UI::Image>()->raycastTarget = true;
    // The result is kept because its message matters too: it must name the covering object by its
    // full path, which shows that the tap failed for the expected reason.
    const ::testing::AssertionResult covered = Tap(open);
    EXPECT_FALSE(covered);
    EXPECT_NE(std::string(covered.message()).find("covered by App/PexorCanvas/SafeArea/ScreensRoot/Home/Cover"),
              std::string::npos)
        << covered.message();
    EXPECT_EQ(Shown(), "Home");

    // With the cover gone, the next refusal can come only from the button's own setting.
    cover->SetActive(false);
    open->GetComponent<Engine::UI::Button>()->SetInteractable(false);
    EXPECT_FALSE(Tap(open));
    EXPECT_EQ(Shown(), "Home");
    // The same button works once both obstacles are removed, so the two refusals above were not
    // due to a wrong path or position.
    open->GetComponent<Engine::UI::Button>()->SetInteractable(true);
    EXPECT_TRUE(Tap(open));
    EXPECT_EQ(Shown(), "Routes");
}

// No text the visitor sees is a key that failed to find its text.
TEST_F(ShellHomeScreenTest, NoVisibleTextIsARawTextKey) {
    // The situation goes into the check so that a failure tells which of the three passes it came
    // from.
    auto sweep = [&](const std::string& situation) { ExpectNoTextKeyShown(Home(), situation, 15); };
    StartShell();
    sweep("Russian");
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    sweep("Tatar");
    // Clears the scene for a second shell. The language is not set again: the last pass relies on
    // Tatar still being in force.
    Engine::Runtime::Reset();
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    sweep("Tatar, no route");
}

}  // namespace
}  // namespace Pexor::Tests::Ui
