/*
 * Checks how BuildPayload turns a route, a session status and a few flags into the notice's texts
 * and counts, or into nothing. No scene or session is built: the route comes from the fixture
 * catalogue, and visited points are written to the visited-state store, which BuildPayload reads
 * for itself since its arguments do not carry them. Visits therefore have to be stored before the
 * payload is built. The last test pins the JSON form of the payload.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_utility.h"
#include "engine/io/resources.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/navigation/route_notification_presenter.h"

namespace {

using Pexor::Data::RouteRef;
using Pexor::Features::Navigation::NavigationSessionStatus;
using Pexor::Features::Navigation::NavigationVisitedStateStore;
using Pexor::Features::Navigation::RouteNoticePayload;
using Pexor::Features::Navigation::RouteNotificationPresenter;
using Status = NavigationSessionStatus;

constexpr const char* RouteId = "kazan-20-kremlin";
constexpr const char* Title = "Кремлёвская прогулка";

class RouteNoticePayloadTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/notification"); }
    void TearDown() override { Engine::Resources::SetRoot({}); }

    // Creates a new service and repository on each call, so a route fetched after a language
    // switch comes with that language's names.
    static RouteRef Route(const std::string& id) {
        Pexor::Features::Routes::RouteService service(
            std::make_shared<Pexor::Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
        return service.GetRouteOrFirst(id);
    }
    static void Visit(std::initializer_list<const char*> ids) {
        auto state = NavigationVisitedStateStore::Load(RouteId);
        for (const char* id : ids) NavigationVisitedStateStore::MarkVisited(&state, id);
    }
};

TEST_F(RouteNoticePayloadTest, NothingIsShownUnlessEveryConditionHolds) {
    struct Case {
        const char* what;
        RouteRef route;
        Status status;
        bool started, enabled;
    };
    const RouteRef route = Route(RouteId);
    // Each row breaks one condition and keeps the others satisfied, so a failure names the
    // condition that was not checked.
    Case cases[] = {
        {"no route", nullptr, Status::Active, true, true},
        {"route without points", Route("empty-route"), Status::Active, true, true},
        {"walk not started", route, Status::Active, false, true},
        {"notifications off", route, Status::Active, true, false},
        {"idle", route, Status::Idle, true, true},
        {"completed", route, Status::Completed, true, true},
        {"error", route, Status::Error, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(RouteNotificationPresenter::BuildPayload(c.route, c.status, c.started, c.enabled, false,
                                                              "Спасская башня", "status"));
    }
    for (Status shown : {Status::Loading, Status::Active, Status::Arrived}) {
        EXPECT_TRUE(RouteNotificationPresenter::BuildPayload(route, shown, true, true, false,
                                                             "Спасская башня", "status"))
            << static_cast<int>(shown);
    }

    // Two of the three points visited still leaves the tower as a target. Visiting it too ends the
    // notice although the status passed in is still Active.
    Visit({"gate", "mosque"});
    EXPECT_TRUE(RouteNotificationPresenter::BuildPayload(route, Status::Active, true, true, false, "-", "s"));
    Visit({"tower"});
    EXPECT_FALSE(
        RouteNotificationPresenter::BuildPayload(route, Status::Active, true, true, false, "-", "s"));
}

TEST_F(RouteNoticePayloadTest, TheTargetIsTheNamedPointOrElseTheNextUnvisitedOne) {
    struct Case {
        const char* given;
        const char* shown;
    };
    const RouteRef route = Route(RouteId);
    Visit({"gate"});
    // With the gate visited, the mosque is the next point in route order, so it is the fallback in
    // each row whose name does not match a point of the route.
    Case cases[] = {
        {"Башня Сююмбике", "Башня Сююмбике"},  // a point of the route, though not the next one
        {"-", "Мечеть Кул Шариф"},
        {"", "Мечеть Кул Шариф"},
        {"  ", "Мечеть Кул Шариф"},
        {"Улица Баумана", "Мечеть Кул Шариф"},   // a point of another route
        {"башня сююмбике", "Мечеть Кул Шариф"},  // names compare exactly
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.given);
        auto payload = RouteNotificationPresenter::BuildPayload(route, Status::Active, true, true, false,
                                                                c.given, "Идём");
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->text, std::string(Title) + " · Цель: " + c.shown);
        EXPECT_EQ(payload->expandedText, std::string(Title) + "\nЦель: " + c.shown + "\nИдём");
    }
}

TEST_F(RouteNoticePayloadTest, TheStatusLineSaysPausedThenArrivedThenTheSessionsText) {
    struct Case {
        Status status;
        bool paused;
        const char* line;
    };
    const RouteRef route = Route(RouteId);
    // Paused wins over the status, so Arrived while paused gets the paused line. For Active and
    // Loading the session's text is taken whole: it brings its own target line, so the expected
    // text has four lines with the target named twice.
    Case cases[] = {
        {Status::Active, false, "Цель: Спасская башня\nДо точки: 145 м"},
        {Status::Loading, false, "Цель: Спасская башня\nДо точки: 145 м"},
        {Status::Arrived, false, "Вы у цели. Осмотрите объект."},
        {Status::Active, true, "Откройте приложение для продолжения прогулки."},
        {Status::Arrived, true, "Откройте приложение для продолжения прогулки."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.status) << " paused " << c.paused);
        auto payload = RouteNotificationPresenter::BuildPayload(
            route, c.status, true, true, c.paused, "Спасская башня", "Цель: Спасская башня\nДо точки: 145 м");
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->expandedText, std::string(Title) + "\nЦель: Спасская башня\n" + c.line);
    }
}

TEST_F(RouteNoticePayloadTest, ProgressCountsTheRoutesVisitedPointsInBothLanguages) {
    // Three ids are stored but only two belong to the route, which gives 2 of 3. The gap lies in
    // the middle, so the target is the mosque.
    Visit({"gate", "tower", "not-a-point-of-the-route"});
    auto ru =
        RouteNotificationPresenter::BuildPayload(Route(RouteId), Status::Active, true, true, false, "-", "s");
    ASSERT_TRUE(ru);
    EXPECT_EQ(ru->title, "Маршрут запущен");
    EXPECT_EQ(ru->routeName, Title);
    EXPECT_EQ(ru->progressText, "Посещено 2 из 3");
    EXPECT_EQ(ru->visited, 2);
    EXPECT_EQ(ru->total, 3);
    EXPECT_EQ(ru->text, std::string(Title) + " · Цель: Мечеть Кул Шариф");

    Pexor::Data::PexorLanguageState::SetLanguage("tt-RU");
    // Arrived is used here because its line is the presenter's own and gets translated, while the
    // session's text would be passed through as given.
    auto tt = RouteNotificationPresenter::BuildPayload(Route(RouteId), Status::Arrived, true, true, false,
                                                       "-", "s");
    ASSERT_TRUE(tt);
    EXPECT_EQ(tt->title, "Маршрут башланды");
    EXPECT_EQ(tt->routeName, "Кремль сәяхәте");
    EXPECT_EQ(tt->text, "Кремль сәяхәте · Максат: Кол Шәриф мәчете");
    EXPECT_EQ(tt->expandedText, "Кремль сәяхәте\nМаксат: Кол Шәриф мәчете\nСез максатта. Объектны карагыз.");
    EXPECT_EQ(tt->progressText, "Каралган: 2 / 3");
    // TearDown only clears the resource root, so the language has to be put back here for tests
    // that run later in the same process.
    Pexor::Data::PexorLanguageState::SetLanguage("ru-RU");
}

TEST_F(RouteNoticePayloadTest, TheSerializedFormHoldsTheSevenFieldsInOrder) {
    // Every field gets a different value, so two swapped fields would change the string.
    RouteNoticePayload p{"t", "r", "x", "e", "p", 1, 3};
    EXPECT_EQ(
        Engine::JsonUtility::ToJson(p),
        R"({"title":"t","routeName":"r","text":"x","expandedText":"e","progressText":"p","visited":1,"total":3})");
    RouteNoticePayload otherRoute = p;
    // The route name is not an argument of the Java show call, yet a change in it alone must still
    // alter the serialised payload.
    otherRoute.routeName = "other";
    EXPECT_NE(Engine::JsonUtility::ToJson(otherRoute), Engine::JsonUtility::ToJson(p));
}

}  // namespace
