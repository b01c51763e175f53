/*
 * Follows a walk through the shell: the disclosure, the validated start, the AR view, the map,
 * reached points, progress and the notifications setting. The tests start the shell, call its flow
 * methods through the probe or tap its widgets, and then compare the shown screen, the session's
 * state and the enabled flags of the AR components. Order matters: BeginArWalk brings the
 * disclosure, ContinueAfterArDisclosure starts the session, and only the validated start switches
 * the AR components on. Counted error lines tell how often the shell asked for a component that
 * the scene lacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/preferences.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"
#include "src/navigation/route_notification_presenter.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::LogType;
using Features::Routes::RouteSelectionState;

// ErrorCount compares whole lines, so these two must match the logged messages exactly, including
// the full stop.
constexpr const char* MissingSpawner = "GeospatialRouteSpawner is missing in scene.";
constexpr const char* MissingController = "NavigationSessionController is missing in scene.";

// Holds the steps that the walk tests share. StartShellAtTheKremlin puts the visitor near enough
// for the start to be validated, and WalkInAr relies on that, so it is called second.
class ShellFlowsTest : public ShellTest {
protected:
    // A walk on the selected Kremlin route, the visitor 30 m from its first point.
    void StartShellAtTheKremlin() {
        StartShell();
        StandNear(*PublicRoute(Kremlin), 0, 30);
    }
    // Consent given and the walk's start validated: the AR view is up.
    void WalkInAr() {
        Probe().BeginArWalk();
        Probe().ContinueAfterArDisclosure();
        // A failed ASSERT_TRUE ends only this helper; the test that called it runs on.
        ASSERT_TRUE(RunUntilStartValidated());
    }
    // Returns a count rather than a yes or no, because the shell logs the line again on each
    // further request and the tests tell one request from two.
    int ErrorCount(std::string_view line) const {
        int n = 0;
        for (const std::string& l : log->Lines(LogType::Error)) n += l == line ? 1 : 0;
        return n;
    }
};

// --- the disclosure gate ----------------------------------------------------

TEST_F(ShellFlowsTest, TheDisclosureComesFirstAndCancellingReturnsWhereTheWalkBegan) {
    struct Case {
        const char* from;
        const char* returnsTo;
    };
    const Case cases[] = {
        {"Home", "Home"},
        {"Settings", "Settings"},
        {"RouteDetails", "RouteDetails"},
        {"ArDisclosure", "RouteDetails"},  // begun again from the disclosure itself
        {"PointReached", "RouteDetails"},  // no reached point: it shows the next, unreached one
    };
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Probe().ShowScreen(c.from);
        // Consent is not given anywhere in this loop, so the disclosure comes up again for each
        // row although all rows share one shell.
        Probe().BeginArWalk();
        EXPECT_EQ(Shown(), "ArDisclosure");
        EXPECT_EQ(Probe().ArDisclosureReturnScreenId(), c.returnsTo);
        Probe().CancelArDisclosure();
        EXPECT_EQ(Shown(), c.returnsTo);
        EXPECT_FALSE(Session()->IsNavigating()) << "cancelling starts nothing";
        EXPECT_FALSE(Probe().ArCameraModeRequested());
    }
}

TEST_F(ShellFlowsTest, ConsentHoldsForTheRunOfTheApp) {
    StartShell();
    ASSERT_TRUE(Tap(Tab("Nav_AR")));
    EXPECT_EQ(Shown(), "ArDisclosure");
    Probe().ContinueAfterArDisclosure();
    EXPECT_TRUE(Probe().ArDisclosureAccepted());
    EXPECT_TRUE(Probe().ArCameraModeRequested());
    // The session starts with the consent, but no frame has run since, so it is still Loading. The
    // AR screen is shown without waiting for the start to be validated.
    EXPECT_TRUE(Session()->IsNavigating());
    EXPECT_EQ(Session()->Status(), Features::Navigation::NavigationSessionStatus::Loading);
    EXPECT_EQ(Shown(), "ArSession");

    Frame();
    Probe().ShowScreen("Home");
    ASSERT_TRUE(Tap(Tab("Nav_AR")));
    EXPECT_EQ(Shown(), "ArSession") << "no second disclosure in the same run";
}

// Without consent, the AR tab on a collapsed point-reached page and the
// page's confirmation both bring the disclosure. Cancelling it comes back to
// the page while its point still waits for confirmation, so the point can be
// confirmed; after the confirmation the page would show the next, unreached
// point as if reached, so cancelling leads to the route details instead.
TEST_F(ShellFlowsTest, CancellingTheDisclosureReturnsToAReachedPointOnlyWhileItWaitsForConfirmation) {
    StartShell();
    const Data::RouteRef route = PublicRoute(Kremlin);
    // The event is raised by hand and no walk is running, so the final check can expect that the
    // session is not navigating.
    Session()->PointReached.Raise(route, PointOf(route, 0));
    ASSERT_EQ(Shown(), "PointReached");
    // Taps the real Cancel button instead of calling the probe, so the button's own connection to
    // the shell is tested too.
    auto cancelDisclosure = [this] {
        ASSERT_EQ(Shown(), "ArDisclosure");
        ASSERT_TRUE(Tap("Scroll/Content/Cancel", ScreenRoot("ArDisclosure")));
    };

    // The page opens expanded, which hides the bar. Tapping the header collapses it, and only then
    // can the AR tab take the next tap.
    ASSERT_TRUE(Tap("InspectionExpanded/Header", ScreenRoot("PointReached")));
    ASSERT_TRUE(Tap(Tab("Nav_AR")));
    cancelDisclosure();
    EXPECT_EQ(Shown(), "PointReached");
    EXPECT_EQ(ReadText("InspectionCollapsed/Header/Title", ScreenRoot("PointReached")).text,
              route->points[0].name);

    ASSERT_TRUE(Tap("InspectionCollapsed/Seen", ScreenRoot("PointReached")));
    EXPECT_EQ(Probe().GetVisitedCount(route.get()), 1) << "the reached point could still be confirmed";
    // The reached route is already forgotten when the disclosure comes up, which is why the same
    // Cancel button now leads to the route details.
    EXPECT_EQ(Probe().LastReachedRoute(), nullptr);
    cancelDisclosure();
    EXPECT_EQ(Shown(), "RouteDetails");

    // The page, now showing the next point, is no place to come back to.
    Probe().ShowScreen("PointReached");
    ASSERT_TRUE(Tap(Tab("Nav_AR")));
    cancelDisclosure();
    EXPECT_EQ(Shown(), "RouteDetails");
    EXPECT_FALSE(Session()->IsNavigating()) << "cancelling starts nothing";
}

// --- beginning and stopping the walk; the AR switch rule --------------------

TEST_F(ShellFlowsTest, TheValidatedStartSwitchesTheArViewOnAndStoppingSwitchesItOff) {
    ArRig ar;
    StartShellAtTheKremlin();
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    EXPECT_EQ(ar.EnabledFlags(), "0000") << "nothing before the start is validated";
    EXPECT_TRUE(BackdropShown());

    ASSERT_TRUE(RunUntilStartValidated());
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_EQ(ar.EnabledFlags(), "1111") << "session, extension, camera manager, background";
    EXPECT_TRUE(ar.session->SubsystemExists());
    // The missing spawner is reported once but does not hold up the AR view: the flags above
    // reached 1111 all the same.
    EXPECT_EQ(ErrorCount(MissingSpawner), 1) << "no spawner in this scene";
    EXPECT_FALSE(BackdropShown()) << "the camera image shows through";
    auto* presenter = app->GetComponent<Features::Navigation::RouteNotificationPresenter>();
    EXPECT_TRUE(presenter->CurrentPayload().has_value()) << "the presenter was told that the walk started";

    // Stopping undoes everything the validated start brought: the components, the camera request,
    // the session and the hidden backdrop.
    Probe().StopNavigationGuidance();
    EXPECT_EQ(ar.EnabledFlags(), "0000");
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_FALSE(Session()->IsNavigating());
    EXPECT_EQ(Session()->Status(), Features::Navigation::NavigationSessionStatus::Idle);
    EXPECT_TRUE(BackdropShown());
}

TEST_F(ShellFlowsTest, TheSpawnerIsFoundByTypeWhenTheArViewComesUp) {
    ArRig ar;
    StartShellAtTheKremlin();
    EXPECT_EQ(shell->geospatialRouteSpawner.Get(), nullptr);
    // Created only after the shell has started, so start-up cannot have found it. The reference
    // has to be filled when the AR view comes up.
    auto* spawner = Engine::GameObject::Create("Spawner")->AddComponent<Features::AR::GeospatialRouteSpawner>();
    WalkInAr();
    EXPECT_EQ(shell->geospatialRouteSpawner.Get(), spawner);
    EXPECT_EQ(ErrorCount(MissingSpawner), 0);
    EXPECT_EQ(ar.EnabledFlags(), "1111");
}

TEST_F(ShellFlowsTest, TheGeospatialExtensionWaitsForBothArSubsystems) {
    // Support is switched off before the rig and the shell exist, so the session never gets its
    // subsystem during the walk.
    Engine::XR::ARSession::SetDeviceSupported(false);
    ArRig ar;
    StartShellAtTheKremlin();
    WalkInAr();
    EXPECT_FALSE(ar.session->SubsystemExists());
    // The second digit is the extension. It was off and stays off, while the session, the camera
    // manager and the background come on without waiting for a subsystem.
    EXPECT_EQ(ar.EnabledFlags(), "1011") << "the extension is left as it was";
}

TEST_F(ShellFlowsTest, MissingArComponentsAreSkipped) {
    // This scene has a session but no rig, so the other AR components are absent. The shell must
    // switch the one it finds on and off again. It is disabled first so that the change can be
    // seen.
    auto* session = Engine::GameObject::Create("AR Session")->AddComponent<Engine::XR::ARSession>();
    session->SetEnabled(false);
    StartShellAtTheKremlin();
    WalkInAr();
    EXPECT_TRUE(session->enabled());
    Probe().StopNavigationGuidance();
    EXPECT_FALSE(session->enabled());
}

TEST_F(ShellFlowsTest, AWalkOnTheMapAloneSwitchesNoArOn) {
    ArRig ar;
    StartShellAtTheKremlin();
    Probe().ShowScreen("RouteDetails");
    // Opening the map starts the walk by itself and asks for no consent, because the camera mode
    // is not requested.
    Probe().ShowNavigationMap();
    EXPECT_EQ(Shown(), "NavigationMap");
    EXPECT_FALSE(Probe().ReturnToArFromMap());
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_TRUE(Session()->IsNavigating());
    ASSERT_TRUE(RunUntilStartValidated());
    // The start is validated here, yet nothing comes on: the AR components need the camera request
    // as well as the validated start.
    EXPECT_EQ(ar.EnabledFlags(), "0000");
    EXPECT_EQ(ErrorCount(MissingSpawner), 0) << "nothing was asked of the spawner";

    // Back from a map opened on the route details: the walk stops.
    Probe().ReturnFromMap();
    EXPECT_EQ(Shown(), "RouteDetails");
    EXPECT_FALSE(Session()->IsNavigating());
}

TEST_F(ShellFlowsTest, TheMapOpenedFromTheArScreenLeadsBackIntoTheRunningWalk) {
    ArRig ar;
    StartShellAtTheKremlin();
    WalkInAr();
    // From the AR screen the map keeps the session running, drops the camera request and remembers
    // the way back. Compare the map opened from the route details, where going back ends the walk.
    Probe().ShowNavigationMap();
    EXPECT_EQ(Shown(), "NavigationMap");
    EXPECT_TRUE(Probe().ReturnToArFromMap());
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_EQ(ar.EnabledFlags(), "1111") << "opening the map leaves the AR components as they are";

    // Switched off by hand, leaving 0100, so that 1111 after the return proves that the shell
    // switched them on again.
    ar.session->SetEnabled(false);
    ar.cameraManager->SetEnabled(false);
    ar.cameraBackground->SetEnabled(false);
    // No further validation is awaited: the start was validated before the map was opened, so the
    // components come on within this call.
    Probe().ReturnFromMap();
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_TRUE(Session()->IsNavigating()) << "the walk went on";
    EXPECT_TRUE(Probe().ArCameraModeRequested());
    EXPECT_EQ(ar.EnabledFlags(), "1111") << "switched on again, the start being validated";
    // One error came with the validated start and one with the return, 1 + 1 = 2; opening the map
    // added none.
    EXPECT_EQ(ErrorCount(MissingSpawner), 2) << "and the spawner asked again";
}

TEST_F(ShellFlowsTest, AStartRefusedAsTooFarSwitchesTheArViewOffOnEveryStateChange) {
    ArRig ar;
    StartShell();
    // The visitor is moved before the walk begins, because the start is judged by this position.
    StandFarAway();
    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    ASSERT_TRUE(RunUntilBlockedByDistance());
    // The consent had set the camera request; the refusal withdraws it, so no component was
    // switched on and the spawner was not asked for.
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_EQ(ar.EnabledFlags(), "0000");
    EXPECT_EQ(ErrorCount(MissingSpawner), 0);

    // Enabled without the shell's knowledge, these two make the flags 1010. The state change alone
    // has to bring them back to 0000.
    ar.session->SetEnabled(true);
    ar.cameraManager->SetEnabled(true);
    Session()->StateChanged.Raise();  // any further report while the refusal holds
    EXPECT_EQ(ar.EnabledFlags(), "0000");
}

TEST_F(ShellFlowsTest, AnotherRouteStopsTheWalkAndItsArView) {
    ArRig ar;
    StartShellAtTheKremlin();
    WalkInAr();
    // Selecting the route is the only step, and no frame runs after it: stopping the session,
    // switching AR off and rewriting the home title all happen inside this call.
    RouteSelectionState::SetSelectedRoute(Baumana);
    EXPECT_FALSE(Session()->IsNavigating());
    EXPECT_FALSE(Probe().ArCameraModeRequested());
    EXPECT_EQ(ar.EnabledFlags(), "0000");
    EXPECT_EQ(ReadText("App//Home/CurrentWalk//RouteTitle").text, "Маршрут 2 · 40 минут");
}

// --- reached points -----------------------------------------------------------

TEST_F(ShellFlowsTest, AReachedPointIsShownExpandedAndItsConfirmationLeadsOn) {
    ArRig ar;
    StartShellAtTheKremlin();
    WalkInAr();
    const Data::RouteRef route = PublicRoute(Kremlin);
    Session()->PointReached.Raise(route, PointOf(route, 0));
    EXPECT_EQ(Shown(), "PointReached");
    EXPECT_TRUE(Probe().InspectionExpanded());
    EXPECT_EQ(Probe().LastReachedPoint()->id, "spasskaya_tower");
    EXPECT_FALSE(BackdropShown());
    EXPECT_FALSE(BottomBarShown());

    // Marks the point visited, forgets the reached route and point, and goes on to the AR screen.
    // The disclosure does not come up here because WalkInAr has already given the consent.
    Probe().CompleteInspectionAndContinue(route, PointOf(route, 0));
    EXPECT_EQ(Probe().GetVisitedCount(route.get()), 1);
    EXPECT_EQ(Probe().LastReachedRoute(), nullptr);
    EXPECT_EQ(Probe().LastReachedPoint(), nullptr);
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_TRUE(BottomBarShown());
    EXPECT_EQ(ar.EnabledFlags(), "1111") << "the AR components stay on";

    // Confirming without a route or point marks nothing, and still goes on.
    Probe().CompleteInspectionAndContinue(nullptr, PointOf(route, 1));
    EXPECT_EQ(Probe().GetVisitedCount(route.get()), 1);
    EXPECT_EQ(Shown(), "ArSession");
}

TEST_F(ShellFlowsTest, ALanguageChangeFindsTheReachedPointAgainOrForgetsIt) {
    StartShell();
    const Data::RouteRef kremlin = PublicRoute(Kremlin);
    Session()->PointReached.Raise(kremlin, PointOf(kremlin, 1));
    // The held route and point carry Russian texts, so the shell has to replace them with their
    // Tatar counterparts; the name and the title below show that it did.
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale);
    ASSERT_NE(Probe().LastReachedPoint(), nullptr);
    EXPECT_EQ(Probe().LastReachedPoint()->name, "Сөембикә манарасы");
    EXPECT_EQ(Probe().LastReachedRoute()->title, "Казан Кремле");

    // A route that is not public is not found again.
    const Data::RouteRef test = Features::Routes::RouteService(
                                    std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"))
                                    .GetRouteOrFirst(CampusTest);
    // Makes sure the service returned the wanted route and not the first one. With a public route
    // the shell would find it again, and the checks below would fail for the wrong reason.
    ASSERT_EQ(test->id, CampusTest);
    Session()->PointReached.Raise(test, PointOf(test, 0));
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::RussianLocale);
    EXPECT_EQ(Probe().LastReachedRoute(), nullptr);
    EXPECT_EQ(Probe().LastReachedPoint(), nullptr);
}

// --- missing components ---------------------------------------------------------

TEST_F(ShellFlowsTest, AMissingSessionControllerIsReportedAndTheFlowGoesOn) {
    ArRig ar;
    StartShell();
    // Destruction waits for the end of the frame, so a frame has to pass before Session() gives
    // null.
    Engine::Object::Destroy(Session());
    Frame();
    ASSERT_EQ(Session(), nullptr);

    Probe().BeginArWalk();
    Probe().ContinueAfterArDisclosure();
    // Beginning and continuing together report the missing controller once, and the AR screen is
    // still shown.
    EXPECT_EQ(ErrorCount(MissingController), 1);
    EXPECT_EQ(Shown(), "ArSession");
    Probe().StopNavigationGuidance();
    // Stopping needs the controller too and reports it again: 1 + 1 = 2.
    EXPECT_EQ(ErrorCount(MissingController), 2);
    // ErrorCount sees only errors, so this loop adds that the message was not logged under another
    // type as well.
    for (const Engine::LogEntry& e : log->Entries())
        if (e.message == MissingController) {
            EXPECT_EQ(e.type, LogType::Error);
        }

    // A controller that turns up in the scene later is found and held.
    auto* later = Engine::GameObject::Create("Session")->AddComponent<NavigationSessionController>();
    // This call needs a controller, so it makes the shell look for one again; the shell then keeps
    // the one it found and starts the walk on it.
    Probe().ShowNavigationMap();
    EXPECT_EQ(shell->navigationSessionController.Get(), later);
    EXPECT_TRUE(later->IsNavigating());
}

// --- progress and the notifications setting -----------------------------------

TEST_F(ShellFlowsTest, AProgressResetClearsTheSelectedRouteWithOrWithoutASession) {
    StartShell();
    // The same point id is marked on two routes. Progress is kept for each route separately, so
    // the reset takes the Kremlin from 1 to 0 and leaves the other route at 1.
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Baumana, "spasskaya_tower");
    Probe().ResetNavigationProgress();
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 0);
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Baumana).get()), 1) << "only the selected route";
    // Read without showing the screen again, so the reset itself must have refreshed the home
    // screen.
    EXPECT_EQ(ReadText("App//Home/CurrentWalk/Fill/ProgressCount").text, "0/3");

    // Progress is needed again for the second half, where the reset has to clear it with the
    // session gone.
    MarkVisited(Kremlin, "kul_sharif");
    Engine::Object::Destroy(Session());
    Frame();
    Probe().ResetNavigationProgress();
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 0);
}

TEST_F(ShellFlowsTest, TogglingNotificationsStoresTheOppositeValue) {
    StartShell();
    EXPECT_TRUE(Probe().IsNotificationsOn()) << "nothing stored reads as on";
    Probe().ToggleNotifications();
    // The default of -1 would come back if nothing were stored, so 0 proves that the toggle wrote
    // a value.
    EXPECT_EQ(Engine::Preferences::GetInt(Shell::NotificationsPrefKey, -1), 0);
    EXPECT_FALSE(Probe().IsNotificationsOn());
    Probe().ToggleNotifications();
    EXPECT_EQ(Engine::Preferences::GetInt(Shell::NotificationsPrefKey, -1), 1);

    Engine::Preferences::SetInt(Shell::NotificationsPrefKey, 2);
    EXPECT_FALSE(Probe().IsNotificationsOn()) << "only 1 is on";
    // Since 2 reads as off, the opposite is on, and the toggle stores 1.
    Probe().ToggleNotifications();
    EXPECT_EQ(Engine::Preferences::GetInt(Shell::NotificationsPrefKey, -1), 1);
}

TEST_F(ShellFlowsTest, APointsHistoryIsOpenedForItsRouteAndPoint) {
    StartShell();
    // This is not the selected route, so the page has to keep the ids it was given and not take
    // them from the selection.
    Probe().OpenPointHistory(Baumana, "epiphany_belltower");
    EXPECT_EQ(Shown(), "PointHistory");
    EXPECT_EQ(Probe().HistoryRouteId(), Baumana);
    EXPECT_EQ(Probe().HistoryPointId(), "epiphany_belltower");
}

// --- taps that rebuild their own screen ---------------------------------------

TEST_F(ShellFlowsTest, AButtonThatRebuildsItsOwnScreenIsSafe) {
    StartShell();
    // A Ref turns false once its object is destroyed, which the checks around the frame's end rely
    // on. A raw pointer could not tell.
    Engine::Ref<Engine::GameObject> first = Find("App//Home/OpenRoutes");
    ASSERT_TRUE(Tap(first.Get()));
    EXPECT_EQ(Shown(), "Routes");
    ASSERT_TRUE(first) << "destruction waits for the end of the frame";
    EXPECT_TRUE(first->IsDestroying());
    EXPECT_FALSE(first->activeSelf()) << "but the old widget is gone from view at once";

    // Within the same frame: back home, and the new button takes the next tap.
    Probe().ShowScreen("Home");
    Engine::GameObject* second = Find("App//Home/OpenRoutes");
    ASSERT_NE(second, nullptr);
    // Both buttons exist until the frame ends, so different addresses prove that the lookup found
    // the rebuilt one and not the old one.
    EXPECT_NE(second, first.Get());
    ASSERT_TRUE(Tap(second));
    EXPECT_EQ(Shown(), "Routes");
    Frame();
    EXPECT_FALSE(first) << "destroyed at the end of the frame";
    // After the frame exactly one button is left at this path, whatever number of rebuilds the
    // frame saw.
    EXPECT_EQ(FindAll("App//Home/OpenRoutes").size(), 1u);
}

TEST_F(ShellFlowsTest, ShowingAnUnknownScreenKeepsTheShownOneButRefreshes) {
    StartShell();
    Probe().ShowScreen("Settings");
    // Taken before the call with the unknown id, so that its later state tells whether that call
    // rebuilt the screens, including Home, which is not the one shown.
    Engine::Ref<Engine::GameObject> before = Find("App//Home/Title");
    Probe().ShowScreen("Nowhere");
    EXPECT_EQ(Shown(), "Settings");
    EXPECT_TRUE(before->IsDestroying()) << "the screens were rebuilt";
}

}  // namespace
}  // namespace Pexor::Tests::Ui
