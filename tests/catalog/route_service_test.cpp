/*
 * Checks the route service's lookup, its lazy caching and the lifetime of what it hands out. A
 * counting fake takes the place of the catalogue source, so a test can change the source after a
 * load and see whether the service went back to it; the last test uses the resource-backed
 * repository to switch languages. A getter calls the repository's Load when nothing is cached, and
 * Reload just makes the next getter load again.
 */
#include "src/catalog/route_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_test_support.h"
#include "src/catalog/resources_route_catalog_repository.h"

namespace Pexor::Features::Routes {
namespace {

using Data::RouteCatalog;
using Data::RouteDefinition;

class FakeRepository : public Data::IRouteCatalogRepository {
public:
    // Answers by value, so replacing the routes of the fake later does not alter a catalogue the
    // service already took.
    RouteCatalog Load() const override {
        ++loads;
        return catalog;
    }
    RouteCatalog catalog;
    // Mutable because Load is const and still has to count its calls.
    mutable int loads = 0;
};

RouteDefinition Route(std::string id, std::string title = "") {
    RouteDefinition route;
    route.id = std::move(id);
    route.title = std::move(title);
    return route;
}

struct Lookup {
    const char* routeId;
    const char* expectedTitle;
};

class RouteServiceLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(RouteServiceLookup, AnswersTheFirstMatchOrElseTheFirstRoute) {
    auto repository = std::make_shared<FakeRepository>();
    // Titles differ where ids repeat, so the test can tell which twin was answered. The first
    // entry doubles as the expected fallback.
    repository->catalog.routes = {Route("kazan-20-kremlin", "first"), Route("kazan-40-kremlin-baumana", "second"),
                                  Route("twin", "first twin"), Route("twin", "second twin")};
    RouteService service(repository);

    const auto route = service.GetRouteOrFirst(GetParam().routeId);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->title, GetParam().expectedTitle);
}

// Matching is exact: another letter case or one leading space misses and falls back to "first",
// just like an empty or unknown id.
INSTANTIATE_TEST_SUITE_P(Ids, RouteServiceLookup,
                         ::testing::Values(Lookup{"kazan-40-kremlin-baumana", "second"},
                                           Lookup{"twin", "first twin"},
                                           Lookup{"", "first"},
                                           Lookup{"no-such-route", "first"},
                                           Lookup{"KAZAN-40-KREMLIN-BAUMANA", "first"},
                                           Lookup{" kazan-40-kremlin-baumana", "first"}));

TEST(RouteService, LoadsOnceOnFirstAccessAndAgainOnlyAfterReload) {
    auto repository = std::make_shared<FakeRepository>();
    repository->catalog.routes = {Route("a"), Route("b")};
    RouteService service(repository);
    EXPECT_EQ(repository->loads, 0);

    const auto list = service.GetAllRoutes();
    const auto route = service.GetRouteOrFirst("b");
    EXPECT_EQ(repository->loads, 1);
    // The list itself, not a copy: the route answered lives in it.
    EXPECT_EQ(service.GetAllRoutes().get(), list.get());
    // Comparing addresses shows that the pointer refers to the element at index 1 of the shared
    // list.
    EXPECT_EQ(route.get(), &(*list)[1]);

    service.Reload();
    // Reload does not load by itself. The next getter raises the count to 2 and the one after it
    // reuses the result.
    EXPECT_EQ(repository->loads, 1);
    service.GetAllRoutes();
    service.GetAllRoutes();
    EXPECT_EQ(repository->loads, 2);
}

TEST(RouteService, EmptyCatalogueAnswersNoneAndStaysCachedUntilReload) {
    auto repository = std::make_shared<FakeRepository>();
    RouteService service(repository);
    EXPECT_EQ(service.GetRouteOrFirst("kazan-20-kremlin"), nullptr);
    EXPECT_TRUE(service.GetAllRoutes()->empty());

    repository->catalog.routes = {Route("kazan-20-kremlin")};
    // An empty catalogue counts as loaded, so the newly filled source is not seen yet.
    EXPECT_EQ(service.GetRouteOrFirst("kazan-20-kremlin"), nullptr);

    service.Reload();
    EXPECT_NE(service.GetRouteOrFirst("kazan-20-kremlin"), nullptr);
}

TEST(RouteService, ReloadReadsTheOtherLanguageAndWhatWasHeldBeforeStaysValid) {
    Tests::CatalogFixtureScope scope;
    RouteService service(std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/both"));
    const auto russianRoute = service.GetRouteOrFirst("");
    ASSERT_NE(russianRoute, nullptr);

    Tests::CatalogFixtureScope::SetLocale("tt-RU");
    EXPECT_EQ(service.GetRouteOrFirst("")->id, "plain");  // still the cached catalogue

    service.Reload();
    const auto tatarList = service.GetAllRoutes();
    ASSERT_EQ(tatarList->size(), 1u);
    EXPECT_EQ(tatarList->front().id, "tatar");
    // This route came from a catalogue that has since been replaced, so the pointer must keep its
    // data alive.
    EXPECT_EQ(russianRoute->id, "plain");

    Tests::CatalogFixtureScope::SetLocale("ru-RU");
    service.Reload();
    EXPECT_EQ(service.GetRouteOrFirst("")->id, "plain");
    EXPECT_EQ(tatarList->front().id, "tatar");
}

}  // namespace
}  // namespace Pexor::Features::Routes
