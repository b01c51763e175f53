/*
 * Checks what the shell does between its creation and its removal: the order of its steps, which
 * components it reuses or adds, its fonts, the first route, a walk begun at launch, and the
 * handlers it takes back. Settings must be in place before the App object becomes active, because
 * that is when start-up runs. Tests that start several shells call Runtime::Reset in between. The
 * route selection and language events are static and may have other listeners, so their counts are
 * compared as differences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "src/ar/ar_runtime_debug_hud.h"
#include "src/ar/pexor_ar_camera_runtime_guard.h"
#include "src/navigation/route_notification_presenter.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Features::AR::ArRuntimeDebugHud;
using Features::AR::PexorArCameraRuntimeGuard;
using Features::Navigation::RouteNotificationPresenter;
using Features::Routes::RouteSelectionState;
using Features::UI::ScreenRouter;

class ShellStartupTest : public ShellTest {
protected:
    // What exists of the shell's scene at a moment of its start-up.
    std::string Snapshot() const {
        // Pointers convert to bool here, so a missing component or child is written as 0.
        auto has = [](bool b) { return b ? "1" : "0"; };
        Engine::GameObject* canvas = app->FindChild("PexorCanvas");
        std::string s = std::string("controller=") + has(app->GetComponent<NavigationSessionController>()) +
                        " presenter=" + has(app->GetComponent<RouteNotificationPresenter>()) +
                        " eventSystem=" + has(app->FindChild("EventSystem")) +
                        " guard=" + has(app->GetComponent<PexorArCameraRuntimeGuard>()) + " canvas=" + has(canvas);
        // The parts below the canvas are read without further checks. A snapshot is therefore
        // possible before the canvas exists or once its frame is complete, but not halfway through
        // building it.
        if (canvas) {
            Engine::GameObject* safe = canvas->FindChild("SafeArea");
            Engine::GameObject* column = safe->FindChild("ScreensRoot");
            Engine::GameObject* row = safe->FindChild("BottomNav")->FindChild("Controls");
            s += " roots=" + std::to_string(column->childCount()) + " tabs=" + std::to_string(row->childCount()) +
                 " home=" + std::to_string(column->FindChild("Home")->childCount());
        }
        return s;
    }
};

// The steps are seen from the two events that start-up itself raises: the
// default route's selection (heard by the presenter, not yet by the shell)
// and the router's first "Home" (heard by nobody but this test).
TEST_F(ShellStartupTest, StartsUpInItsFixedOrder) {
    std::vector<std::string> steps;
    // Listeners from elsewhere may already be present, so later counts are taken relative to this
    // one.
    const std::size_t selectionListenersBefore = RouteSelectionState::SelectedRouteChanged().Count();
    // Subscribed before the shell exists, as the default selection is raised during start-up and
    // would otherwise be missed.
    const Engine::EventToken token = RouteSelectionState::SelectedRouteChanged().Subscribe([&](const std::string& id) {
        steps.push_back("selected " + id + ": " + Snapshot() + " listeners=" +
                        std::to_string(RouteSelectionState::SelectedRouteChanged().Count() - selectionListenersBefore));
    });
    // The selection's event outlives the test.
    struct Unsubscribe {
        Engine::EventToken token;
        // Runs even when a failed assertion leaves the test early. The handler writes to the local
        // steps, which must still exist whenever it is called; being declared later, this guard is
        // destroyed first.
        ~Unsubscribe() { RouteSelectionState::SelectedRouteChanged().Unsubscribe(token); }
    } unsubscribe{token};

    app = Engine::GameObject::Create("App");
    // Components added to an inactive object do not start yet, which leaves time to subscribe to
    // the router and set the default route.
    app->SetActive(false);
    auto* router = app->AddComponent<ScreenRouter>();  // the scene's own router is used
    router->ScreenChanged.Subscribe([&](const std::string& id) { steps.push_back("shown " + id + ": " + Snapshot()); });
    shell = app->AddComponent<Shell>();
    shell->defaultRouteId = Baumana;
    // Start-up runs inside this call: the selection and the first "Home" are both recorded before
    // it returns, which makes "done" the third step.
    app->SetActive(true);
    steps.push_back("done: " + Snapshot());

    // Listeners are this test and the presenter at selection; the shell joins last.
    const std::vector<std::string> expected{
        "selected kazan-40-kremlin-baumana: controller=1 presenter=1 eventSystem=1 guard=1 canvas=0 listeners=2",
        "shown Home: controller=1 presenter=1 eventSystem=1 guard=1 canvas=1 roots=10 tabs=0 home=0",
        "done: controller=1 presenter=1 eventSystem=1 guard=1 canvas=1 roots=10 tabs=5 home=17",
    };
    // Guards the range taken below, which would run past the end if fewer steps had been recorded.
    ASSERT_GE(steps.size(), 3u);
    // The bar and Home are still empty when "Home" is first announced and are filled afterwards.
    // Home's 17 children are the eleven objects from the top lines to the divider, plus three
    // figures with a caption each: 11 + 6.
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3), expected);
    EXPECT_EQ(RouteSelectionState::SelectedRouteChanged().Count() - selectionListenersBefore, 3u);
    EXPECT_EQ(router, Router());
    EXPECT_EQ(Shown(), "Home");

    // From now on the shell hears the router: a switch updates the bar.
    router->Show("Settings");
    // The double slash skips the levels between App and the bar's controls. The bold label marks
    // the tab of the screen shown.
    EXPECT_EQ(ReadText("Nav_Ещё/Label", Find("App//Controls")).style, Engine::UI::FontStyle::Bold);
}

// Places a controller, a guard and a spawner on objects outside App. The controller is handed over
// through its field, while the other two must be found by searching the scene; the presenter and
// the router are missing and must be added to App.
TEST_F(ShellStartupTest, FindsOrAddsTheComponentsItDrives) {
    Engine::GameObject* elsewhere = Engine::GameObject::Create("Session");
    auto* sceneController = elsewhere->AddComponent<NavigationSessionController>();
    Engine::GameObject* guardObject = Engine::GameObject::Create("Guard");
    guardObject->AddComponent<PexorArCameraRuntimeGuard>();
    auto* spawner = Engine::GameObject::Create("Spawner")->AddComponent<Features::AR::GeospatialRouteSpawner>();

    StartShell([&](Shell& s) { s.navigationSessionController = sceneController; });

    EXPECT_EQ(shell->navigationSessionController.Get(), sceneController);
    EXPECT_EQ(app->GetComponent<NavigationSessionController>(), nullptr) << "no second controller";
    EXPECT_EQ(shell->geospatialRouteSpawner.Get(), spawner);
    EXPECT_NE(app->GetComponent<RouteNotificationPresenter>(), nullptr);
    EXPECT_EQ(app->GetComponent<PexorArCameraRuntimeGuard>(), nullptr) << "the scene has a guard already";
    // Counted over the whole scene, so a second guard on some other object would show as well.
    EXPECT_EQ(Engine::Runtime::FindObjectsByType<PexorArCameraRuntimeGuard>().size(), 1u);
    EXPECT_NE(app->GetComponent<ScreenRouter>(), nullptr);

    // The scene's controller is the one the walk flows drive.
    Probe().ContinueAfterArDisclosure();
    // App has no controller of its own, so the walk can only have begun on the one handed over.
    EXPECT_TRUE(sceneController->IsNavigating());
}

// The first half has an empty scene and expects the shell to add its own event system below App,
// the second supplies one beforehand.
TEST_F(ShellStartupTest, AddsAnEventSystemOnlyWhenTheSceneHasNone) {
    StartShell();
    Engine::GameObject* own = app->FindChild("EventSystem");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->GetComponent<Engine::UI::EventSystem>(), nullptr);
    EXPECT_NE(app->GetComponent<PexorArCameraRuntimeGuard>(), nullptr);
    // Removes the first scene with its event system, which the second shell would otherwise find.
    Engine::Runtime::Reset();

    // The object lies outside App, so the shell must look through the whole scene and not just
    // among its own children.
    Engine::GameObject::Create("Input")->AddComponent<Engine::UI::EventSystem>();
    StartShell();
    EXPECT_EQ(app->FindChild("EventSystem"), nullptr);
    EXPECT_EQ(Engine::Runtime::FindObjectsByType<Engine::UI::EventSystem>().size(), 1u);
}

// In a release build no overlay is ever enabled or added.
TEST_F(ShellStartupTest, TheDebugOverlayFollowsItsSettingInADebugBuild) {
#ifdef NDEBUG
    const bool debugBuild = false;
#else
    const bool debugBuild = true;
#endif
    // The first two fields are the starting situation, the last two the expected result. The
    // enabled value is compared only if an overlay is present.
    struct Case {
        bool setting;
        bool alreadyThere;
        bool present;
        bool enabled;
    };
    // An overlay already in the scene is kept in all cases and merely switched on or off. With the
    // setting on and none there, a debug build adds an enabled one and a release build adds
    // nothing.
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, debugBuild, debugBuild},
        {true, true, true, debugBuild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "setting " << c.setting << ", already there " << c.alreadyThere);
        // Each case needs a new App, as an overlay left from the case before would change what
        // start-up finds.
        Engine::Runtime::Reset();
        StartShell([&](Shell& s) {
            s.enableRuntimeDebugHud = c.setting;
            // Added together with the settings, so it is already there when start-up looks for an
            // overlay.
            if (c.alreadyThere) s.gameObject()->AddComponent<ArRuntimeDebugHud>();
        });
        auto* hud = app->GetComponent<ArRuntimeDebugHud>();
        EXPECT_EQ(hud != nullptr, c.present);
        if (hud) {
            EXPECT_EQ(hud->enabled(), c.enabled);
        }
    }
}

// Goes through the sources from last resort to first choice: the built-in font, the packaged
// resource, and a font set on the shell.
TEST_F(ShellStartupTest, ChoosesItsFonts) {
    const Engine::UI::Font builtin = Engine::UI::Font::BuiltinDefault();
    ASSERT_TRUE(builtin);

    // No font resource among the test resources: the built-in font serves.
    StartShell();
    EXPECT_EQ(Probe().Font(), builtin);
    EXPECT_EQ(Probe().HomeTextFont(), builtin);
    Engine::Runtime::Reset();

    // The packaged font resource.
    Engine::Resources::SetRoot(PEXOR_SOURCE_DIR "/assets/Resources");
    // The resource root has been pointed at the packaged assets just before; the font is loaded
    // here as well to have something to compare the shell's choice with.
    const Engine::UI::Font manrope = Engine::UI::Font::Load("Pexor/Fonts/Manrope");
    ASSERT_TRUE(manrope) << "the packaged font is copied at configure time";
    StartShell();
    EXPECT_EQ(Probe().Font(), manrope);
    // The home text font stays the built-in one even when the packaged font is found, so City and
    // Title on the same screen differ in family.
    EXPECT_EQ(Probe().HomeTextFont(), builtin);
    EXPECT_EQ(ReadText("App//Home/City").fontFamily, manrope.family());
    EXPECT_EQ(ReadText("App//Home/Title").fontFamily, builtin.family());
    Engine::Runtime::Reset();

    // A font the scene sets wins over the resource.
    StartShell([&](Shell& s) { s.manropeFont = builtin; });
    EXPECT_EQ(Probe().Font(), builtin);
}

// A default id that the catalogue knows is taken, public or not. An unknown one gives way to the
// first route, and an empty catalogue selects nothing.
TEST_F(ShellStartupTest, SelectsTheDefaultRouteOrTheCatalogueFirst) {
    struct Case {
        const char* catalogue;
        const char* defaultRouteId;
        const char* selected;  // null: nothing selected
    };
    const Case cases[] = {
        {"Pexor/routes.demo", "kazan-40-kremlin-baumana", "kazan-40-kremlin-baumana"},
        {"Pexor/routes.demo", "kazan-night-walk", "kazan-night-walk"},  // not public, selected all the same
        {"Pexor/twice", "no-such-route", "kazan-night-walk"},           // the catalogue's first route
        {"Pexor/empty", "kazan-20-kremlin", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.catalogue) + " / " + c.defaultRouteId);
        Engine::Runtime::Reset();
        // The selection is static and not part of the scene, so it is cleared separately;
        // otherwise the route of the case before could pass for this one's.
        RouteSelectionState::ResetForTests();
        int raised = 0;
        const auto token = RouteSelectionState::SelectedRouteChanged().Subscribe([&](const std::string&) { ++raised; });
        StartShell([&](Shell& s) {
            s.catalogResourcePath = c.catalogue;
            s.defaultRouteId = c.defaultRouteId;
        });
        // The handler refers to raised, which ends with this round of the loop, so it has to go
        // before then.
        RouteSelectionState::SelectedRouteChanged().Unsubscribe(token);
        if (c.selected) {
            EXPECT_EQ(RouteSelectionState::SelectedRouteId(), c.selected);
        } else {
            // With no route to select, the event must not be raised at all, not even with an empty
            // id.
            EXPECT_EQ(raised, 0);
            EXPECT_TRUE(Probe().Routes().empty());
        }
    }
}

TEST_F(ShellStartupTest, BeginsTheWalkAtStartOnlyWhenAskedTo) {
    StartShell();
    // The frame gives a walk the chance to begin, so staying on Home shows that the setting is off
    // by default.
    Frame();
    EXPECT_EQ(Shown(), "Home");
    Engine::Runtime::Reset();

    StartShell([](Shell& s) { s.startNavigationOnLaunch = true; });
    EXPECT_EQ(Shown(), "Home") << "the walk begins when the shell starts, not at its creation";
    // The first frame after creation is when the shell starts and acts on the setting.
    Frame();
    EXPECT_EQ(Shown(), "ArDisclosure");
    EXPECT_FALSE(Session()->IsNavigating()) << "a fresh run asks for consent first";
    // Declining leads back to Home, the same place as a launch without the setting.
    Probe().CancelArDisclosure();
    EXPECT_EQ(Shown(), "Home");
}

// Counts the listeners of six events before and after the shell is destroyed. Each count must fall
// by exactly one, the shell's own handler, so that those of other components are left in place.
TEST_F(ShellStartupTest, TearDownRemovesTheHandlersAndLeavesTheInterface) {
    StartShell();
    NavigationSessionController* session = Session();
    const std::size_t selection = RouteSelectionState::SelectedRouteChanged().Count();
    const std::size_t language = Data::PexorLanguageState::LanguageChanged().Count();
    const std::size_t state = session->StateChanged.Count();
    const std::size_t validated = session->StartLocationValidated.Count();
    const std::size_t reached = session->PointReached.Count();
    // The router has the shell as its single listener, so this count can be compared with 1 and
    // later 0 directly.
    EXPECT_EQ(Router()->ScreenChanged.Count(), 1u);

    Engine::Object::Destroy(shell);
    // The destruction is carried out with the frame, so the counts are read after it.
    Frame();
    EXPECT_EQ(app->GetComponent<Shell>(), nullptr);
    EXPECT_EQ(Router()->ScreenChanged.Count(), 0u);
    EXPECT_EQ(RouteSelectionState::SelectedRouteChanged().Count(), selection - 1);
    EXPECT_EQ(Data::PexorLanguageState::LanguageChanged().Count(), language - 1);
    EXPECT_EQ(session->StateChanged.Count(), state - 1);
    EXPECT_EQ(session->StartLocationValidated.Count(), validated - 1);
    EXPECT_EQ(session->PointReached.Count(), reached - 1);
    EXPECT_NE(Canvas(), nullptr) << "nothing the shell made is destroyed by it";

    // Events raised afterwards reach no destroyed shell.
    Data::PexorLanguageState::ToggleLanguage();
    // These calls carry no expectation of their own: a handler left behind would run here on a
    // shell that no longer exists.
    RouteSelectionState::SetSelectedRoute(Baumana);
    Router()->Show("Settings");
    session->StateChanged.Raise();
}

}  // namespace
}  // namespace Pexor::Tests::Ui
