/*
 * Drives the AR screen through its four pages and checks each page's layout, texts and buttons.
 * The page follows from the session's status, the result of the start check and the request for
 * camera mode, so the tests move a simulated phone and run frames until the session reaches the
 * state they need. A walk goes from preflight through the start check to the active page and ends
 * on the completed page; stopping leads back to preflight. The screen is rebuilt on such changes,
 * so objects are looked up again instead of being kept. A second fixture adds the scene's spawner
 * for the model selector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/permissions.h"
#include "engine/render/frame_renderer.h"
#include "engine/ui/graphic.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/kit/pexor_widget_builders.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorButtonStyle;
using Features::UI::PexorUiTheme;
using Features::UI::PexorWidgetBuilders;

// Holds the readers shared by the AR tests. Paths given to TextOf and Has start at the screen
// root, those given to PreflightText at the scrolled content.
class ScreenArTest : public WalkScreensTest {
protected:
    Engine::GameObject* Ar() const { return ScreenRoot("ArSession"); }
    std::string TextOf(std::string_view path) const { return ReadText(path, Ar()).text; }
    bool Has(std::string_view path) const { return !FindAll(path, Ar()).empty(); }
    // The preflight page scrolls.
    Engine::GameObject* Preflight() const { return Find("Scroll/Content", Ar()); }
    std::string PreflightText(std::string_view path) const { return ReadText(path, Preflight()).text; }
    // The root image being enabled is what makes the page opaque; with it disabled the camera
    // picture behind the screen can be seen.
    bool RootOpaque() const { return Ar()->GetComponent<Engine::UI::Image>()->enabled(); }

    // Which of the four pages the screen shows.
    std::string Page() const {
        // Each page is recognised by one object that belongs to it. Preflight and the start check
        // both live under Scroll/Content, so the scroll view alone would not tell them apart.
        // "none" matches no expectation and makes a missing page fail with a readable value.
        if (Has("CompletedFooter")) return "completed";
        if (Has("Scroll/Content/Location")) return "start-check";
        if (Has("Scroll/Content/ScanCard")) return "preflight";
        if (Has("ActiveFooter")) return "active";
        return "none";
    }
    // The fill colour of a button (its look).
    static Engine::UI::Color FillOf(const Engine::GameObject* button) {
        // A button's own graphic is its border, and the Fill child carries the colour of its
        // style. The button must exist and have that child, since neither is checked here.
        return button->FindChild("Fill")->GetComponent<Engine::UI::Graphic>()->color;
    }
    static void MarkKremlinVisited() {
        // These are the three points of the Kremlin route in the default catalogue. With all of
        // them marked, a running session finds nothing left to visit and completes the route.
        for (const char* point : {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"})
            MarkVisited(Kremlin, point);
    }
};

// --- which page -------------------------------------------------------------

TEST_F(ScreenArTest, ThePageFollowsTheSessionAndTheCameraRequest) {
    StartShell();
    EXPECT_EQ(Page(), "preflight") << "a fresh run";
    EXPECT_TRUE(RootOpaque());

    // Camera mode without a running session: the camera view is not up.
    Probe().SetArCameraModeRequested(true);
    // Setting the flag directly does not go through a button, so the screen is rebuilt by hand
    // before the page is read.
    Probe().BuildArScreen();
    EXPECT_EQ(Page(), "preflight");
    Probe().SetArCameraModeRequested(false);

    // The position has to be set before the walk begins, so that the start check finds the visitor
    // close enough to the route.
    StandNear(*PublicRoute(Kremlin), 0, 30);
    // Without consent BeginArWalk stops at the notice, and ContinueAfterArDisclosure gives consent
    // and starts the session. Later walks in the same test need only the first call.
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    ASSERT_EQ(Session()->Status(), Status::Loading);
    EXPECT_EQ(Page(), "start-check");
    EXPECT_EQ(TextOf("Scroll/Content/Title"), "Проверяем геопозицию");

    ASSERT_TRUE(RunUntilStartValidated());
    EXPECT_EQ(Page(), "active");
    EXPECT_FALSE(RootOpaque()) << "the camera image shows through";

    // Every point visited: the next tick completes the route; the camera stays up.
    MarkKremlinVisited();
    ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Completed; }));
    EXPECT_EQ(Page(), "completed");
    EXPECT_FALSE(RootOpaque());

    // Completed before any start check: no camera view, an opaque page.
    Probe().StopNavigationGuidance();
    // The three visits are still stored, so the new session completes before a position has been
    // accepted. The completed page therefore depends on the status alone, while its transparency
    // depends on the start check.
    Probe().BeginArWalk();
    ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Completed; }));
    EXPECT_FALSE(Session()->IsStartLocationValidated());
    EXPECT_EQ(Page(), "completed");
    EXPECT_TRUE(RootOpaque());
}

TEST_F(ScreenArTest, TheStartCheckTitleSaysWhyTheWalkHasNotStarted) {
    StartShell();
    // Refused as too far: camera mode goes off, the start-check page stays.
    StandFarAway();
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    // The refusal arrives through the location updates of later frames, so the test has to run the
    // app until it is reported.
    ASSERT_TRUE(RunUntilBlockedByDistance());
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_EQ(Page(), "start-check");
    EXPECT_EQ(TextOf("Scroll/Content/Title"), "Вы слишком далеко");
    // The page repeats the session's own text word for word. The separate search for "100 км"
    // makes sure that this text names a distance limit or measurement and is not merely the same
    // on both sides.
    EXPECT_EQ(TextOf("Scroll/Content/StartStatus"), Session()->StatusText());
    EXPECT_NE(TextOf("Scroll/Content/StartStatus").find("100 км"), std::string::npos);

    // Location switched off: an error before the start check.
    Probe().StopNavigationGuidance();
    Engine::Sim::SimulatedPhone::Instance().SetLocationEnabled(false);
    // Consent was given in the first half of the test, so this call starts the session directly.
    Probe().BeginArWalk();
    ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Error; }));
    EXPECT_EQ(Page(), "start-check");
    EXPECT_EQ(TextOf("Scroll/Content/Title"), "Маршрут не запущен");
    EXPECT_EQ(TextOf("Scroll/Content/StartStatus"),
              "Геопозиция выключена. Включите её и запустите маршрут снова.");
    EXPECT_FALSE(ReadText("Scroll/Content/StartStatus", Ar()).richText)
        << "session texts show markup as typed";
}

TEST_F(ScreenArTest, WithoutASessionControllerOnlyThePreflightPageShows) {
    StartShell();
    // The destroyed session disappears with the next frame, which is why a frame is run before the
    // assertion. The request for camera mode is then set on purpose, so that building the page has
    // to cope with the request and no session at once.
    Engine::Destroy(Session());
    Frame();
    ASSERT_EQ(Session(), nullptr);
    Probe().SetArCameraModeRequested(true);
    Probe().BuildArScreen();
    EXPECT_EQ(Page(), "preflight");
}

// --- the preflight page -----------------------------------------------------

TEST_F(ScreenArTest, ThePreflightPageLaysOutItsCardsAndButtons) {
    StartShell();
    // The lower three buttons are 48 high with gaps of 7, which gives 570, 625 and 680. The scan
    // circle is 76 wide at x 137, so its centre lies at 175, half the card's width of 350.
    ExpectRects(Preflight(), {
                          {"Back", {20, 57, 36, 36}},
                          {"Title", {20, 118, 350, 46}},
                          {"Subtitle", {20, 171, 350, 30}},
                          {"ScanCard", {20, 205, 350, 184}},
                          {"ScanCard/Fill/ScanCircle", {137, 34, 76, 76}},
                          {"ScanCard/Fill/ScanText", {34, 122, 282, 46}},
                          {"AccessCard", {20, 400, 350, 162}},
                          {"AccessCard/Fill/Title", {16, 16, 260, 22}},
                          {"Spawn", {20, 570, 350, 48}},
                          {"Nearest", {20, 625, 350, 48}},
                          {"BackToRoutes", {20, 680, 350, 48}},
                      });
    // Three rows at 55, 91 and 127; dividers follow the first two only.
    const auto labels = FindAll("AccessCard/Fill/AccessLabel", Preflight());
    const auto ready = FindAll("AccessCard/Fill/AccessReady", Preflight());
    const auto dividers = FindAll("AccessCard/Fill/AccessDivider", Preflight());
    ASSERT_EQ(labels.size(), 3u);
    ASSERT_EQ(ready.size(), 3u);
    ASSERT_EQ(dividers.size(), 2u);
    const float rows[] = {55, 91, 127};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(RectIs(labels[i], {16, rows[i], 220, 26}));
        EXPECT_TRUE(RectIs(ready[i], {238, rows[i], 96, 26}));
    }
    // A divider lies 5 units below the row it follows: the first row ends at 55 + 26 = 81 and its
    // divider is at 86, the second ends at 117 and its divider is at 122.
    EXPECT_TRUE(RectIs(dividers[0], {16, 86, 318, 1}));
    EXPECT_TRUE(RectIs(dividers[1], {16, 122, 318, 1}));
}

TEST_F(ScreenArTest, TheScanCircleIsARingWithItsCameraInside) {
    StartShell();
    // This test reads pixels from a rendered frame, so the AR screen must be the one on display.
    // Tests that read only the object tree can do without this step.
    Probe().ShowScreen("ArSession");
    Engine::GameObject* circle = Find("ScanCard/Fill/ScanCircle", Preflight());
    ASSERT_NE(circle, nullptr);
    const Engine::Render::Image frame = Engine::Render::FrameRenderer().Render();
    const Engine::UI::Rect r = circle->GetComponent<Engine::UI::RectTransform>()->ScreenRect();
    // The circle is 76 layout units wide, so this is the number of pixels per unit. Offsets below
    // can then be given in layout units at whatever scale the frame is drawn.
    const float unit = r.width / 76;
    // ScreenRect and GetPixel count y from opposite edges, so the centre is mirrored with the
    // frame's height. Without that the samples would be taken at the wrong height.
    const Engine::Vector2 centre{r.x + r.width / 2, frame.height() - (r.y + r.height / 2)};
    auto at = [&](float dx, float dy) {
        return Engine::UI::Color(frame.GetPixel(static_cast<int>(centre.x + dx * unit),
                                                static_cast<int>(centre.y + dy * unit)));
    };
    auto near = [](Engine::UI::Color a, Engine::UI::Color b) {
        // Smoothing and rounding shift colours slightly, so the three channel differences are
        // added up and allowed to reach just under 0.03, which is about seven steps of an 8-bit
        // channel in total.
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.03f;
    };
    // Between the icon (30 units across the centre) and the border: the card's colour.
    for (auto [dx, dy] : {std::pair{-30.0f, 0.0f}, {30.0f, 0.0f}, {0.0f, -30.0f}, {0.0f, 30.0f}})
        EXPECT_TRUE(near(at(dx, dy), PexorUiTheme::SurfaceWarm)) << dx << ", " << dy;
    // The border and the camera's strokes in the accent.
    EXPECT_TRUE(near(at(-37.5f, 0), PexorUiTheme::Primary));
    int accent = 0;
    // Samples a square from -22 to 22 in half units, 89 positions along each axis and 7921 in
    // total. Its corners are about 31 units from the centre, still inside the border, so the
    // border adds nothing to the count. More than 100 accent samples mean that strokes are drawn,
    // and fewer than 3960 mean that the disc is not filled with the accent.
    for (float dx = -22; dx <= 22; dx += 0.5f)
        for (float dy = -22; dy <= 22; dy += 0.5f) accent += near(at(dx, dy), PexorUiTheme::Primary);
    EXPECT_GT(accent, 100) << "no camera drawn";
    EXPECT_LT(accent, 89 * 89 / 2) << "a disc, not a ring";
}

TEST_F(ScreenArTest, ThePreflightTextsInBothLanguages) {
    // The rows read ready whatever the phone allows.
    Engine::Sim::SimulatedPhone::Instance().SetPermissionGranted(Engine::Device::Permissions::Camera, false);
    Engine::Sim::SimulatedPhone::Instance().SetPermissionGranted(Engine::Device::Permissions::FineLocation,
                                                                 false);
    struct Row {
        const char* path;
        const char* russian;
        const char* tatar;
    };
    const Row rows[] = {
        {"Title", "AR-прогулка", "AR-сәяхәт"},
        {"Subtitle", "Маршрут 1 · 3 точек · 20 минут", "1 нче маршрут · 3 нокта · 20 минут"},
        {"ScanCard/Fill/ScanText", "Наведите камеру на окружение, чтобы найти точку маршрута",
         "Маршрут ноктасын табу өчен камераны тирә-юньгә юнәлтегез"},
        {"AccessCard/Fill/Title", "РАЗРЕШЕНИЯ", "РӨХСӘТЛӘР"},
        {"Spawn/Fill/Text", "Запустить AR", "AR-ны кабызу"},
        {"Nearest/Fill/Text", "К ближайшей точке", "Иң якын ноктага"},
        {"BackToRoutes/Fill/Text", "Назад к маршрутам", "Маршрутларга кайту"},
    };
    StartShell();
    // Reads every object with the given path, since the three access rows share their names and a
    // single lookup could not cover them. The result keeps the order of the rows.
    auto rowTexts = [&](const char* path) {
        std::vector<std::string> texts;
        for (Engine::GameObject* o : FindAll(path, Preflight()))
            texts.push_back(ReadText(*o->GetComponent<Engine::UI::Text>()).text);
        return texts;
    };
    for (const Row& row : rows) EXPECT_EQ(PreflightText(row.path), row.russian) << row.path;
    EXPECT_EQ(rowTexts("AccessCard/Fill/AccessLabel"),
              (std::vector<std::string>{"Геопозиция GPS", "Камера устройства", "ARCore Geospatial"}));
    // The three-element vector checks the number of rows along with their texts.
    EXPECT_EQ(rowTexts("AccessCard/Fill/AccessReady"), (std::vector<std::string>(3, "● Готово")));
    SetTatar();
    for (const Row& row : rows) EXPECT_EQ(PreflightText(row.path), row.tatar) << row.path;
    EXPECT_EQ(rowTexts("AccessCard/Fill/AccessLabel"),
              (std::vector<std::string>{"GPS буенча урын", "Җайланма камерасы", "ARCore Geospatial"}));
    EXPECT_EQ(rowTexts("AccessCard/Fill/AccessReady"), (std::vector<std::string>(3, "● Әзер")));

    // Looks.
    const TextLook title = ReadText("Title", Preflight());
    EXPECT_EQ(title.fontSize, 34);
    EXPECT_EQ(title.style, FontStyle::Bold);
    EXPECT_EQ(title.color, PexorUiTheme::Ink);
    // The rows look alike, so the first one stands for the others here.
    const TextLook ready =
        ReadText(*FindAll("AccessCard/Fill/AccessReady", Preflight()).front()->GetComponent<Engine::UI::Text>());
    EXPECT_EQ(ready.alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(ready.color, PexorUiTheme::Primary);
    EXPECT_EQ(ReadText("ScanCard/Fill/ScanText", Preflight()).alignment, TextAnchor::MiddleCenter);
}

TEST_F(ScreenArTest, ThePreflightSubtitleWithoutARouteOrForARouteThatIsNotPublic) {
    // An empty catalogue leaves nothing to select, and the subtitle has a text of its own for that
    // instead of zero counts.
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    EXPECT_EQ(PreflightText("Subtitle"), "Маршрут не выбран");
    Engine::Runtime::Reset();
    // A route that is not public can still be the selected one. It has no place in the public
    // numbering, so its number reads 0, while the point count and duration are its own.
    StartShell([](Shell& s) { s.defaultRouteId = NightWalk; });
    EXPECT_EQ(PreflightText("Subtitle"), "Маршрут 0 · 1 точек · 30 минут");
}

TEST_F(ScreenArTest, ThePreflightButtons) {
    struct Case {
        const char* button;
        const char* shows;
        bool logsNextPoint;
    };
    // Both walk buttons lead to the notice, because consent has not been given at this stage. They
    // differ in the log line, which Nearest writes and Spawn does not.
    const Case cases[] = {
        {"Back", "RouteDetails", false},
        {"Spawn", "ArDisclosure", false},  // the walk begins: consent first
        {"Nearest", "ArDisclosure", true},
        {"BackToRoutes", "Routes", false},
    };
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Probe().ShowScreen("ArSession");
        // The log is cleared after the screen is shown, so the line looked for below can come only
        // from the tap.
        log->Clear();
        ASSERT_TRUE(Tap(c.button, Preflight()));
        EXPECT_EQ(Shown(), c.shows);
        EXPECT_FALSE(Session()->IsNavigating());
        const auto infos = log->Lines(Engine::LogType::Info);
        const bool logged = std::find(infos.begin(), infos.end(),
                                      "[Pexor UI] Next-point navigation button pressed.") != infos.end();
        EXPECT_EQ(logged, c.logsNextPoint);
    }
    // With consent given, the walk button starts the walk on the AR screen.
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    Probe().StopNavigationGuidance();
    Probe().ShowScreen("ArSession");
    ASSERT_EQ(Page(), "preflight");
    ASSERT_TRUE(Tap("Spawn", Preflight()));
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_TRUE(Session()->IsNavigating());
}

// --- the start-check page ---------------------------------------------------

TEST_F(ScreenArTest, TheStartCheckPageAndItsButtons) {
    StartShell();
    StandNear(*PublicRoute(Kremlin), 0, 30);
    // Brings the app to the start-check page from RouteDetails, whether or not consent was given
    // before. The first call passes through the notice; in later calls BeginArWalk starts the
    // session at once, and continuing again would be a second start. The assertion leaves only the
    // lambda, not the test.
    auto beginChecking = [&] {
        Probe().ShowScreen("RouteDetails");
        Probe().BeginArWalk();
        if (!Probe().ArDisclosureAccepted()) Probe().ContinueAfterArDisclosure();
        ASSERT_EQ(Page(), "start-check");
    };
    beginChecking();
    Engine::GameObject* content = Find("Scroll/Content", Ar());
    // The two lower buttons share one line: 167 wide each with a gap of 16, so the second starts
    // at 20 + 167 + 16 = 203 and ends at 370, level with the fields above.
    ExpectRects(content, {
                             {"Back", {20, 40, 36, 36}},
                             {"Location", {20, 115, 56, 56}},
                             {"Title", {20, 195, 350, 78}},
                             {"Route", {20, 289, 350, 52}},
                             {"StartStatus", {20, 359, 350, 140}},
                             {"Map", {20, 531, 167, 52}},
                             {"Routes", {203, 531, 167, 52}},
                         });
    EXPECT_TRUE(RectIs(content, {0, 0, 390, 640}));
    EXPECT_EQ(TextOf("Scroll/Content/Route"), "Казанский кремль");
    EXPECT_EQ(TextOf("Scroll/Content/StartStatus"), "Проверяем расстояние до маршрута...");
    EXPECT_EQ(TextOf("Scroll/Content/Map/Fill/Text"), "На карте");
    EXPECT_EQ(TextOf("Scroll/Content/Routes/Fill/Text"), "Маршруты");

    // The map button goes straight to the map: the walk and camera mode stay.
    ASSERT_TRUE(Tap("Scroll/Content/Map", Ar()));
    EXPECT_EQ(Shown(), "NavigationMap");
    EXPECT_TRUE(Session()->IsNavigating());
    EXPECT_TRUE(Probe().ArCameraModeRequested());

    struct Case {
        const char* button;
        const char* shows;
    };
    for (const Case& c :
         {Case{"Scroll/Content/Back", "RouteDetails"}, Case{"Scroll/Content/Routes", "Routes"}}) {
        SCOPED_TRACE(c.button);
        // The map button left its walk running, so guidance is stopped before the next check
        // begins. Both remaining buttons must end the walk themselves, which is why the loop
        // expects no navigation afterwards.
        Probe().StopNavigationGuidance();
        beginChecking();
        ASSERT_TRUE(Tap(c.button, Ar()));
        EXPECT_EQ(Shown(), c.shows);
        EXPECT_FALSE(Session()->IsNavigating()) << "guidance stopped";
        EXPECT_FALSE(Probe().ArCameraModeRequested());
    }
}

// --- the completed footer ---------------------------------------------------

TEST_F(ScreenArTest, TheCompletedFooterAndItsButtons) {
    // The visits are stored before the walk, so the session completes without the phone having to
    // move along the route.
    MarkKremlinVisited();
    StartShell();
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Completed; }));
    ASSERT_EQ(Page(), "completed");
    Engine::GameObject* footer = Find("CompletedFooter", Ar());
    // The top edge works out at 514 and the footer is 258 high, so it ends at 772. The active
    // footer is 280 high and ends at the same height.
    EXPECT_TRUE(RectIs(footer, {0, 844 - 72 - 258, 390, 258}));
    ExpectRects(footer, {
                            {"TopBorder", {0, 0, 390, 1}},
                            {"Eyebrow", {20, 22, 160, 22}},
                            {"CompletedPill", {240, 18, 130, 30}},
                            {"Title", {20, 55, 350, 38}},
                            {"Desc", {20, 102, 350, 54}},
                            {"Route", {20, 172, 167, 58}},
                            {"Reset", {203, 172, 167, 58}},
                        });
    struct Row {
        const char* path;
        const char* russian;
        const char* tatar;
    };
    const Row rows[] = {
        {"Eyebrow", "ЗАВЕРШЕНО", "ТӘМАМЛАНДЫ"},
        {"CompletedPill/Fill/Text", "● Пройден", "● Үтелде"},
        {"Title", "Поздравляем, маршрут пройден!", "Котлыйбыз, маршрут үтелде!"},
        {"Desc", "Просмотрено 3 из 3 точек. Прогресс сохранён.", "3 / 3 нокта каралды. Прогресс сакланды."},
        {"Route/Fill/Text", "К маршруту", "Маршрутка"},
        {"Reset/Fill/Text", "Пройти заново", "Яңадан үтү"},
    };
    for (const Row& row : rows) EXPECT_EQ(ReadText(row.path, footer).text, row.russian) << row.path;
    // The title may shrink from 27 down to 18 so that the longer wording still fits into its box.
    EXPECT_EQ(ReadText("Title", footer).maxSize, 27);
    EXPECT_EQ(ReadText("Title", footer).minSize, 18);
    SetTatar();
    // The language change stops nothing; the session is still completed.
    ASSERT_EQ(Page(), "completed");
    // The footer is looked up again for each row, because the language change rebuilt the screen
    // and the pointer taken earlier no longer belongs to it.
    for (const Row& row : rows)
        EXPECT_EQ(ReadText(row.path, Find("CompletedFooter", Ar())).text, row.tatar) << row.path;
    SetRussian();

    ASSERT_TRUE(Tap("CompletedFooter/Route", Ar()));
    EXPECT_EQ(Shown(), "RouteDetails");

    // Leaving for RouteDetails did not end the completed session, so returning shows the completed
    // page again and its second button can be tested.
    Probe().ShowScreen("ArSession");
    ASSERT_EQ(Page(), "completed");
    // Reset must clear the stored visits before it begins the walk. With the visits still in place
    // the new session would complete at once instead of navigating.
    ASSERT_TRUE(Tap("CompletedFooter/Reset", Ar()));
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 0) << "the route's visits are cleared";
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_TRUE(Session()->IsNavigating()) << "and the walk begins again";
}

// --- the active page --------------------------------------------------------

TEST_F(ScreenArTest, TheActiveFooterShowsTheWalk) {
    StartShell();
    ASSERT_TRUE(WalkInAr());
    ASSERT_EQ(Page(), "active");
    Engine::GameObject* footer = Find("ActiveFooter", Ar());
    EXPECT_TRUE(RectIs(footer, {0, 844 - 72 - 280, 390, 280}));
    ExpectRects(footer, {
                            {"Eyebrow", {20, 22, 90, 22}},
                            {"ActivePill", {250, 18, 120, 30}},
                            {"Target", {20, 54, 350, 38}},
                            {"Distance", {20, 97, 167, 34}},
                            {"DistanceLabel", {20, 131, 167, 22}},
                            {"Eta", {203, 97, 167, 34}},
                            {"EtaLabel", {203, 131, 167, 22}},
                            {"NavigationStatus", {20, 158, 350, 34}},
                            {"Map", {20, 216, 167, 44}},
                            {"Stop", {203, 216, 167, 44}},
                        });
    // The session's own straight line to the first point, 30 m away.
    ASSERT_EQ(Session()->CurrentRouteProviderName(), "Direct fallback");
    EXPECT_EQ(ReadText("Eyebrow", footer).text, "ЦЕЛЬ");
    EXPECT_EQ(ReadText("ActivePill/Fill/Text", footer).text, "Навигация");
    EXPECT_EQ(ReadText("Target", footer).text, "Спасская башня");
    // The expected text is made with the shell's own formatter from the session's current
    // distance, so this line checks that the two agree. The next one checks the distance itself,
    // which may lie between 27 and 33 metres.
    EXPECT_EQ(ReadText("Distance", footer).text, Probe().FormatDistance(Session()->CurrentDistanceMeters()));
    EXPECT_NEAR(Session()->CurrentDistanceMeters(), 30, 3);
    EXPECT_EQ(ReadText("DistanceLabel", footer).text, "Расстояние");
    EXPECT_EQ(ReadText("EtaLabel", footer).text, "Время в пути");
    EXPECT_EQ(ReadText("NavigationStatus", footer).text, "Прямая линия до точки, не пешеходный путь.");
    EXPECT_FALSE(ReadText("NavigationStatus", footer).richText);
    EXPECT_TRUE(FindAll("OsmAttribution", footer).empty());
    EXPECT_EQ(ReadText("Map/Fill/Text", footer).text, "На карте");
    EXPECT_EQ(ReadText("Stop/Fill/Text", footer).text, "Стоп");
    // Stop is told apart by its Danger style, compared through the builder's colour and not a
    // fixed one.
    EXPECT_EQ(FillOf(Find("Stop", footer)), PexorWidgetBuilders::GetButtonFill(PexorButtonStyle::Danger));
    EXPECT_FALSE(Has("ArModelSelector")) << "the Kremlin route of this catalogue offers no choice";
}

// The visitor stands still, so the ETA is the route's whole duration.
TEST_F(ScreenArTest, TheActiveFooterRoundsTheEtaUpToWholeMinutes) {
    struct Case {
        float durationSeconds;
        const char* eta;
    };
    // 61 seconds is just over a minute and becomes 2, 60 is exactly one and stays 1. 0 stays 0, so
    // there is no minimum of one minute.
    const Case cases[] = {{61, "2 мин"}, {60, "1 мин"}, {0, "0 мин"}};
    UseFakeRouteProvider();
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationSeconds);
        // Each duration needs a route of its own, so the running walk is ended before the
        // provider's settings change and a new walk asks for the route.
        Probe().StopNavigationGuidance();
        Provider()->settings.durationSeconds = c.durationSeconds;
        ASSERT_TRUE(WalkInAr());
        // Confirms that the new duration has reached the session before the rounded text is
        // compared. Otherwise a route left from the previous case could be mistaken for a rounding
        // error.
        ASSERT_FLOAT_EQ(Session()->CurrentEtaSeconds(), c.durationSeconds);
        EXPECT_EQ(ReadText("ActiveFooter/Eta", Ar()).text, c.eta);
    }
}

TEST_F(ScreenArTest, TheStatusLineAndAttributionFollowTheRouteProvider) {
    struct Case {
        const char* provider;
        bool directLine;
        bool attribution;
    };
    // The provider's name decides both lines. The straight-line name replaces the session's status
    // with a warning, and the OpenStreetMap name adds the attribution, in lower case as well, so
    // that comparison ignores case. Other names get neither.
    const Case cases[] = {
        {"Direct fallback", true, false},    {"OpenStreetMap OSRM", false, true},
        {"openstreetmap osrm", false, true}, {"Precomputed route", false, false},
        {"Google Routes API", false, false},
    };
    UseFakeRouteProvider();
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        Probe().StopNavigationGuidance();
        Provider()->settings.providerName = c.provider;
        ASSERT_TRUE(WalkInAr());
        ASSERT_EQ(Session()->CurrentRouteProviderName(), c.provider);
        Engine::GameObject* footer = Find("ActiveFooter", Ar());
        ASSERT_NE(footer, nullptr);
        const std::string status = ReadText("NavigationStatus", footer).text;
        if (c.directLine) {
            EXPECT_EQ(status, "Прямая линия до точки, не пешеходный путь.");
        } else {
            EXPECT_EQ(status, Session()->StatusText());
        }
        const auto attribution = FindAll("OsmAttribution", footer);
        // The count is asserted before front() is used, since an empty list has no first element.
        ASSERT_EQ(attribution.size(), c.attribution ? 1u : 0u);
        if (c.attribution) {
            // The attribution fits between the status text, which ends at 158 + 34 = 192, and the
            // buttons, which start at 216.
            EXPECT_TRUE(RectIs(attribution.front(), {20, 194, 350, 16}));
            EXPECT_EQ(ReadText(*attribution.front()->GetComponent<Engine::UI::Text>()).text,
                      "© OpenStreetMap contributors");
        }
    }
}

TEST_F(ScreenArTest, TheActiveFooterButtons) {
    StartShell();
    ASSERT_TRUE(WalkInAr());
    ASSERT_TRUE(Tap("ActiveFooter/Map", Ar()));
    EXPECT_EQ(Shown(), "NavigationMap");
    // Unlike the map button of the start-check page, this one switches camera mode off and notes
    // that the way back leads to AR. The walk itself goes on.
    EXPECT_TRUE(Probe().ReturnToArFromMap());
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_TRUE(Session()->IsNavigating());

    // The return has to bring back the AR screen with its active page, so it undoes the loss of
    // camera mode as well as the change of screen.
    Probe().ReturnFromMap();
    ASSERT_EQ(Shown(), "ArSession");
    ASSERT_EQ(Page(), "active");
    // Stopping does not leave the AR screen. The session goes to Idle, and the page must change to
    // preflight without the test running another frame.
    ASSERT_TRUE(Tap("ActiveFooter/Stop", Ar()));
    EXPECT_FALSE(Session()->IsNavigating());
    EXPECT_EQ(Session()->Status(), Status::Idle);
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_EQ(Page(), "preflight") << "rebuilt at once";
}

// --- the model selector -----------------------------------------------------

class ScreenArModelSelectorTest : public ScreenArTest {
protected:
    // The spawner of the app's scene, made before the shell so the shell finds it.
    Features::AR::GeospatialRouteSpawner* AddSpawner() {
        // Call this before the shell is started. Tests that leave it out cover a scene without a
        // spawner, where the selector has nothing to filter.
        Engine::GameObject* object = Engine::GameObject::Create("RouteSpawner");
        return object->AddComponent<Features::AR::GeospatialRouteSpawner>();
    }
    void WalkOn(std::string_view routeId) {
        // The route is selected before the walk begins, because the walk follows the current
        // selection. A failed assertion ends this helper only, so the calling test goes on.
        Features::Routes::RouteSelectionState::SetSelectedRoute(std::string(routeId));
        ASSERT_TRUE(WalkInAr());
        ASSERT_EQ(Page(), "active");
    }
    // Which selector buttons show the highlighted look.
    std::vector<std::string> Highlighted() const {
        std::vector<std::string> names;
        // Only the two offered models and the "all" button are looked at, in the order they stand
        // on the card. A button that is absent is skipped, so an empty result means that none of
        // them has the Dark style.
        for (const char* name : {"Model_tower-model", "Model_mosque-model", "Model_all"}) {
            Engine::GameObject* b = Find(std::string("ArModelSelector/Fill/") + name, Ar());
            if (b && FillOf(b) == PexorWidgetBuilders::GetButtonFill(PexorButtonStyle::Dark))
                names.push_back(name);
        }
        return names;
    }
};

TEST_F(ScreenArModelSelectorTest, TheFirstPointWithAChoiceOffersItsFirstTwoModelsAndAll) {
    StartShellOnWalkCatalog();
    WalkOn(Kremlin);
    Engine::GameObject* card = Find("ArModelSelector", Ar());
    EXPECT_TRUE(RectIs(card, {20, 24, 350, 48}));
    EXPECT_EQ(card->GetComponent<Engine::UI::Graphic>()->color, PexorUiTheme::Border);
    EXPECT_EQ(Find("Fill", card)->GetComponent<Engine::UI::Graphic>()->color,
              Engine::UI::Color(1, 1, 1, 0.92f));
    // The buttons are 112 wide with gaps of 3: 3, 118 and 233. The last one ends at 345, which
    // leaves the same gap of 3 to the inner width of 348.
    ExpectRects(Find("Fill", card), {
                                        {"Model_tower-model", {3, 3, 112, 40}},
                                        {"Model_mosque-model", {118, 3, 112, 40}},
                                        {"Model_all", {233, 3, 112, 40}},
                                    });
    EXPECT_TRUE(FindAll("ArModelSelector/Fill/Model_third-model", Ar()).empty())
        << "a third model is not offered";
    EXPECT_EQ(TextOf("ArModelSelector/Fill/Model_tower-model/Fill/Text"), "Башня");
    EXPECT_EQ(TextOf("ArModelSelector/Fill/Model_mosque-model/Fill/Text"), "Все модели")
        << "a blank display name";
    EXPECT_EQ(TextOf("ArModelSelector/Fill/Model_all/Fill/Text"), "Все модели");
    // No spawner in the scene: the filter is empty, so "all" is highlighted,
    // and a tap only rebuilds the screen.
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"Model_all"}));
    // The tap is still accepted without a spawner, but there is no filter to change, so the
    // highlight stays on "all".
    ASSERT_TRUE(Tap("ArModelSelector/Fill/Model_tower-model", Ar()));
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"Model_all"}));
    SetTatar();
    EXPECT_EQ(TextOf("ArModelSelector/Fill/Model_all/Fill/Text"), "Барлык модельләр");
}

TEST_F(ScreenArModelSelectorTest, ATapFiltersTheSpawnerAndRebuildsOnlyTheArScreen) {
    Features::AR::GeospatialRouteSpawner* spawner = AddSpawner();
    StartShellOnWalkCatalog();
    WalkOn(Kremlin);
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"Model_all"}));
    // The pointer is kept to compare identity later. A rebuilt Home screen would hold a new title
    // object, so an equal pointer shows that a tap on the selector left that screen alone.
    Engine::GameObject* homeTitle = Find("Title", ScreenRoot("Home"));

    ASSERT_TRUE(Tap("ArModelSelector/Fill/Model_tower-model", Ar()));
    EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), "tower-model");
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"Model_tower-model"}))
        << "the highlight follows at once";
    EXPECT_EQ(Find("Title", ScreenRoot("Home")), homeTitle) << "the other screens are not rebuilt";

    ASSERT_TRUE(Tap("ArModelSelector/Fill/Model_all", Ar()));
    // The empty filter means that every model is visible, and it is the same value that highlights
    // the "all" button at the start.
    EXPECT_EQ(spawner->ActiveModelVisibilityFilter(), "");
    EXPECT_EQ(Highlighted(), (std::vector<std::string>{"Model_all"}));

    // A filter that is neither offered model highlights nothing.
    spawner->SetModelVisibilityFilter(std::string_view("third-model"));
    // The filter was changed on the spawner directly and not by a tap, so the screen has to be
    // rebuilt before its highlight can follow.
    Probe().BuildArScreen();
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(ScreenArModelSelectorTest, NoSelectorWithoutAChoiceOrOnARouteOfExclusiveContent) {
    StartShellOnWalkCatalog();
    WalkOn(Baumana);  // its first point has two models, but the route shows exclusive content
    EXPECT_FALSE(Has("ArModelSelector"));
    // The first walk is ended before the other route is chosen, so that the second one starts with
    // the new selection.
    Probe().StopNavigationGuidance();
    WalkOn(Tatar);  // no point has more than one model
    EXPECT_FALSE(Has("ArModelSelector"));
}

// --- every page in both languages --------------------------------------------

TEST_F(ScreenArTest, NoVisibleTextIsARawTextKey) {
    // Checks the current page in both languages and switches back to Russian, so each situation
    // starts from the same language. The session keeps running through the switches, which lets
    // one walk supply several pages. The minimum count guards against a pass on a page with
    // missing texts.
    auto sweep = [&](const std::string& situation, std::size_t atLeast) {
        ExpectNoTextKeyShown(Ar(), situation + ", Russian", atLeast);
        SetTatar();
        ExpectNoTextKeyShown(Ar(), situation + ", Tatar", atLeast);
        SetRussian();
    };
    StartShell();
    Probe().ShowScreen("ArSession");
    // Thirteen texts: title, subtitle, scan text, card title, three labels, three ready marks and
    // three buttons.
    sweep("preflight", 13);
    StandNear(*PublicRoute(Kremlin), 0, 30);
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    // Five texts: title, route, status and two buttons. No frames are run before this sweep, so
    // the start check is still open.
    sweep("start check", 5);
    ASSERT_TRUE(RunUntilStartValidated());
    // Passing the start check does not yet mean that a route has arrived. Waiting for it lets the
    // sweep see the footer with its route details filled in.
    ASSERT_TRUE(RunUntil([this] { return Session()->CurrentRoute() != nullptr; }));
    ASSERT_EQ(Page(), "active");
    // Ten texts: the eyebrow, the pill, the target, distance and time with a label each, the
    // status and two buttons.
    sweep("active", 10);
    MarkKremlinVisited();
    ASSERT_TRUE(RunUntil([this] { return Session()->Status() == Status::Completed; }));
    sweep("completed", 6);
    Probe().StopNavigationGuidance();
    // The visits marked for the completed page are removed, because with them the next walk would
    // complete instead of being refused for its distance.
    Features::Navigation::NavigationVisitedStateStore::Clear(Kremlin);
    StandFarAway();
    Probe().BeginArWalk();
    ASSERT_TRUE(RunUntilBlockedByDistance());
    ASSERT_EQ(Page(), "start-check");
    sweep("too far", 5);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
