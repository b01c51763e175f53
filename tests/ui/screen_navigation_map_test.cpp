/*
 * Checks the map screen of a running shell: its layout, labels, zoom and centre buttons, loading
 * card and ways back. Tests start the shell, open the map from the route details, from an AR walk
 * or directly, then read texts and objects under the screen's root. The fixture looks up the map
 * view and the probe again on each call, because leaving the screen or changing the language
 * replaces the view. What a test expects often depends on two things: where the map was opened
 * from, and whether the session has a route yet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/map/osm_tile_map_view.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::Navigation::NavigationRoute;
using Features::UI::OsmTileMapView;
using Features::UI::PexorLineIcon;
using Features::UI::PexorUiTheme;

class ScreenNavigationMapTest : public WalkScreensTest {
protected:
    // The screen's root outlives the map built inside it: after another screen shows, the tests
    // still search under it and find no MapFrame.
    Engine::GameObject* Map() const { return ScreenRoot("NavigationMap"); }
    std::string TextOf(std::string_view path) const { return ReadText(path, Map()).text; }
    // Null while another screen shows, so a pointer taken earlier must not be used after leaving
    // the map.
    OsmTileMapView* View() const { return Probe().NavigationMapView(); }
    // A missing card counts as not shown, and activeSelf reads the card's own switch, not that of
    // its parents.
    bool LoadingShown() const {
        Engine::GameObject* card = Find("MapLoading", Map());
        return card && card->activeSelf();
    }
    // The button is a path under the map's root and must exist there, since the result of Find is
    // used without a null check.
    std::string IconOf(std::string_view button) const {
        return Find(std::string(button) + "/Fill/Icon", Map())->GetComponent<PexorLineIcon>()->iconId;
    }
    // Dereferences shell, so StartShell must have run first. Wrapping the current shell on each
    // call keeps the probe right after a test resets the runtime and starts another shell.
    ShellProbe Probe() const { return ShellProbe{*shell}; }

    // The map opened from the route details screen, as its map button does.
    void OpenFromRouteDetails() {
        // The screen shown before the map decides where its back buttons lead, so the route
        // details must come first.
        Probe().ShowScreen("RouteDetails");
        Probe().ShowNavigationMap();
        // A fatal failure here ends this helper but not the test that called it, which goes on
        // with its next statement.
        ASSERT_EQ(Shown(), "NavigationMap");
    }
    // Sets just the id and the provider name; the status line cases vary the provider and need no
    // path or distance.
    static std::shared_ptr<NavigationRoute> RouteBy(std::string provider) {
        auto route = std::make_shared<NavigationRoute>();
        route->routeId = Kremlin;
        route->providerName = std::move(provider);
        return route;
    }
};

// Rects of nested objects count from their parent, so MapView at (1, 1) lies one unit inside
// MapFrame. Downwards the parts stack with small gaps: the frame ends at 170 + 488 = 658 and the
// attribution starts at 662; the status ends at 712 and the return button starts at 716, ending at
// 764, 8 units above the bar. ZoomIn, ZoomOut and Center share a right edge: 318 + 38 = 224 + 132
// = 356.
TEST_F(ScreenNavigationMapTest, LaysOutTheMapAndItsControls) {
    StartShell();
    OpenFromRouteDetails();
    // The screen is 844 units high with no insets: the lower controls stand on
    // the bottom bar (its top at 772) and the map takes the height between.
    ExpectRects(Map(), {
                           {"BackAr", {20, 52, 92, 42}},
                           {"Title", {124, 55, 190, 34}},
                           {"Target", {20, 104, 350, 32}},
                           {"Meta", {20, 137, 350, 24}},
                           {"MapFrame", {20, 170, 350, 488}},
                           {"MapFrame/MapView", {1, 1, 348, 486}},
                           {"ZoomIn", {318, 184, 38, 38}},
                           {"ZoomOut", {318, 230, 38, 38}},
                           {"Center", {224, 592, 132, 40}},
                           {"MapLoading", {48, 345, 294, 104}},
                           {"MapLoading/Fill/Title", {16, 18, 260, 30}},
                           {"MapLoading/Fill/Subtitle", {16, 54, 260, 34}},
                           {"Attribution", {20, 662, 350, 20}},
                           {"NavigationStatus", {20, 684, 350, 28}},
                           {"ReturnArBottom", {20, 716, 350, 48}},
                       });
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->gameObject(), Find("MapFrame/MapView", Map()));
    // The map view is one unit smaller than the frame on each side, so this colour shows as a thin
    // outline.
    EXPECT_EQ(Find("MapFrame", Map())->GetComponent<Engine::UI::Graphic>()->color, PexorUiTheme::Border);
    // The controls are drawn over the map, the status lines after it.
    const int frame = Find("MapFrame", Map())->GetSiblingIndex();
    for (const char* above : {"ZoomIn", "ZoomOut", "Center", "MapLoading"})
        EXPECT_GT(Find(above, Map())->GetSiblingIndex(), frame) << above;

    const TextLook target = ReadText("Target", Map());
    EXPECT_EQ(target.maxSize, 24);
    EXPECT_EQ(target.minSize, 15);
    EXPECT_EQ(target.style, FontStyle::Bold);
    const TextLook status = ReadText("NavigationStatus", Map());
    EXPECT_EQ(status.maxSize, 13);
    EXPECT_EQ(status.minSize, 11);
    EXPECT_FALSE(status.richText) << "session texts show markup as typed";
    EXPECT_EQ(ReadText("MapLoading/Fill/Title", Map()).alignment, TextAnchor::MiddleCenter);
}

TEST_F(ScreenNavigationMapTest, TheBackButtonsSayWhereTheyLead) {
    struct Case {
        bool fromAr;
        const char* icon;
        const char* shortLabel;
        const char* bottomLabel;
    };
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    // Each icon and label follows the origin of the visit: the route details give the route icon,
    // an AR walk the AR icon.
    for (const Case& c :
         {Case{false, "route", "Назад", "Вернуться к маршруту"}, Case{true, "ar", "AR", "Вернуться в AR"}}) {
        SCOPED_TRACE(c.fromAr ? "from AR" : "from the route details");
        if (c.fromAr) {
            ASSERT_TRUE(WalkInAr());
            Probe().ShowNavigationMap();
        } else {
            OpenFromRouteDetails();
        }
        EXPECT_EQ(TextOf("BackAr/Fill/Text"), c.shortLabel);
        EXPECT_EQ(IconOf("BackAr"), c.icon);
        EXPECT_EQ(TextOf("ReturnArBottom/Fill/Text"), c.bottomLabel);
        EXPECT_EQ(IconOf("ReturnArBottom"), c.icon);
        // Fixed while the screen stays built.
        Probe().ReturnToArFromMap() = !c.fromAr;
        // The flag now says the opposite of how the map was opened. Building again while the
        // screen is up must keep the first label, so a change of the flag alone does not relabel
        // the buttons.
        Probe().BuildNavigationMapScreen();
        EXPECT_EQ(TextOf("BackAr/Fill/Text"), c.shortLabel);
        // Puts the flag back to the case's own origin before the walk is stopped.
        Probe().ReturnToArFromMap() = c.fromAr;
        Probe().StopNavigationGuidance();
    }
}

TEST_F(ScreenNavigationMapTest, TheBackButtonsLeaveTheMap) {
    struct Case {
        const char* button;
        bool fromAr;
        const char* shows;
        bool stillNavigating;
    };
    // The origin, not the button, decides the outcome: both buttons lead to the same screen. Going
    // back to the route details ends the walk, going back to AR keeps it running.
    const Case cases[] = {
        {"BackAr", false, "RouteDetails", false},
        {"ReturnArBottom", false, "RouteDetails", false},
        {"BackAr", true, "ArSession", true},
        {"ReturnArBottom", true, "ArSession", true},
    };
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.fromAr ? " from AR" : " from the route details"));
        if (c.fromAr) {
            ASSERT_TRUE(WalkInAr());
            Probe().ShowNavigationMap();
        } else {
            OpenFromRouteDetails();
        }
        ASSERT_TRUE(Tap(c.button, Map()));
        EXPECT_EQ(Shown(), c.shows);
        EXPECT_EQ(Session()->IsNavigating(), c.stillNavigating);
        EXPECT_TRUE(FindAll("MapFrame", Map()).empty()) << "the map is forgotten once another screen shows";
        EXPECT_EQ(View(), nullptr);
        // The AR cases leave the session navigating, so the walk is stopped here to give the next
        // case a fresh start.
        Probe().StopNavigationGuidance();
    }
}

TEST_F(ScreenNavigationMapTest, ShowsTheTargetAndTheWalkAsTheSessionReportsThem) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    OpenFromRouteDetails();
    // Before a route: the current point as a preview.
    EXPECT_EQ(TextOf("Target"), "Спасская башня");
    EXPECT_EQ(TextOf("Meta"), "Предпросмотр точки");
    EXPECT_EQ(TextOf("Title"), "Карта маршрута");
    EXPECT_EQ(TextOf("Attribution"), "© OpenStreetMap contributors · OpenFreeMap");
    EXPECT_FALSE(LoadingShown()) << "the focus point is something to show";
    EXPECT_TRUE(View()->HasMapData());

    // The preview checks above must run before this wait, because they expect a session that has
    // no route yet.
    ASSERT_TRUE(RunUntil([this] { return Session()->CurrentRoute() != nullptr; }));
    EXPECT_EQ(TextOf("Target"), Session()->CurrentTargetName());
    EXPECT_EQ(TextOf("Meta"),
              Probe().FormatMapMeta(Session()->CurrentDistanceMeters(), Session()->CurrentEtaSeconds()));
    // The comparison above would also hold if both sides said that no route is built; the metre
    // and minute separator rules that out.
    EXPECT_NE(TextOf("Meta").find(" м · "), std::string::npos);
    // The session's own straight line.
    EXPECT_EQ(TextOf("NavigationStatus"), "Прямая линия до точки, не пешеходный путь.");
}

TEST_F(ScreenNavigationMapTest, UpdatesInPlaceWhileShownAndStartsAfreshWhenShownAgain) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    OpenFromRouteDetails();
    ASSERT_TRUE(RunUntil([this] { return Session()->CurrentRoute() != nullptr; }));
    OsmTileMapView* view = View();
    // The id is kept beside the pointer because a new view could be given the address of a
    // destroyed one.
    const int instance = view->InstanceId();
    // A Ref can be asked whether its object still lives; a raw pointer would dangle if a tick
    // rebuilt the label.
    const Engine::Ref<Engine::GameObject> target = Find("Target", Map());
    const int fitted = view->Zoom();
    ASSERT_TRUE(Tap("ZoomOut", Map()));
    const int zoomed = view->Zoom();
    // The zoom must really differ from the fitted one, or the later check that it survives would
    // also pass after a fresh fit.
    ASSERT_EQ(zoomed, fitted - 1);

    // Ticks of the walk update the labels and the map, nothing is rebuilt.
    const Engine::Ref<Engine::GameObject> homeTitle = Find("Title", ScreenRoot("Home"));
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_EQ(View(), view);
    EXPECT_EQ(View()->InstanceId(), instance);
    EXPECT_EQ(View()->Zoom(), zoomed) << "the visitor's zoom survives";
    EXPECT_TRUE(target && IsLive(target.Get()));
    EXPECT_EQ(Find("Target", Map()), target.Get());
    EXPECT_TRUE(homeTitle && IsLive(homeTitle.Get())) << "the other screens wait";

    // A refresh while shown keeps it too.
    Probe().ShowScreen("NavigationMap");
    EXPECT_EQ(View(), view);

    // Leaving for another screen, unlike the refresh above, drops the view, so coming back has to
    // build a new one.
    Probe().ShowScreen("Home");
    EXPECT_EQ(View(), nullptr);
    EXPECT_TRUE(FindAll("MapFrame", Map()).empty());
    Probe().ShowScreen("NavigationMap");
    ASSERT_NE(View(), nullptr);
    EXPECT_NE(View()->InstanceId(), instance) << "a fresh map view";
}

TEST_F(ScreenNavigationMapTest, TheZoomAndCenterButtonsDriveTheMapView) {
    StartShell();
    OpenFromRouteDetails();
    OsmTileMapView* view = View();
    const int fitted = view->Zoom();
    // The steps below count down from this zoom, so the test stops here if the fit gave another
    // one.
    ASSERT_EQ(fitted, OsmTileMapView::MaxZoom) << "a single point is fitted at the closest zoom";
    ASSERT_TRUE(Tap("ZoomOut", Map()));
    EXPECT_EQ(view->Zoom(), fitted - 1);
    ASSERT_TRUE(Tap("ZoomOut", Map()));
    // With the first tap this makes three from MaxZoom, enough to reach MinZoom as long as the
    // range spans no more than three levels.
    ASSERT_TRUE(Tap("ZoomOut", Map()));
    EXPECT_EQ(view->Zoom(), OsmTileMapView::MinZoom);
    ASSERT_TRUE(Tap("ZoomIn", Map()));
    EXPECT_EQ(view->Zoom(), OsmTileMapView::MinZoom + 1);
    ASSERT_TRUE(Tap("Center", Map()));
    EXPECT_EQ(view->Zoom(), fitted) << "fitted again";
    EXPECT_EQ(TextOf("Center/Fill/Text"), "Центр");

    // A map view gone by other means: the buttons do nothing, the next build makes a new one.
    Engine::Destroy(view->gameObject());
    // A frame passes after the Destroy call so that the view is gone before the button is tapped.
    Frame();
    EXPECT_TRUE(Tap("ZoomIn", Map()));
    Probe().BuildNavigationMapScreen();
    ASSERT_NE(View(), nullptr);
    // Only the view was destroyed, not the frame around it, so the rebuild must not leave the old
    // frame beside a new one.
    EXPECT_EQ(FindAll("MapFrame", Map()).size(), 1u);
}

// The point shown is the first unvisited one in list order, or the first when all are visited.
TEST_F(ScreenNavigationMapTest, TheFocusPointFollowsTheVisitedPoints) {
    struct Case {
        std::vector<const char*> visited;
        const char* target;
    };
    // The third case visits the first and last points and expects the gap between them: the search
    // starts from the top of the list, not after the latest visit.
    const Case cases[] = {
        {{}, "Спасская башня"},
        {{"spasskaya_tower"}, "Башня Сююмбике"},
        {{"spasskaya_tower", "kul_sharif"}, "Башня Сююмбике"},
        {{"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}, "Спасская башня"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Engine::Runtime::Reset();
        Engine::Preferences::UseMemory();
        // Visits are stored before the shell starts, so the first build of the screen already
        // finds them.
        for (const char* point : c.visited) MarkVisited(Kremlin, point);
        StartShell();
        Probe().ShowScreen("NavigationMap");  // shown directly: no walk
        EXPECT_EQ(TextOf("Target"), c.target);
        EXPECT_EQ(TextOf("Meta"), "Предпросмотр точки");
        EXPECT_EQ(TextOf("NavigationStatus"), Session()->StatusText());
        EXPECT_FALSE(LoadingShown());
    }
}

// An empty catalogue gives no focus point, so the map has nothing to draw and the card stays up.
// With a catalogue, a preview point is enough to hide it, even before a route.
TEST_F(ScreenNavigationMapTest, WithoutARouteTheLoadingCardCoversTheMap) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    Probe().ShowScreen("NavigationMap");
    EXPECT_EQ(TextOf("Target"), "Цель не выбрана");
    EXPECT_EQ(TextOf("Meta"), "Предпросмотр точки");
    EXPECT_FALSE(View()->HasMapData());
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(TextOf("MapLoading/Fill/Title"), "Загрузка карты");
    EXPECT_EQ(TextOf("MapLoading/Fill/Subtitle"), "Ждём геопозицию и данные маршрута");
}

TEST_F(ScreenNavigationMapTest, TheMetaLineInMetresAndMinutes) {
    struct Case {
        float distance;
        float eta;
        const char* meta;
    };
    // Both values at zero or below mean no route; one positive value is enough for a full line.
    // Metres are rounded and negatives become 0, so 1499.6 gives 1500. Minutes round up: 61 s is 2
    // minutes, and an eta of 0 still shows 1.
    const Case cases[] = {
        {0, 0, "Маршрут ещё не построен"}, {-5, -1, "Маршрут ещё не построен"}, {0, 30, "0 м · 1 мин"},
        {1499.6f, 61, "1500 м · 2 мин"},   {2500, 0, "2500 м · 1 мин"},  // never kilometres, at least a
                                                                         // minute
        {-3, 120, "0 м · 2 мин"},          {40.5f, 600, "41 м · 10 мин"},
    };
    StartShell();
    for (const Case& c : cases)
        EXPECT_EQ(Probe().FormatMapMeta(c.distance, c.eta), c.meta) << c.distance << " m, " << c.eta << " s";
    SetTatar();
    EXPECT_EQ(Probe().FormatMapMeta(0, 0), "Маршрут әле төзелмәгән");
}

TEST_F(ScreenNavigationMapTest, TheStatusLineByRouteAndOrigin) {
    struct Case {
        const char* provider;  // none: no route
        bool fromAr;
        bool withController;
        const char* status;  // none: the session's status text
    };
    // A missing controller gives the preparing text, even with a route. Otherwise the direct
    // provider gives the straight line warning from either origin, while the OSRM route is
    // announced only from the route details; from AR, or without a route, the session's own text
    // is used.
    const Case cases[] = {
        {"Direct fallback", false, true, "Прямая линия до точки, не пешеходный путь."},
        {"Direct fallback", true, true, "Прямая линия до точки, не пешеходный путь."},
        {"OpenStreetMap OSRM", false, true, "Пешеходный маршрут построен."},
        {"OpenStreetMap OSRM", true, true, nullptr},
        {nullptr, false, true, nullptr},
        {nullptr, true, true, nullptr},
        {nullptr, false, false, "Подготовка навигации..."},
        {"OpenStreetMap OSRM", true, false, "Подготовка навигации..."},
    };
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.provider ? c.provider : "no route") + (c.fromAr ? ", from AR" : "") +
                     (c.withController ? "" : ", no controller"));
        // The origin is set straight on the shell, so no screen has to be opened for each case.
        Probe().ReturnToArFromMap() = c.fromAr;
        const auto route = c.provider ? RouteBy(c.provider) : nullptr;
        const std::string status =
            Probe().GetMapStatusText(route.get(), c.withController ? Session() : nullptr);
        EXPECT_EQ(status, c.status ? std::string(c.status) : Session()->StatusText());
    }
}

TEST_F(ScreenNavigationMapTest, ALanguageChangeWhileShownRebuildsTheMap) {
    StartShell();
    OpenFromRouteDetails();
    // Keeps the number, not the view, since the language change replaces the view.
    const int instance = View()->InstanceId();
    SetTatar();
    ASSERT_NE(View(), nullptr);
    EXPECT_NE(View()->InstanceId(), instance);
    EXPECT_EQ(TextOf("Title"), "Маршрут картасы");
    EXPECT_EQ(TextOf("ReturnArBottom/Fill/Text"), "Маршрутка кайту");
    EXPECT_EQ(TextOf("BackAr/Fill/Text"), "Кире");
}

TEST_F(ScreenNavigationMapTest, NoVisibleTextIsARawTextKey) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    OpenFromRouteDetails();
    // The last argument is the least number of texts expected, so a blank screen cannot pass as
    // one without raw keys.
    ExpectNoTextKeyShown(Map(), "before a route, Russian", 10);
    ASSERT_TRUE(RunUntil([this] { return Session()->CurrentRoute() != nullptr; }));
    ExpectNoTextKeyShown(Map(), "with a route, Russian", 10);
    SetTatar();
    ExpectNoTextKeyShown(Map(), "Tatar", 10);
    Engine::Runtime::Reset();
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    Probe().ShowScreen("NavigationMap");
    // Two more texts than in the calls above, in line with the title and subtitle of the loading
    // card, which shows when there is no route.
    ExpectNoTextKeyShown(Map(), "Tatar, no route", 12);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
