/*
 * Follows the session controller through its life: start, waiting, active walk, stop, reset of
 * progress, change of language and destruction. Tests act through its public methods, the
 * simulated phone or the stored progress, then run frames so that its ticks can react. They
 * compare status, texts, log lines and the number of change events counted by the fixture. Plugins
 * have to be registered before the controller is added, since it looks for them as it comes up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "tests/navigation/session_scene.h"

namespace Pexor::Features::Navigation::Testing {
namespace {

using Data::PexorText;
using Status = NavigationSessionStatus;

class SessionControllerTest : public SessionScene {
protected:
    static const Data::GeoPoint& P1() { return FixturePoint("nav-walk", "p1").geo; }

    // Keeps only the lines that begin with the status prefix, since searching backwards from
    // position 0 can match nowhere else. Other information lines therefore don't disturb the
    // counts.
    static std::vector<std::string> StatusLines(const Engine::LogCapture& log) {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines(Engine::LogType::Info))
            if (line.rfind("[Pexor] Navigation status: ", 0) == 0) lines.push_back(line);
        return lines;
    }
};

TEST_F(SessionControllerTest, InitialState) {
    AddController();
    EXPECT_EQ(controller->Status(), Status::Idle);
    EXPECT_EQ(controller->StatusText(), "Навигация выключена.");
    EXPECT_EQ(controller->CurrentTargetName(), "-");
    EXPECT_EQ(controller->CurrentRouteProviderName(), "-");
    EXPECT_EQ(controller->CurrentWarningText(), "");
    EXPECT_FALSE(controller->IsNavigating());
    EXPECT_FALSE(controller->CurrentUserGeoPoint().has_value());
    EXPECT_EQ(controller->earthManager.Get(), earth);  // found in the scene
    // No provider type is registered in this test, so there is nothing to find or add.
    EXPECT_EQ(controller->routeProvider.Get(), nullptr);
    EXPECT_EQ(controller->defaultLocale, "ru-RU");
}

TEST_F(SessionControllerTest, StartingReportsLoadingBeforeTheRunExistsAndOnlyOnce) {
    AddController();
    std::vector<bool> navigatingAtChange;
    // Records whether a run exists at the moment of each event. The single false expected below
    // means that listeners hear of Loading before IsNavigating turns true, so they can't rely on
    // it inside the handler.
    controller->StateChanged.Subscribe([&] { navigatingAtChange.push_back(controller->IsNavigating()); });
    Engine::LogCapture log;

    controller->StartGuidanceToNextPoi();
    EXPECT_TRUE(controller->IsNavigating());
    EXPECT_EQ(controller->StatusText(), PexorText::T("navigation.checkingDistance"));
    // Both calls come while a run exists and are ignored, whichever way of choosing the point they
    // ask for. No frame runs in this test, so the text is still the one set by the start.
    controller->StartGuidanceToNextPoi();
    controller->StartGuidanceToNearestPoi();

    EXPECT_EQ(navigatingAtChange, (std::vector<bool>{false}));
    EXPECT_EQ(StatusLines(log), (std::vector<std::string>{"[Pexor] Navigation status: Loading - " +
                                                          PexorText::T("navigation.checkingDistance")}));
}

TEST_F(SessionControllerTest, RepeatedStatusesAreLoggedOnceAndOnlyActiveOnesRaiseAgain) {
    SelectRoute("nav-walk");
    // With neither tracking nor a position fix the session can't measure a distance and keeps
    // waiting.
    phone().SetEarthTrackingAvailable(false);
    phone().SetGpsFixAvailable(false);
    AddController().StartGuidanceToNextPoi();
    // Log and counter begin after the start, so its own Loading message is left out. The one
    // change and one line below come from the first waiting tick, and the repeats add nothing.
    Engine::LogCapture log;
    const int before = stateChanges;
    Run(3.0);  // about four waiting ticks
    EXPECT_EQ(stateChanges - before, 1);
    EXPECT_EQ(StatusLines(log).size(), 1u);

    // Active ticks raise every time but log once.
    StandAt(P1(), 100.0);
    phone().SetEarthTrackingAvailable(true);
    phone().SetGpsFixAvailable(true);
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    log.Clear();
    const int activeBefore = stateChanges;
    Run(3.0);
    // A lower bound, because the exact number of ticks in 3 s depends on where the interval stood
    // when counting began.
    EXPECT_GE(stateChanges - activeBefore, 3);
    EXPECT_TRUE(StatusLines(log).empty());

    // Walking towards the point changes the active text on every step, and
    // still no line is logged for it.
    std::vector<std::string> texts{controller->StatusText()};
    // The distances stay far enough from the point for the session to remain active. With the text
    // from 100 m this gives four texts, and the set has the same size only if they all differ.
    for (const double north : {80.0, 60.0, 40.0}) {
        StandAt(P1(), north);
        Run(1.0);
        ASSERT_EQ(controller->Status(), Status::Active);
        texts.push_back(controller->StatusText());
    }
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size()) << "the text changed";
    EXPECT_TRUE(StatusLines(log).empty());
}

TEST_F(SessionControllerTest, StopKeepsThePositionAndTheMeasuredDistance) {
    NavigationSessionPlugins::RegisterGuidanceRenderer<FakeGuidanceRenderer>();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    AddController().StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    auto* renderer = controller->gameObject()->GetComponent<FakeGuidanceRenderer>();
    // Both values are taken before the stop: the distance has to survive it unchanged, and the
    // renderer has to be cleared exactly once more.
    const double nearest = controller->NearestRoutePointDistanceMeters();
    const int clears = renderer->clears;

    controller->ToggleGuidance();
    EXPECT_FALSE(controller->IsNavigating());
    EXPECT_EQ(controller->Status(), Status::Idle);
    EXPECT_EQ(controller->StatusText(), "Навигация выключена.");
    EXPECT_EQ(controller->CurrentRoute(), nullptr);
    EXPECT_EQ(controller->CurrentTargetName(), "-");
    EXPECT_EQ(controller->CurrentDistanceMeters(), 0.0f);
    EXPECT_EQ(controller->CurrentEtaSeconds(), 0.0f);
    EXPECT_FALSE(controller->IsStartLocationValidated());
    EXPECT_EQ(renderer->clears, clears + 1);
    EXPECT_TRUE(controller->CurrentUserGeoPoint().has_value());
    EXPECT_EQ(controller->NearestRoutePointDistanceMeters(), nearest);

    // Stopping again changes nothing and says nothing.
    const int changes = stateChanges;
    controller->StopGuidance();
    EXPECT_EQ(stateChanges, changes);

    // The same call now starts a run, as none exists. The distance kept through the stop goes back
    // to 0 at once, before any frame has measured a new one.
    controller->ToggleGuidance();
    EXPECT_TRUE(controller->IsNavigating());
    EXPECT_EQ(controller->NearestRoutePointDistanceMeters(), 0.0);
}

TEST_F(SessionControllerTest, ResettingProgressWhileIdleAndWhileWalking) {
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    auto state = NavigationVisitedStateStore::Load("nav-walk");
    NavigationVisitedStateStore::MarkVisited(&state, "p1");
    AddController();

    // With no run to rebuild, the reset only empties the stored progress and says so; the status
    // stays Idle.
    controller->ResetVisitedForSelectedRoute();
    EXPECT_EQ(controller->Status(), Status::Idle);
    EXPECT_EQ(controller->StatusText(), "Прогресс маршрута сброшен.");
    EXPECT_EQ(controller->CurrentRoute(), nullptr);
    EXPECT_TRUE(NavigationVisitedStateStore::Load("nav-walk").visitedPointIds.empty());

    // Loaded again because the copy from the start of the test predates the reset. With p1 marked,
    // the walk has to begin at the next point of the route.
    state = NavigationVisitedStateStore::Load("nav-walk");
    NavigationVisitedStateStore::MarkVisited(&state, "p1");
    controller->StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    EXPECT_EQ(controller->CurrentTargetName(), "Благовещенский собор");

    // During a walk the old target is dropped at once and the session goes back to Loading. The
    // ticks of the following second then choose p1 again, as it no longer counts as visited.
    controller->ResetVisitedForSelectedRoute();
    EXPECT_EQ(controller->Status(), Status::Loading);
    EXPECT_EQ(controller->StatusText(), "Прогресс маршрута сброшен. Перестраиваю навигацию...");
    EXPECT_EQ(controller->CurrentTargetName(), "-");
    Run(1.0);
    EXPECT_EQ(controller->CurrentTargetName(), "Башня Сююмбике");
}

TEST_F(SessionControllerTest, ALanguageSwitchRewordsTheTooFarTextWithoutALogLine) {
    SelectRoute("nav-walk");
    // The extra 400 m show that the text gives whole kilometres: 250.4 becomes 250.
    StandAt(Offset(P1(), 250400.0, 0.0));  // about 250 km north
    AddController().StartGuidanceToNextPoi();
    Frame();
    ASSERT_TRUE(controller->StartBlockedByDistance());
    EXPECT_EQ(controller->StatusText(), PexorText::F("navigation.tooFar", {250.0}));
    Engine::LogCapture log;
    const int changes = stateChanges;

    Data::PexorLanguageState::SetLanguage("tt-RU");
    EXPECT_EQ(controller->defaultLocale, "tt-RU");
    EXPECT_EQ(controller->StatusText(), PexorText::F("navigation.tooFar", {250.0}));
    // The comparison above would also hold if both sides had stayed in the old language. This
    // looks for Tatar words to prove that the text really changed.
    EXPECT_NE(controller->StatusText().find("якынча 250 км"), std::string::npos) << controller->StatusText();
    EXPECT_EQ(controller->Status(), Status::Error);
    EXPECT_TRUE(StatusLines(log).empty());
    EXPECT_EQ(stateChanges, changes + 1);
}

TEST_F(SessionControllerTest, ALanguageSwitchRenamesTheTargetAndTheNextRequestCarriesTheLocale) {
    auto& provider = AddControllerWithFakeProvider();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    controller->StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    const auto routeBefore = controller->CurrentRoute();

    Data::PexorLanguageState::SetLanguage("tt-RU");
    EXPECT_EQ(controller->CurrentTargetName(), "Сөембикә манарасы");
    EXPECT_EQ(routeBefore->target.pointName, "Башня Сююмбике");  // a route already handed out stays as it was
    // The name changes as soon as the language does, but the status text is only composed anew by
    // the next tick, hence the run.
    Run(1.0);
    EXPECT_EQ(controller->StatusText().rfind("Цель: Сөембикә манарасы\n", 0), 0u) << controller->StatusText();

    // Marking p1 in the store from outside makes the running session move on to the next point,
    // which is what brings about a second request here. A route already received is not asked for
    // again because of the language.
    auto state = NavigationVisitedStateStore::Load("nav-walk");
    NavigationVisitedStateStore::MarkVisited(&state, "p1");
    Run(1.0);
    ASSERT_EQ(provider.log->requests.size(), 2u);
    EXPECT_EQ(provider.log->requests[1].locale, "tt-RU");
    EXPECT_EQ(controller->CurrentTargetName(), "Благовещение соборы");

    // Without a route the switch still tells the screens.
    controller->StopGuidance();
    const int changes = stateChanges;
    Data::PexorLanguageState::SetLanguage("ru-RU");
    EXPECT_EQ(stateChanges, changes + 1);
}

TEST_F(SessionControllerTest, RegisteredPluginsAreFoundOrAddedOnTheControllersObject) {
    NavigationSessionPlugins::RegisterRouteProvider<FakeRouteProvider>();
    NavigationSessionPlugins::RegisterGuidanceRenderer<FakeGuidanceRenderer>();
    NavigationSessionPlugins::RegisterRouteTilePreloader<FakeTilePreloader>();

    // One already on the object is taken, not doubled.
    auto* object = Engine::GameObject::Create("Navigation");
    // The object stays inactive until both components are on it, so the preloader is in place
    // before the controller starts looking for its plugins.
    object->SetActive(false);
    auto* existing = object->AddComponent<FakeTilePreloader>();
    auto* session = object->AddComponent<NavigationSessionController>();
    object->SetActive(true);
    EXPECT_EQ(session->routeTilePreloader.Get(), existing);
    EXPECT_EQ(object->GetComponents<FakeTilePreloader>().size(), 1u);
    EXPECT_EQ(session->routeProvider.Get(), object->GetComponent<FakeRouteProvider>());
    EXPECT_EQ(session->guidanceRenderer.Get(), object->GetComponent<FakeGuidanceRenderer>());

    // What the scene set is kept.
    auto* elsewhere = Engine::GameObject::Create("Elsewhere")->AddComponent<FakeRouteProvider>();
    auto* otherEarth = Engine::GameObject::Create("Other earth")->AddComponent<Engine::XR::AREarthManager>();
    // The function sets the fields before the controller looks for plugins. Although a provider
    // type is registered, none is added to its object, because the field is already filled.
    AddController([&](NavigationSessionController& c) {
        c.routeProvider = elsewhere;
        c.earthManager = otherEarth;
    });
    EXPECT_EQ(controller->routeProvider.Get(), elsewhere);
    EXPECT_EQ(controller->earthManager.Get(), otherEarth);
    EXPECT_EQ(controller->gameObject()->GetComponent<FakeRouteProvider>(), nullptr);
}

TEST_F(SessionControllerTest, TheWalkGoesOnWithoutAnyPlugin) {
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    AddController().StartGuidanceToNextPoi();
    ASSERT_TRUE(RunUntilStatus(Status::Active));
    EXPECT_EQ(controller->CurrentRouteProviderName(), "Direct fallback");
    // Moving onto the point itself shows that arrival works on a fallback route as well as on one
    // from a provider.
    StandAt(P1());
    ASSERT_TRUE(RunUntilStatus(Status::Arrived));
}

TEST_F(SessionControllerTest, ADestroyedProviderCountsAsMissing) {
    auto& provider = AddControllerWithFakeProvider();
    Engine::Object::Destroy(&provider);
    // Lets the destruction take effect before guidance starts, so the session meets a provider
    // that is already gone and not one lost during a request.
    Frame();
    Engine::LogCapture log;
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    controller->StartGuidanceToNextPoi();
    Frame();
    EXPECT_EQ(controller->CurrentRouteProviderName(), "Direct fallback");
    EXPECT_TRUE(
        log.Has(Engine::LogType::Warning, "[Pexor] Route provider is missing. Using direct fallback route."));
}

TEST_F(SessionControllerTest, TheGroundLineIsDrawnBelowTheCamera) {
    NavigationSessionPlugins::RegisterGuidanceRenderer<FakeGuidanceRenderer>();
    SelectRoute("nav-walk");
    StandAt(P1(), 100.0);
    AddController([](NavigationSessionController& c) { c.assumedCameraHeightMeters = 1.2f; });
    controller->StartGuidanceToNextPoi();
    Run(1.0);
    auto* renderer = controller->gameObject()->GetComponent<FakeGuidanceRenderer>();
    // The recorded altitude means nothing until the renderer has been called at least once, so
    // this check has to come first.
    ASSERT_GT(renderer->renders, 0);
    // The tolerance covers the setting being a float: 1.2f differs from 1.2 by about 0.00000005.
    EXPECT_NEAR(renderer->lastGroundAltitudeMeters, phone().CameraGeospatialPose().altitude - 1.2, 1e-6);
    EXPECT_EQ(renderer->lastTargetPointId, "p1");
}

// There is no value to compare here. A handler still subscribed would run on a destroyed
// controller, so getting through both language changes is the result.
TEST_F(SessionControllerTest, DestroyingTheControllerLetsGoOfTheLanguage) {
    AddController();
    Engine::Object::Destroy(controller->gameObject());
    Frame();
    Data::PexorLanguageState::SetLanguage("tt-RU");  // no handler of the gone controller runs
    Data::PexorLanguageState::SetLanguage("ru-RU");
    SUCCEED();
}

}  // namespace
}  // namespace Pexor::Features::Navigation::Testing
