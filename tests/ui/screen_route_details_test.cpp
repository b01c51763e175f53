/*
 * Checks the page that shows one route: its progress card, the timeline of points, the two large
 * buttons and where taps lead. A test records visits or picks a catalogue and default route,
 * starts the shell, then reads texts, colours and rectangles from the object tree below the page's
 * content. Rows are found through object names built from point ids, so the names are part of what
 * is tested. The layout test starts a shell several times and resets the runtime between rounds,
 * as each round needs a tree built from its own settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "info_screens_support.h"
#include "src/catalog/pexor_text.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

// Lookups start at this page's content, so names that other screens also use, such as Title,
// cannot match there. No pointer is cached, because a rebuild replaces the objects.
class RouteDetailsScreenTest : public InfoScreensTest {
protected:
    Engine::GameObject* Page() const { return Content("RouteDetails"); }
    Engine::GameObject* Row(std::string_view pointId) const {
        return Find("PointRow_" + std::string(pointId), Page());
    }
    // Returns the ids in child order, so one comparison covers the number, identity and order of
    // the rows.
    std::vector<std::string> RowIds() const {
        std::vector<std::string> ids;
        // A replaced child can stay in the list until the frame ends. Without IsLive a freshly
        // rebuilt page could report its rows twice.
        for (const auto& child : Page()->children())
            if (IsLive(child.get()) && child->name.rfind("PointRow_", 0) == 0)
                ids.push_back(child->name.substr(9));
        return ids;
    }
};

// Runs one layout check for 0, 1, 3, 4 and 5 points. Everything above the timeline keeps its
// place; the rows, the line, the buttons and the content height follow the count.
TEST_F(RouteDetailsScreenTest, TheTimelineAndButtonsFollowTheNumberOfPoints) {
    struct Case {
        const char* catalog;
        const char* routeId;
        std::vector<std::string> points;
        // Top of the upper button, 344 + 76 per point: three points give 344 + 228 = 572.
        float buttonsY;
        // The values fit max(760, 500 + 76 x points). Four points give 804, which is 36 below the
        // lower button's edge at 648 + 64 + 56 = 768. Three would give 728 and are raised to 760.
        float contentHeight;
    };
    // The second catalogue adds the two short timelines, one point and none, where no line is
    // expected. The blank id in the Tatar route must come back from the row name as it is.
    const std::vector<Case> cases = {
        {"Pexor/routes.demo", Kremlin, {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}, 572, 760},
        {"Pexor/routes.demo",
         Baumana,
         {"spasskaya_tower", "petropavlovsky_cathedral", "alexandrovsky_passage", "epiphany_belltower"},
         648,
         804},
        {"Pexor/routes.demo",
         Tatar,
         {"spasskaya_tower", "epiphany_belltower", "al_marjani_mosque", "shamil_house", " "},
         724,
         880},
        {"Pexor/pointless", Kremlin, {"spasskaya_tower"}, 420, 760},
        {"Pexor/pointless", Baumana, {}, 344, 760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalog) + " " + c.routeId);
        StartShell([&](Shell& s) {
            s.catalogResourcePath = c.catalog;
            s.defaultRouteId = c.routeId;
        });
        EXPECT_EQ(RowIds(), c.points);
        EXPECT_FLOAT_EQ(ContentHeight("RouteDetails"), c.contentHeight);
        // Rectangles are relative to the parent, so the texts in the card count from the card's
        // own corner. The lower button is 64 further down: 56 of height and 8 of gap.
        ExpectRects(Page(), {
                                {"Back", {20, 57, 36, 36}},
                                {"Title", {20, 118, 350, 46}},
                                {"Subtitle", {20, 171, 350, 30}},
                                {"ProgressCard", {20, 220, 350, 78}},
                                {"ProgressCard/Fill/Meta", {16, 15, 185, 22}},
                                {"ProgressCard/Fill/Eta", {206, 15, 128, 22}},
                                {"ProgressCard/Fill/Progress", {16, 50, 288, 7}},
                                {"ProgressCard/Fill/Count", {309, 41, 28, 24}},
                                {"OpenMap", {20, c.buttonsY, 350, 56}},
                                {"StartAR", {20, c.buttonsY + 64, 350, 56}},
                            });
        const auto n = static_cast<float>(c.points.size());
        // The line joins the centres of the first and last markers. Rows begin at 318 and markers
        // are 44 high, so it starts at 318 + 22 = 340. With three points it is 152 long and ends
        // at 492, the centre of the third marker. Fewer than two points leave nothing to join.
        if (c.points.size() > 1) {
            EXPECT_TRUE(RectIs(Find("TimelineLine", Page()), {40, 340, 2, 76 * (n - 1)}));
            EXPECT_LT(Find("TimelineLine", Page())->GetSiblingIndex(),
                      Row(c.points.front())->GetSiblingIndex())
                << "the line is drawn under the rows";
        } else {
            EXPECT_TRUE(FindAll("TimelineLine", Page()).empty());
        }
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const std::string& id = c.points[i];
            SCOPED_TRACE(id);
            // Rows repeat every 76, which is 70 of height and 6 of gap: the third one starts at
            // 318 + 152 = 470.
            const float y = 318 + 76 * static_cast<float>(i);
            EXPECT_TRUE(RectIs(Row(id), {20, y, 350, 70}));
            ExpectRects(Row(id), {
                                     {"PointNo_" + id, {0, 0, 44, 44}},
                                     {"PointNo_" + id + "/Fill/Number", {0, 0, 42, 42}},
                                     {"PointName_" + id, {64, 0, 220, 32}},
                                     {"PointDesc_" + id, {64, 34, 230, 34}},
                                     {"PointState_" + id, {290, 13, 60, 22}},
                                     {"OpenHistory", {326, 42, 20, 20}},
                                 });
        }
        // Clears this round's objects before the next shell starts. Pointers from Page() or Row()
        // must not be used past this point.
        Engine::Runtime::Reset();
    }
}

TEST_F(RouteDetailsScreenTest, ShowsTheRouteAndItsProgress) {
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Kremlin, "syuyumbike_tower");
    StartShell();
    // The remaining time follows the unvisited share: 20 x 1/3 = 6.7 is shown as 7. The 996 m is
    // the length of the whole route and does not shrink with visits.
    ExpectLooks(Page(), {
                            {"Title", "Маршрут 1 · 20 минут", 34, 0, FontStyle::Bold, PexorUiTheme::Ink,
                             TextAnchor::UpperLeft},
                            {"Subtitle", "Территория Казанского кремля", 18, 0, FontStyle::Normal,
                             PexorUiTheme::Muted, TextAnchor::UpperLeft},
                            {"ProgressCard/Fill/Meta", "2 из 3 точек · 996 м", 15, 0, FontStyle::Normal,
                             PexorUiTheme::Muted, TextAnchor::UpperLeft},
                            {"ProgressCard/Fill/Eta", "≈ 7 мин осталось", 15, 0, FontStyle::Bold,
                             PexorUiTheme::Primary, TextAnchor::UpperRight},
                            {"ProgressCard/Fill/Count", "2/3", 15, 0, FontStyle::Normal, PexorUiTheme::Muted,
                             TextAnchor::MiddleRight},
                            {"OpenMap/Fill/Text", "Открыть карту", 18, 11, FontStyle::Bold, PexorUiTheme::Ink,
                             TextAnchor::MiddleLeft},
                            {"StartAR/Fill/Text", "Начать AR-прогулку", 18, 11, FontStyle::Bold,
                             PexorUiTheme::White, TextAnchor::MiddleLeft},
                        });
    // A bordered box is two nested graphics: the outer one has the border colour and its Fill
    // child the surface colour, so both are read.
    EXPECT_EQ(GraphicColor("ProgressCard", Page()), PexorUiTheme::Border);
    EXPECT_EQ(GraphicColor("ProgressCard/Fill", Page()), PexorUiTheme::SurfaceWarm);
    EXPECT_EQ(GraphicColor("ProgressCard/Fill/Progress/Fill", Page()), PexorUiTheme::Primary);
    EXPECT_TRUE(RectIs(Find("ProgressCard/Fill/Progress/Fill", Page()), {0, 0, 288.0f * 2 / 3, 7}));
    EXPECT_EQ(IconIdOf("OpenMap/Fill/Icon", Page()), "map");
    EXPECT_EQ(IconIdOf("StartAR/Fill/Icon", Page()), "ar");
    EXPECT_EQ(IconIdOf("Back/Fill/Icon", Page()), "chev-left");
}

// Points visited out of order: the current point is the first unvisited one
// in list order, and a visited point after it is still ticked.
TEST_F(RouteDetailsScreenTest, MarkersShowVisitedCurrentAndComingPoints) {
    MarkVisited(Baumana, "spasskaya_tower");
    MarkVisited(Baumana, "alexandrovsky_passage");
    StartShell([](Shell& s) { s.defaultRouteId = Baumana; });
    enum class Kind { Visited, Current, Coming };
    struct Case {
        const char* pointId;
        Kind kind;
        // Place in the whole list, counted from 1. Ticked points keep their place, so the
        // unvisited ones here are 2 and 4 rather than 1 and 2. It is nullptr where a check
        // replaces the number.
        const char* number;
        const char* subtitleKey;  // nullptr: the catalogue's short description
    };
    const Case cases[] = {
        {"spasskaya_tower", Kind::Visited, nullptr, "point.spasskayaShort"},
        {"petropavlovsky_cathedral", Kind::Current, "2", "point.petropavlovsky"},
        {"alexandrovsky_passage", Kind::Visited, nullptr, nullptr},
        {"epiphany_belltower", Kind::Coming, "4", "point.epiphany"},
    };
    // Kept for the whole loop, because `point` below refers to an element inside the route.
    const auto route = PublicRoute(Baumana);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointId);
        const std::string id = c.pointId;
        Engine::GameObject* row = Row(id);
        Engine::GameObject* marker = Find("PointNo_" + id, row);
        const Engine::UI::Color markerColor = c.kind == Kind::Visited   ? PexorUiTheme::Primary
                                              : c.kind == Kind::Current ? PexorUiTheme::Danger
                                                                        : PexorUiTheme::Surface;
        EXPECT_EQ(GraphicColor("Fill", marker), markerColor);
        // Visited and current markers use one colour for border and fill; only a coming point has
        // a border that differs from its surface.
        EXPECT_EQ(GraphicColor(marker), c.kind == Kind::Coming ? PexorUiTheme::Border : markerColor);
        if (c.kind == Kind::Visited) {
            // The check is centred in the 42 wide fill: 10 + 22 + 10.
            EXPECT_TRUE(RectIs(Find("Fill/Check", marker), {10, 10, 22, 22}));
            EXPECT_EQ(IconIdOf("Fill/Check", marker), "check");
            EXPECT_EQ(GraphicColor("Fill/Check", marker), PexorUiTheme::White);
            EXPECT_TRUE(FindAll("Fill/Number", marker).empty());
        } else {
            ExpectLooks(marker, {{"Fill/Number", c.number, 18, 0, FontStyle::Bold,
                                  c.kind == Kind::Current ? PexorUiTheme::White : PexorUiTheme::Muted,
                                  TextAnchor::MiddleCenter}});
        }
        // Carries only the expected text, size, style, colour and alignment into the table below.
        // Its path is not read, since the table gives the real one.
        const LookRow state =
            c.kind == Kind::Visited ? LookRow{"",
                                              "Пройдено",
                                              13,
                                              0,
                                              FontStyle::Normal,
                                              PexorUiTheme::Faint,
                                              TextAnchor::MiddleRight}
            : c.kind == Kind::Current
                ? LookRow{"",
                          "● Сейчас",
                          13,
                          0,
                          FontStyle::Bold,
                          PexorUiTheme::Danger,
                          TextAnchor::MiddleRight}
                : LookRow{"", "AR", 13, 0, FontStyle::Normal, PexorUiTheme::Faint, TextAnchor::MiddleRight};
        // The result is dereferenced at once, so each id in the cases has to belong to this route.
        const auto& point = *std::find_if(route->points.begin(), route->points.end(),
                                          [&](const Data::RoutePointDefinition& p) { return p.id == id; });
        ExpectLooks(row, {
                             {"PointName_" + id, point.name, 19, 13, FontStyle::Bold, PexorUiTheme::Ink,
                              TextAnchor::UpperLeft},
                             {"PointDesc_" + id,
                              c.subtitleKey ? Data::PexorText::T(c.subtitleKey) : "Торговый дом XIX века", 14,
                              11, FontStyle::Normal, PexorUiTheme::Muted, TextAnchor::UpperLeft},
                             {"PointState_" + id, state.text, state.size, 0, state.style, state.color,
                              state.alignment},
                         });
        EXPECT_EQ(IconIdOf("OpenHistory", row), "chev-right");
        EXPECT_EQ(GraphicColor("OpenHistory", row), PexorUiTheme::Faint);
    }
}

// With no point left to visit, no row may be marked as current: the exact "Пройдено" on all three
// rows rules out the "● Сейчас" text.
TEST_F(RouteDetailsScreenTest, AFinishedRouteHasNoCurrentPoint) {
    for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"})
        MarkVisited(Kremlin, point);
    StartShell();
    for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}) {
        EXPECT_EQ(ReadText("PointState_" + std::string(point), Row(point)).text, "Пройдено") << point;
        EXPECT_TRUE(Find("PointNo_" + std::string(point) + "/Fill/Check", Row(point))) << point;
    }
    // The unvisited share is now 0, and 20 x 0 = 0, yet the page still shows one minute: the
    // display does not go down to zero.
    EXPECT_EQ(ReadText("ProgressCard/Fill/Eta", Page()).text, "≈ 1 мин осталось");
    EXPECT_EQ(ReadText("ProgressCard/Fill/Count", Page()).text, "3/3");
    EXPECT_TRUE(RectIs(Find("ProgressCard/Fill/Progress/Fill", Page()), {0, 0, 288, 7}));
}

TEST_F(RouteDetailsScreenTest, ButtonsLeadBackToTheMapIntoArAndToAPointsHistory) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 40);
    struct Case {
        const char* button;
        const char* shown;
    };
    // OpenMap has to stay last, because the check after the loop reads the navigation state that
    // its tap leaves behind.
    const Case cases[] = {
        {"Back", "Routes"},
        {"StartAR", "ArDisclosure"},  // a fresh run asks for consent first
        {"OpenMap", "NavigationMap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The tap of the round before has left the page, so it is shown again before the next
        // button is pressed.
        Probe().ShowScreen("RouteDetails");
        ASSERT_TRUE(Tap(c.button, Page()));
        EXPECT_EQ(Shown(), c.shown);
    }
    EXPECT_TRUE(Session()->IsNavigating()) << "the map starts guidance";
    Probe().StopNavigationGuidance();

    // One earlier visit makes the final count telling: 1 means the tapped, unvisited point was
    // left alone, while 2 would mean that opening its history marked it.
    MarkVisited(Kremlin, "spasskaya_tower");
    Probe().ShowScreen("RouteDetails");
    ASSERT_TRUE(Tap(Row("syuyumbike_tower")));
    EXPECT_EQ(Shown(), "PointHistory");
    EXPECT_EQ(Probe().HistoryRouteId(), Kremlin);
    EXPECT_EQ(Probe().HistoryPointId(), "syuyumbike_tower");
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 1) << "opening a history marks nothing";
}

// The language changes while the shell runs, so the page already built has to pick up the new
// texts without being opened again.
TEST_F(RouteDetailsScreenTest, TextsFollowTheLanguage) {
    MarkVisited(Kremlin, "spasskaya_tower");
    StartShell();
    SetTatar();
    // One visit leaves 20 x 2/3 = 13.3 minutes, shown as 14. Rounding to the nearest minute would
    // give 13, so this value guards the way the time is rounded.
    ExpectLooks(Page(), {
                            {"Title", "1 нче маршрут · 20 минут", 34, 0, FontStyle::Bold, PexorUiTheme::Ink,
                             TextAnchor::UpperLeft},
                            {"Subtitle", "Казан Кремле территориясе", 18, 0, FontStyle::Normal,
                             PexorUiTheme::Muted, TextAnchor::UpperLeft},
                            {"ProgressCard/Fill/Meta", "1 / 3 нокта · 996 м", 15, 0, FontStyle::Normal,
                             PexorUiTheme::Muted, TextAnchor::UpperLeft},
                            {"ProgressCard/Fill/Eta", "≈ 14 мин калды", 15, 0, FontStyle::Bold,
                             PexorUiTheme::Primary, TextAnchor::UpperRight},
                        });
    EXPECT_EQ(ReadText("OpenMap/Fill/Text", Page()).text, "Картаны ачу");
    EXPECT_EQ(ReadText("StartAR/Fill/Text", Page()).text, "AR-сәяхәтне башлау");
    EXPECT_EQ(ReadText("PointName_syuyumbike_tower", Row("syuyumbike_tower")).text, "Сөембикә манарасы");
    EXPECT_EQ(ReadText("PointState_spasskaya_tower", Row("spasskaya_tower")).text, "Үтелде");
    EXPECT_EQ(ReadText("PointState_syuyumbike_tower", Row("syuyumbike_tower")).text, "● Хәзер");
}

// The message sits directly on the screen's root and not in the scrolled content, hence ScreenRoot
// instead of Page().
TEST_F(RouteDetailsScreenTest, AnEmptyCatalogueShowsOnlyThatNoRouteWasFound) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    Engine::GameObject* root = ScreenRoot("RouteDetails");
    ExpectLooks(root, {{"Title", "Маршрут не найден", 30, 0, FontStyle::Bold, PexorUiTheme::Ink,
                        TextAnchor::UpperLeft}});
    EXPECT_TRUE(RectIs(Find("Title", root), {20, 58, 350, 45}));
    // Counting live children shows that nothing at all stands beside the message; lookups by name
    // could rule out only the objects they name.
    std::size_t live = 0;
    for (const auto& child : root->children()) live += IsLive(child.get()) ? 1 : 0;
    EXPECT_EQ(live, 1u);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
