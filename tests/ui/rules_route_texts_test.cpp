/*
 * Checks the figures and texts shown for a route: duration, distance, badge, titles and
 * description. Most rules need nothing but the route, so the tests build one by hand; the hero
 * title also needs a started shell, because it carries the route's number among the public ones.
 * Expected strings are Russian until a test switches the language.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/catalog/pexor_language_state.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

Data::RouteDefinition Route(std::string id, int minutes, int points, float meters = 0) {
    Data::RouteDefinition r;
    r.id = std::move(id);
    r.estimatedDurationMinutes = minutes;
    r.distanceMeters = meters;
    for (int i = 0; i < points; ++i) r.points.push_back(Data::RoutePointDefinition{.id = "p" + std::to_string(i)});
    return r;
}

class RulesRouteTextsTest : public ShellTest {};

TEST_F(RulesRouteTextsTest, DurationAndDistanceFallBackOnThePoints) {
    struct Case {
        int minutes;
        float meters;
        int points;
        int duration;
        float distance;
    };
    // Without a positive value of its own, a route gets 6 minutes a point but at least 10, and 280
    // metres a point, or 120 with no points. Three points thus give 18 minutes and 840 metres, and
    // one point gives 10 minutes, not 6. Negative values count as absent.
    const Case cases[] = {
        {20, 995.8f, 3, 20, 995.8f},
        {0, 0, 1, 10, 280},
        {0, 0, 3, 18, 840},
        {0, 0, 0, 10, 120},
        {-5, -1, 2, 12, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " min, " << c.meters << " m, " << c.points << " points");
        const Data::RouteDefinition r = Route("walk", c.minutes, c.points, c.meters);
        EXPECT_EQ(ShellProbe::GetRouteDuration(&r), c.duration);
        EXPECT_FLOAT_EQ(ShellProbe::GetRouteDistance(&r), c.distance);
    }
    // A missing route gives plain zeros, not the 10 minutes and 120 metres of a route without
    // points.
    EXPECT_EQ(ShellProbe::GetRouteDuration(nullptr), 0);
    EXPECT_EQ(ShellProbe::GetRouteDistance(nullptr), 0);
}

// The unit is chosen before rounding, and the decimal mark is a point.
TEST_F(RulesRouteTextsTest, FormatsDistancesInMetresOrKilometres) {
    struct Case {
        float meters;
        const char* text;
    };
    // 999.7 is below 1000, so it stays in metres and then rounds up to "1000 м", while an even
    // 1000 turns into "1.0 км". 1250 is an exact tie at 1.25 and goes up to 1.3.
    const Case cases[] = {
        {0, "0 м"},        {995.8f, "996 м"},  {999.7f, "1000 м"},   {1000, "1.0 км"},
        {1234, "1.2 км"},  {1250, "1.3 км"},   {12345, "12.3 км"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellProbe::FormatDistance(c.meters), c.text) << c.meters;
}

TEST_F(RulesRouteTextsTest, BadgesByDuration) {
    struct Case {
        const char* id;
        int minutes;
        const char* badge;
    };
    // The edges are 20 and 60: up to 20 minutes is the lightest badge, 21 to 59 the middle one,
    // and 60 or more the fullest. A test id overrides the duration, as the last row shows with 60
    // minutes.
    const Case cases[] = {
        {"walk", 10, "Лёгкий"},  {"walk", 20, "Лёгкий"},  {"walk", 21, "Средний"},     {"walk", 59, "Средний"},
        {"walk", 60, "Полный"},  {"walk", 90, "Полный"},  {"walk-test", 60, "Тест"},
    };
    for (const Case& c : cases) {
        const Data::RouteDefinition r = Route(c.id, c.minutes, 1);
        EXPECT_EQ(ShellProbe::GetRouteBadge(&r), c.badge) << c.id << " " << c.minutes;
    }
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    const Data::RouteDefinition r = Route("walk", 40, 1);
    EXPECT_EQ(ShellProbe::GetRouteBadge(&r), "Уртача");
}

TEST_F(RulesRouteTextsTest, NamesRoutesOnCardsAndAsTheHero) {
    StartShell();
    const Data::RouteDefinition plain = Route("walk", 40, 2);
    Data::RouteDefinition test = Route("kazan-campus-test", 15, 2);
    test.title = "Тест кампуса";
    Data::RouteDefinition untitledTest = test;
    // A title of spaces alone counts as missing, so the card falls back on the generic name for
    // test routes.
    untitledTest.title = "  ";
    EXPECT_EQ(ShellProbe::FormatRouteCardTitle(&plain), "Маршрут — 40 минут");
    EXPECT_EQ(ShellProbe::FormatRouteCardTitle(&test), "Тест кампуса");
    EXPECT_EQ(ShellProbe::FormatRouteCardTitle(&untitledTest), "Тестовый маршрут");

    // The 2 is this route's place among the public routes. The two titles checked next belong to
    // routes without such a place, and they show their own names instead.
    EXPECT_EQ(Probe().FormatHeroRouteTitle(PublicRoute(Baumana).get()), "Маршрут 2 · 40 минут");
    EXPECT_EQ(Probe().FormatHeroRouteTitle(&test), "Тест кампуса");
    Features::Routes::RouteSelectionState::SetSelectedRoute(NightWalk);
    EXPECT_EQ(Probe().FormatHeroRouteTitle(Probe().GetSelectedRoute().get()), "Ночная Казань");

    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    EXPECT_EQ(Probe().FormatHeroRouteTitle(PublicRoute(Tatar).get()), "3 нче маршрут · 60 минут");
}

TEST_F(RulesRouteTextsTest, DescriptionsShowArrows) {
    struct Case {
        const char* id;
        const char* description;
        const char* shown;
    };
    // The Kremlin route shows a fixed text whatever its description says; the others have each
    // "->" replaced. In "-->" only the last two characters form an arrow, so the first dash stays.
    const Case cases[] = {
        {"kazan-20-kremlin", "Что угодно -> ещё", "Территория Казанского кремля"},
        {"kazan-40-kremlin-baumana", "Кремль -> Баумана -> Кабан", "Кремль → Баумана → Кабан"},
        {"walk", "->->", "→→"},
        {"walk", "-->", "-→"},
        {"walk", "без стрелок", "без стрелок"},
        {"walk", "", ""},
    };
    for (const Case& c : cases) {
        Data::RouteDefinition r = Route(c.id, 20, 1);
        r.description = c.description;
        EXPECT_EQ(ShellProbe::FormatRouteDescription(&r), c.shown) << c.description;
    }
    EXPECT_EQ(ShellProbe::FormatRouteDescription(nullptr), "");
}

}  // namespace
}  // namespace Pexor::Tests::Ui
