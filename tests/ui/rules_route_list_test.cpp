/*
 * Checks which catalogue routes are offered to the user: which ids are public, how the shell
 * caches and numbers them, and how selection and the duration filter treat the rest. Tests of
 * single rules pass in routes built by hand, while those on caching, selection and filtering start
 * a shell first. The cached list holds public routes only, but the selected route is looked up in
 * the whole catalogue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Features::Routes::RouteSelectionState;

// Reduces a list to its ids, so that one comparison covers content, order and repeats. Entries
// must not be null.
std::vector<std::string> Ids(const std::vector<Data::RouteRef>& routes) {
    std::vector<std::string> ids;
    for (const auto& r : routes) ids.push_back(r->id);
    return ids;
}

Data::RouteDefinition Route(std::string id, int minutes = 0, int points = 0) {
    Data::RouteDefinition r;
    r.id = std::move(id);
    r.estimatedDurationMinutes = minutes;
    for (int i = 0; i < points; ++i) r.points.push_back(Data::RoutePointDefinition{.id = "p" + std::to_string(i)});
    return r;
}

class RulesRouteListTest : public ShellTest {};

TEST_F(RulesRouteListTest, ExactlyThreeRoutesArePublic) {
    struct Case {
        const char* id;
        bool isPublic;
    };
    // The whole id has to match exactly: a capital letter, a trailing space or a mere prefix makes
    // a route not public.
    const Case cases[] = {
        {"kazan-20-kremlin", true},
        {"kazan-40-kremlin-baumana", true},
        {"kazan-60-kremlin-baumana-tatar", true},
        {"Kazan-20-kremlin", false},
        {"kazan-20-kremlin ", false},
        {"kazan-20", false},
        {"kazan-campus-test", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const Data::RouteDefinition r = Route(c.id);
        EXPECT_EQ(Shell::IsPublicKazanRoute(&r), c.isPublic) << '"' << c.id << '"';
    }
    EXPECT_FALSE(Shell::IsPublicKazanRoute(nullptr));
}

TEST_F(RulesRouteListTest, CachesThePublicRoutesInCatalogueOrder) {
    StartShell();
    EXPECT_EQ(Ids(Probe().Routes()), (std::vector<std::string>{Kremlin, Baumana, Tatar}));
    EXPECT_EQ(Probe().GetRouteById(Baumana)->title, "Кремль и улица Баумана");
    EXPECT_EQ(Probe().GetRouteById(CampusTest), nullptr) << "only public routes are looked up";
    EXPECT_EQ(Probe().GetRouteById(NightWalk), nullptr);

    // Route numbers count among the public routes, from 1.
    EXPECT_EQ(Probe().GetRouteIndex(Probe().GetRouteById(Tatar).get()), 3);
    // Built by hand with the id of a route that is not public. Since numbering starts at 1, 0 can
    // stand for "no number".
    const Data::RouteDefinition night = Route(NightWalk);
    EXPECT_EQ(Probe().GetRouteIndex(&night), 0);
    EXPECT_EQ(Probe().GetRouteIndex(nullptr), 0);
}

TEST_F(RulesRouteListTest, APublicRouteListedTwiceIsCachedTwice) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/twice"; });
    EXPECT_EQ(Ids(Probe().Routes()), (std::vector<std::string>{Kremlin, Kremlin}));
    // back() is the second copy, yet it gets number 1, so the lookup compares ids and not
    // addresses.
    EXPECT_EQ(Probe().GetRouteIndex(Probe().Routes().back().get()), 1) << "the first with that id";
}

TEST_F(RulesRouteListTest, TheSelectedRouteMayBeOneThatIsNotPublic) {
    StartShell();
    RouteSelectionState::SetSelectedRoute(NightWalk);
    // GetRouteById returns null for this same id, so the selection cannot be going through the
    // public list.
    EXPECT_EQ(Probe().GetSelectedRoute()->id, NightWalk);
    RouteSelectionState::SetSelectedRoute("no-such-route");
    EXPECT_EQ(Probe().GetSelectedRoute()->id, Kremlin) << "the catalogue's first route";
}

TEST_F(RulesRouteListTest, TestRoutesAreKnownByWordsInTheirIds) {
    struct Case {
        const char* id;
        bool test;
    };
    // The words "test", "campus" and "semvar" match anywhere in the id, so "latest" counts as a
    // test route because it ends in "test". Case matters: "Kazan-Test" and "SEMVAR" do not match.
    const Case cases[] = {
        {"kazan-campus-test", true}, {"semvar-1", true},          {"old-campus", true},
        {"latest", true},            {"Kazan-Test", false},       {"kazan-20-kremlin", false},
        {"SEMVAR", false},           {"kazan-night-walk", false},
    };
    for (const Case& c : cases) {
        const Data::RouteDefinition r = Route(c.id);
        EXPECT_EQ(ShellProbe::IsTestRoute(&r), c.test) << c.id;
    }
    EXPECT_FALSE(ShellProbe::IsTestRoute(nullptr));
}

TEST_F(RulesRouteListTest, FiltersByDurationAndNeverOffersTestRoutes) {
    StartShell();
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"all", {Kremlin, Baumana, Tatar}},
        {"20", {Kremlin}},
        {"40", {Baumana}},
        {"60", {Tatar}},
    };
    for (const Case& c : cases) {
        // RouteFilter() hands out a reference to the shell's own filter, so the assignment takes
        // effect on the next call.
        Probe().RouteFilter() = c.filter;
        EXPECT_EQ(Ids(Probe().GetFilteredRoutes()), c.shown) << c.filter;
    }

    Probe().RouteFilter() = "20";
    // Differs from the plain route below only in its id, so the refusal is due to the test rule
    // and not to the duration.
    const Data::RouteDefinition test = Route("walk-test", 20);
    const Data::RouteDefinition plain = Route("walk", 20);
    // One minute over is already too long for the "20" filter.
    const Data::RouteDefinition longer = Route("walk", 21);
    EXPECT_FALSE(Probe().RouteMatchesFilter(&test));
    EXPECT_TRUE(Probe().RouteMatchesFilter(&plain));
    EXPECT_FALSE(Probe().RouteMatchesFilter(&longer));
    Probe().RouteFilter() = "all";
    // Only the check on a single route lets this one through; the filtered list for "all" above
    // still holds just the three public routes.
    EXPECT_TRUE(Probe().RouteMatchesFilter(&test)) << "everything under all";
}

}  // namespace
}  // namespace Pexor::Tests::Ui
