/*
 * Checks the list of routes: the filter chips, one card per public route, the marking of the
 * selected card and what its button does. Tests read the page straight after the shell starts,
 * since it is built before it is shown, while those that tap a chip or a card button show it
 * first. Two states are kept apart: the filter decides which cards exist, and the selected route
 * decides how a card looks. A tap on a chip changes only the first, a tap on a card's button
 * changes the second and moves on to the details page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "info_screens_support.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/kit/pexor_widget_builders.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorButtonStyle;
using Features::UI::PexorUiTheme;
using Features::UI::PexorWidgetBuilders;

class RoutesScreenTest : public InfoScreensTest {
protected:
    Engine::GameObject* Page() const { return Content("Routes"); }
    // Gives the ids of the cards in child order, with the six characters of "Route_" cut off.
    // Cards that a rebuild has already replaced are left out by IsLive, so a filter change does
    // not mix old and new cards.
    std::vector<std::string> CardIds() const {
        std::vector<std::string> ids;
        for (const auto& child : Page()->children())
            if (IsLive(child.get()) && child->name.rfind("Route_", 0) == 0)
                ids.push_back(child->name.substr(6));
        return ids;
    }
    Engine::GameObject* Card(std::string_view routeId) const {
        return Find("Route_" + std::string(routeId), Page());
    }
};

TEST_F(RoutesScreenTest, LaysOutTheChipsAndOneCardPerPublicRoute) {
    StartShell();
    EXPECT_EQ(CardIds(), (std::vector<std::string>{Kremlin, Baumana, Tatar}));
    EXPECT_FLOAT_EQ(ContentHeight("Routes"), 768);  // max(760, 204 + 3 x 188)
    // The chips stand 90 apart, 80 wide with a gap of 10. Cards repeat every 188, which is 174 of
    // height and 14 of gap: 180, 368, 556.
    ExpectRects(Page(), {
                            {"Title", {20, 58, 350, 54}},
                            {"Subtitle", {20, 104, 350, 26}},
                            {"Filter_all", {20, 130, 80, 38}},
                            {"Filter_20", {110, 130, 80, 38}},
                            {"Filter_40", {200, 130, 80, 38}},
                            {"Filter_60", {290, 130, 80, 38}},
                            {"Route_kazan-20-kremlin", {20, 180, 350, 174}},
                            {"Route_kazan-40-kremlin-baumana", {20, 368, 350, 174}},
                            {"Route_kazan-60-kremlin-baumana-tatar", {20, 556, 350, 174}},
                        });
    // These positions count from the card's Fill and not from the page, so they are the same for
    // each card and one card is enough to check them.
    ExpectRects(Find("Route_kazan-40-kremlin-baumana/Fill", Page()), {
                                                                         {"Number", {16, 18, 42, 42}},
                                                                         {"Title", {74, 16, 188, 42}},
                                                                         {"Description", {74, 58, 220, 36}},
                                                                         {"Badge", {270, 18, 60, 30}},
                                                                         {"Meta", {16, 101, 230, 22}},
                                                                         {"Progress", {16, 136, 185, 6}},
                                                                         {"Count", {212, 127, 42, 24}},
                                                                         {"Select", {242, 116, 92, 40}},
                                                                     });
    // The chip captions are size 14 at height 38, best fit down to 11.
    const TextLook chip = ReadText("Filter_20/Fill/Text", Page());
    EXPECT_EQ(chip.maxSize, 14);
    EXPECT_EQ(chip.minSize, 11);
}

// The Kremlin route is selected at the start. One visit on each of two routes gives both cards a
// partly filled bar, so the selected and the plain bar colour can be compared.
TEST_F(RoutesScreenTest, TheSelectedCardStandsOutFromTheOthers) {
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Baumana, "spasskaya_tower");
    StartShell();
    // On the selected card the badge says that the route is active and the button offers to open
    // it. On the others the badge holds the route's level and the button offers to select it.
    ExpectLooks(
        Find("Route_kazan-20-kremlin/Fill", Page()),
        {
            {"Number/Fill/Text", "01", 18, 0, FontStyle::Bold, PexorUiTheme::Gold, TextAnchor::MiddleCenter},
            {"Title", "Маршрут — 20 минут", 19, 14, FontStyle::Bold, PexorUiTheme::Ink,
             TextAnchor::UpperLeft},
            {"Description", "Территория Казанского кремля", 14, 11, FontStyle::Normal, PexorUiTheme::Muted,
             TextAnchor::UpperLeft},
            {"Badge/Fill/Text", "Активен", 13, 0, FontStyle::Bold, PexorUiTheme::Primary,
             TextAnchor::MiddleCenter},
            {"Meta", "20 мин   ·   996 м   ·   3 точек", 14, 11, FontStyle::Bold, PexorUiTheme::Ink,
             TextAnchor::UpperLeft},
            {"Count", "1/3", 15, 0, FontStyle::Normal, PexorUiTheme::Muted, TextAnchor::UpperLeft},
            {"Select/Fill/Text", "Открыть", 14, 11, FontStyle::Bold, PexorUiTheme::White,
             TextAnchor::MiddleCenter},
        });
    ExpectLooks(
        Find("Route_kazan-40-kremlin-baumana/Fill", Page()),
        {
            {"Number/Fill/Text", "02", 18, 0, FontStyle::Bold, PexorUiTheme::Gold, TextAnchor::MiddleCenter},
            {"Description", "Кремль → улица Баумана → Богоявленская колокольня", 14, 11, FontStyle::Normal,
             PexorUiTheme::Muted, TextAnchor::UpperLeft},
            {"Badge/Fill/Text", "Средний", 13, 0, FontStyle::Bold, PexorUiTheme::Muted,
             TextAnchor::MiddleCenter},
            {"Meta", "40 мин   ·   1.7 км   ·   4 точек", 14, 11, FontStyle::Bold, PexorUiTheme::Ink,
             TextAnchor::UpperLeft},
            {"Count", "1/4", 15, 0, FontStyle::Normal, PexorUiTheme::Muted, TextAnchor::UpperLeft},
            {"Select/Fill/Text", "Выбрать", 14, 11, FontStyle::Bold, PexorUiTheme::White,
             TextAnchor::MiddleCenter},
        });
    EXPECT_EQ(ReadText("Route_kazan-60-kremlin-baumana-tatar/Fill/Badge/Fill/Text", Page()).text, "Полный");
    EXPECT_EQ(ReadText("Route_kazan-60-kremlin-baumana-tatar/Fill/Number/Fill/Text", Page()).text, "03");

    // What the selection changes on a card. The surface and the bare progress track are compared
    // with fixed colours in the loop, because they are the same on both cards.
    struct Accent {
        const char* routeId;
        Engine::UI::Color border, badgeFill, badgeBorder, progressFill;
        PexorButtonStyle select;
        float fillWidth;
    };
    // One visit fills the 185 wide track by one part in three or in four: about 61.7 for the first
    // route and 46.25 for the second.
    const Accent accents[] = {
        {Kremlin, PexorUiTheme::Primary, PexorUiTheme::PrimarySoft, PexorUiTheme::Primary,
         PexorUiTheme::Primary, PexorButtonStyle::Primary, 185.0f / 3},
        {Baumana, PexorUiTheme::Border, PexorUiTheme::SurfaceWarm, PexorUiTheme::Border, PexorUiTheme::Border,
         PexorButtonStyle::Dark, 185.0f / 4},
    };
    for (const Accent& a : accents) {
        SCOPED_TRACE(a.routeId);
        Engine::GameObject* card = Card(a.routeId);
        EXPECT_EQ(GraphicColor(card), a.border);
        EXPECT_EQ(GraphicColor("Fill", card), PexorUiTheme::Surface);
        EXPECT_EQ(GraphicColor("Fill/Badge/Fill", card), a.badgeFill);
        EXPECT_EQ(GraphicColor("Fill/Badge", card), a.badgeBorder);
        EXPECT_EQ(GraphicColor("Fill/Progress", card), PexorUiTheme::Border);
        EXPECT_EQ(GraphicColor("Fill/Progress/Fill", card), a.progressFill);
        EXPECT_TRUE(RectIs(Find("Fill/Progress/Fill", card), {0, 0, a.fillWidth, 6}));
        // The expected colour is asked from the widget builder, so a new palette does not break
        // this check; a card using the wrong button style does.
        EXPECT_EQ(GraphicColor("Fill/Select/Fill", card), PexorWidgetBuilders::GetButtonFill(a.select));
    }
}

// Covers both ends of the bar. With no visit the fill object is missing altogether and does not
// exist with a width of zero, so code that looks for it must allow for that. With all points
// visited it is as wide as the track, 185.
TEST_F(RoutesScreenTest, ProgressGoesFromTheBareTrackToAFullBar) {
    StartShell();
    EXPECT_EQ(ReadText("Fill/Count", Card(Kremlin)).text, "0/3");
    EXPECT_TRUE(FindAll("Fill/Progress/Fill", Card(Kremlin)).empty()) << "only the track";
    for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"})
        MarkVisited(Kremlin, point);
    // The visits were recorded after the page had been built, so it is shown again before the new
    // count is read.
    Probe().ShowScreen("Routes");
    EXPECT_EQ(ReadText("Fill/Count", Card(Kremlin)).text, "3/3");
    EXPECT_TRUE(RectIs(Find("Fill/Progress/Fill", Card(Kremlin)), {0, 0, 185, 6}));
}

TEST_F(RoutesScreenTest, AChipFiltersTheCardsAndRebuildsOnlyThisScreen) {
    struct Case {
        const char* chip;
        std::vector<std::string> cards;
        // The number comes from the route's place among all public routes, so the only card left
        // by the 40 minute filter still reads "02".
        const char* firstNumber;
        // One card needs 204 + 188 = 392, which is raised to the minimum of 760. Three cards need
        // 768 and pass it.
        float contentHeight;
    };
    const std::vector<Case> cases = {
        {"20", {Kremlin}, "01", 760},
        {"40", {Baumana}, "02", 760},
        {"60", {Tatar}, "03", 760},
        {"all", {Kremlin, Baumana, Tatar}, "01", 768},
    };
    StartShell();
    Probe().ShowScreen("Routes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        // Serves as a witness: it is looked up before the tap and must still be live after a full
        // frame, which a rebuild of the home screen would not allow.
        Engine::GameObject* homeTitle = Find("Title", ScreenRoot("Home"));
        ASSERT_TRUE(Tap("Filter_" + std::string(c.chip), Page()));
        Frame();
        EXPECT_TRUE(IsLive(homeTitle)) << "the home screen was rebuilt";
        EXPECT_EQ(Shown(), "Routes");
        EXPECT_EQ(Probe().RouteFilter(), c.chip);
        EXPECT_EQ(CardIds(), c.cards);
        // The first remaining card moves up to the top slot at 180, whichever route it belongs to;
        // filtered cards leave no gap.
        EXPECT_TRUE(RectIs(Card(c.cards.front()), {20, 180, 350, 174}));
        EXPECT_EQ(ReadText("Fill/Number/Fill/Text", Card(c.cards.front())).text, c.firstNumber);
        EXPECT_EQ(ReadText("Subtitle", Page()).text, "3 маршрутов") << "the count is of all public routes";
        EXPECT_FLOAT_EQ(ContentHeight("Routes"), c.contentHeight);
        // Exactly one chip is dark. All four are read in each round, so a chip that keeps its dark
        // fill from the previous filter is noticed.
        for (const char* chip : {"all", "20", "40", "60"}) {
            const bool selected = std::string(chip) == c.chip;
            EXPECT_EQ(GraphicColor("Filter_" + std::string(chip) + "/Fill", Page()),
                      PexorWidgetBuilders::GetButtonFill(selected ? PexorButtonStyle::Dark
                                                                  : PexorButtonStyle::Secondary))
                << chip;
        }
        // Filtering out the selected route's card does not change the selection: it is still the
        // Kremlin route when only another card is on the page.
        EXPECT_EQ(SelectedRouteId(), Kremlin);
    }
    // The chip already chosen rebuilds the same page.
    ASSERT_TRUE(Tap("Filter_all", Page()));
    EXPECT_EQ(CardIds(), (std::vector<std::string>{Kremlin, Baumana, Tatar}));
}

TEST_F(RoutesScreenTest, TheCardButtonSelectsTheRouteAndOpensItsDetails) {
    StartShell();
    Probe().ShowScreen("Routes");
    // The path is needed because the button is nested in the card's Fill; the tap goes to the
    // button and not to the card.
    ASSERT_TRUE(Tap("Fill/Select", Card(Baumana)));
    EXPECT_EQ(SelectedRouteId(), Baumana);
    EXPECT_EQ(Shown(), "RouteDetails");
    EXPECT_EQ(ReadText("Title", Content("RouteDetails")).text, "Маршрут 2 · 40 минут");
    // Back on the list the new selection is the marked card.
    Probe().ShowScreen("Routes");
    EXPECT_EQ(ReadText("Fill/Select/Fill/Text", Card(Baumana)).text, "Открыть");
    // Having lost the selection, the card shows its level again in place of the active badge.
    EXPECT_EQ(ReadText("Fill/Badge/Fill/Text", Card(Kremlin)).text, "Лёгкий");

    // The route already selected only opens its details.
    int changes = 0;
    // Subscribed only now, so the change made by the first tap is not counted. The handler writes
    // to a local variable and is removed as soon as the second tap is done.
    const auto token = Features::Routes::RouteSelectionState::SelectedRouteChanged().Subscribe(
        [&](const std::string&) { ++changes; });
    ASSERT_TRUE(Tap("Fill/Select", Card(Baumana)));
    Features::Routes::RouteSelectionState::SelectedRouteChanged().Unsubscribe(token);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Shown(), "RouteDetails");
}

// Guidance belongs to the route it was started for, so it must not run on once another one is
// chosen.
TEST_F(RoutesScreenTest, SelectingAnotherRouteStopsARunningWalk) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 40);
    Probe().ShowScreen("RouteDetails");
    Probe().ShowNavigationMap();  // a walk on the map alone
    // Makes sure that a walk is running. Without this the later check for no navigation would also
    // pass if none had ever begun.
    ASSERT_TRUE(Session()->IsNavigating());
    Probe().ShowScreen("Routes");
    ASSERT_TRUE(Tap("Fill/Select", Card(Tatar)));
    EXPECT_FALSE(Session()->IsNavigating());
    EXPECT_EQ(Shown(), "RouteDetails");
}

// The switch happens after the page was built and without showing it again. Captions, levels,
// descriptions and units all have to change, and both a selected and a plain card are read because
// their badge and button texts differ.
TEST_F(RoutesScreenTest, TextsFollowTheLanguage) {
    StartShell();
    SetTatar();
    EXPECT_EQ(ReadText("Title", Page()).text, "Маршрутлар");
    EXPECT_EQ(ReadText("Subtitle", Page()).text, "3 маршрут");
    EXPECT_EQ(ReadText("Filter_all/Fill/Text", Page()).text, "Барысы");
    EXPECT_EQ(ReadText("Filter_40/Fill/Text", Page()).text, "40 мин");
    EXPECT_EQ(ReadText("Fill/Badge/Fill/Text", Card(Kremlin)).text, "Актив");
    EXPECT_EQ(ReadText("Fill/Description", Card(Kremlin)).text, "Казан Кремле территориясе");
    EXPECT_EQ(ReadText("Fill/Select/Fill/Text", Card(Kremlin)).text, "Ачу");
    EXPECT_EQ(ReadText("Fill/Badge/Fill/Text", Card(Baumana)).text, "Уртача");
    EXPECT_EQ(ReadText("Fill/Description", Card(Baumana)).text, "Кремль → Бауман урамы");
    EXPECT_EQ(ReadText("Fill/Meta", Card(Baumana)).text, "40 мин   ·   1.7 км   ·   4 нокта");
    EXPECT_EQ(ReadText("Fill/Select/Fill/Text", Card(Baumana)).text, "Сайлау");
}

// An empty catalogue is a normal state here: the subtitle counts zero, the chips stay in place and
// the height falls back to its minimum.
TEST_F(RoutesScreenTest, WithoutPublicRoutesOnlyTheHeaderAndChipsShow) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    EXPECT_TRUE(CardIds().empty());
    EXPECT_EQ(ReadText("Subtitle", Page()).text, "0 маршрутов");
    for (const char* chip : {"Filter_all", "Filter_20", "Filter_40", "Filter_60"})
        EXPECT_TRUE(Find(chip, Page()));
    EXPECT_FLOAT_EQ(ContentHeight("Routes"), 760);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
