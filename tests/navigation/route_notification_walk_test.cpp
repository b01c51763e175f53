/*
 * Runs a whole scene through walks and checks when the notice is present, what it says and how
 * often it is posted. A table of situations covers presence: a row may act before the walk starts
 * and once it is active, and the result is compared with both the tray and CurrentPayload. The
 * single tests after it cover wording, reposting, restarts, teardown and a change of controller,
 * through the tray or by counting calls with a NotificationRecorder. The presenter counts a walk
 * as started only when OnRouteStarted arrives while its controller is guiding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/log.h"
#include "route_notification_scene.h"

namespace NotificationTest {
namespace {

using Engine::Device::NotificationTray;
using Status = NavigationSessionStatus;

// One situation of a walk: how it is reached from a started, active walk near
// the first point, and whether the notice is shown afterwards with which
// status line ("" : the session's own status text).
struct Situation {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void(RouteNotificationScene&)> arrange;  // before the walk starts
    std::function<void(RouteNotificationScene&)> act;      // once it is active
    bool shown;
    std::string statusLine;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const Situation& s, std::ostream* os) { *os << s.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RouteNotificationSituations : public RouteNotificationScene,
                                    public ::testing::WithParamInterface<Situation> {};

TEST_P(RouteNotificationSituations, ShowsTheNoticeOnlyWhileAllItsConditionsHold) {
    const Situation& s = GetParam();
    Build();
    // Runs between Build and StartWalk, so the presenter and controller exist but no start has
    // been reported yet.
    if (s.arrange) s.arrange(*this);
    StartWalk();
    if (s.act) s.act(*this);

    auto shown = Shown();
    EXPECT_EQ(shown.has_value(), s.shown);
    EXPECT_EQ(presenter->CurrentPayload().has_value(), s.shown);
    if (!s.shown || !shown) return;
    // No frames run between the action and this read, so the notice and the session's text
    // describe the same moment.
    const std::string expectedLine = s.statusLine.empty() ? controller->StatusText() : s.statusLine;
    EXPECT_EQ(shown->expandedText, "Кремлёвская прогулка\nЦель: Спасская башня\n" + expectedLine);
}

void SetNotifications(int value) {
    Engine::Preferences::SetInt(RouteNotificationPresenter::PreferenceKey, value);
}

// A null step means nothing is done at that point. Only a preference of 1 or a missing one
// switches the notice on: 0 and 2 both leave it off.
const Situation Situations[] = {
    {"StartedWithThePreferenceMissing", nullptr, nullptr, true, ""},
    {"PreferenceOne", [](auto&) { SetNotifications(1); }, nullptr, true, ""},
    {"PreferenceZero", [](auto&) { SetNotifications(0); }, nullptr, false, ""},
    {"PreferenceTwo", [](auto&) { SetNotifications(2); }, nullptr, false, ""},
    {"SwitchedOffDuringTheWalk", nullptr,
     [](auto& t) {
         SetNotifications(0);
         // Applies the new value at once; the check after the action runs no frames that could
         // pick it up later.
         t.presenter->RefreshPreferences();
     },
     false, ""},
    {"SwitchedOffAndOnAgain", nullptr,
     [](auto& t) {
         SetNotifications(0);
         t.presenter->RefreshPreferences();
         // The text is the same as before the switch-off, so the removal also has to clear what
         // would otherwise make the repost look unchanged.
         SetNotifications(1);
         t.presenter->RefreshPreferences();
     },
     true, ""},
    {"StartNeverReported", [](auto& t) { t.reportStarts = false; }, nullptr, false, ""},
    {"AppPaused", nullptr, [](auto&) { Engine::Runtime::ApplicationPause(true); }, true,
     "Откройте приложение для продолжения прогулки."},
    {"AppResumed", nullptr,
     [](auto&) {
         Engine::Runtime::ApplicationPause(true);
         Engine::Runtime::ApplicationPause(false);
     },
     true, ""},
    {"PointReached", nullptr,
     [](auto& t) {
         t.Phone().SetPosition(AtGate);
         t.RunUntilStatus(Status::Arrived);
     },
     true, "Вы у цели. Осмотрите объект."},
    {"PointReachedWhilePaused", nullptr,
     [](auto& t) {
         t.Phone().SetPosition(AtGate);
         // Arrived has to be reached first, so that the row shows the paused line winning over the
         // arrived one.
         t.RunUntilStatus(Status::Arrived);
         Engine::Runtime::ApplicationPause(true);
     },
     true, "Откройте приложение для продолжения прогулки."},
    {"GuidanceStopped", nullptr, [](auto& t) { t.controller->StopGuidance(); }, false, ""},
    {"MovedOutOfRange", nullptr,
     [](auto& t) {
         // About 133 km north of the gate, which takes the session to Error instead of giving a
         // longer distance.
         t.Phone().SetPosition(FarAway);
         t.RunUntilStatus(Status::Error);
     },
     false, ""},
    {"EveryPointVisited", nullptr,
     [](auto& t) {
         for (const char* id : {"gate", "mosque", "tower"}) t.MarkVisited("kazan-20-kremlin", id);
         t.presenter->RefreshPreferences();  // the session is still active
     },
     false, ""},
    {"WalkCompleted", nullptr,
     [](auto& t) {
         for (const char* id : {"gate", "mosque", "tower"}) t.MarkVisited("kazan-20-kremlin", id);
         // Unlike the row above, this waits for the session itself to find that no point is left.
         t.RunUntilStatus(Status::Completed);
     },
     false, ""},
    {"EmptyRouteSelected", nullptr,
     [](auto&) { Pexor::Features::Routes::RouteSelectionState::SetSelectedRoute("empty-route"); }, false, ""},
    {"AppQuit", nullptr,
     [](auto& t) {
         Engine::Runtime::ApplicationQuit();
         t.RunTicks(2);  // the session goes on ticking, but the walk has ended for the notice
     },
     false, ""},
};

INSTANTIATE_TEST_SUITE_P(Walk, RouteNotificationSituations, ::testing::ValuesIn(Situations),
                         [](const auto& info) { return std::string(info.param.name); });

class RouteNotificationWalk : public RouteNotificationScene {};

TEST_F(RouteNotificationWalk, TheNoticeCarriesRouteTargetStatusAndProgress) {
    MarkVisited("kazan-20-kremlin", "tower");  // visited out of order: the gate is still next
    Build();
    StartWalk();

    auto shown = Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->channelName, "Активный маршрут");
    EXPECT_EQ(shown->title, "Маршрут запущен");
    EXPECT_EQ(shown->text, "Кремлёвская прогулка · Цель: Спасская башня");
    EXPECT_EQ(shown->expandedText, "Кремлёвская прогулка\nЦель: Спасская башня\n" + controller->StatusText());
    EXPECT_EQ(shown->progressText, "Посещено 1 из 3");
    EXPECT_EQ(shown->progress, 1);
    EXPECT_EQ(shown->progressMax, 3);
    EXPECT_TRUE(shown->ongoing);

    ASSERT_TRUE(presenter->CurrentPayload());
    EXPECT_EQ(presenter->CurrentPayload()->routeName, "Кремлёвская прогулка");
    EXPECT_EQ(presenter->CurrentPayload()->visited, 1);
    EXPECT_EQ(presenter->CurrentPayload()->total, 3);
}

TEST_F(RouteNotificationWalk, ALanguageSwitchRewordsTheNoticeWithTheRouteOfThatLanguage) {
    Build();
    StartWalk();
    // No frame runs before the tray is read, so the presenter has to react to the switch within
    // this call.
    Pexor::Data::PexorLanguageState::SetLanguage("tt-RU");

    auto shown = Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->channelName, "Актив маршрут");
    EXPECT_EQ(shown->title, "Маршрут башланды");
    EXPECT_EQ(shown->text, "Кремль сәяхәте · Максат: Спас манарасы");
    EXPECT_EQ(shown->progressText, "Каралган: 0 / 3");
    EXPECT_EQ(presenter->CurrentPayload()->routeName, "Кремль сәяхәте");

    Engine::Runtime::ApplicationPause(true);
    EXPECT_EQ(Shown()->expandedText,
              "Кремль сәяхәте\nМаксат: Спас манарасы\nСәяхәтне дәвам итү өчен кушымтаны ачыгыз.");
}

TEST_F(RouteNotificationWalk, ATargetNotYetRoutedIsTheNextUnvisitedPoint) {
    Build();
    // StartWalk is not used because it would run on until the session is Active and miss this
    // moment.
    controller->StartGuidanceToNextPoi();
    // Validated and reported started before the first route exists: the
    // controller's target reads "-" at that moment.
    ASSERT_TRUE(Engine::Runtime::RunUntil([this] { return starts > 0; }, 5.0, FrameSeconds));
    ASSERT_TRUE(presenter->CurrentPayload());
    EXPECT_EQ(presenter->CurrentPayload()->text, "Кремлёвская прогулка · Цель: Спасская башня");
}

TEST_F(RouteNotificationWalk, AnUnchangedNoticeIsPostedOnceAndAChangedOneAgain) {
    NotificationRecorder recorder;
    Build();
    StartWalk();
    // Getting to Active may take several posts as the status text changes on the way, so only
    // later ones are measured against this number.
    const int afterStart = recorder.ShowCount();
    ASSERT_GE(afterStart, 1);
    RunTicks(6);  // the phone stands still: the same distance and time on every tick
    EXPECT_EQ(recorder.ShowCount(), afterStart);

    Phone().SetPosition({55.7980, 49.1063, 60.0});  // closer: another distance in the status line
    RunTicks(2);
    // Two ticks but one post: the new distance, about 111 m in place of 145, is posted once and
    // then stays unchanged.
    EXPECT_EQ(recorder.ShowCount(), afterStart + 1);
    EXPECT_EQ(recorder.Shows().back().expandedText,
              "Кремлёвская прогулка\nЦель: Спасская башня\n" + controller->StatusText());
    EXPECT_EQ(recorder.Cancels(), 1);  // the one at initialisation
}

TEST_F(RouteNotificationWalk, FocusAndRouteChangesPostTheNoticeAfresh) {
    NotificationRecorder recorder;
    Build();
    StartWalk();
    int shows = recorder.ShowCount();

    Engine::Runtime::ApplicationFocus(false);
    EXPECT_EQ(recorder.ShowCount(), shows);
    // Regaining focus posts even an unchanged notice; losing it posts nothing.
    Engine::Runtime::ApplicationFocus(true);
    EXPECT_EQ(recorder.ShowCount(), ++shows);
    EXPECT_EQ(recorder.Shows()[shows - 1].text, recorder.Shows()[shows - 2].text);

    Pexor::Features::Routes::RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    // Selecting a route posts within the call, as no frame runs here. The walk counts as started
    // for the new route too.
    ASSERT_EQ(recorder.ShowCount(), shows + 1);
    EXPECT_EQ(recorder.Shows().back().text, "Кремль и Баумана · Цель: Улица Баумана");
    EXPECT_EQ(recorder.Shows().back().total, 2);
}

TEST_F(RouteNotificationWalk, AWalkReportedBeforeGuidanceRunsIsNoWalk) {
    // Keeps the scene from reporting the start, so that the early report below is the only one. It
    // is dropped, not kept for when guidance starts.
    reportStarts = false;
    Build();
    presenter->OnRouteStarted();  // guidance is not running
    StartWalk();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(presenter->CurrentPayload());
}

TEST_F(RouteNotificationWalk, AfterACompletedWalkANewRunShowsNothingUntilItIsReportedStarted) {
    Build();
    StartWalk();
    for (const char* id : {"gate", "mosque", "tower"}) MarkVisited("kazan-20-kremlin", id);
    RunUntilStatus(Status::Completed);
    EXPECT_FALSE(Shown());

    reportStarts = false;
    // With all three points still visited there would be no target, and so no notice even after a
    // reported start.
    controller->ResetVisitedForSelectedRoute();
    StartWalk();
    EXPECT_FALSE(Shown());

    // Enough on its own to show the notice: guidance is already active and no frame follows.
    presenter->OnRouteStarted();
    EXPECT_TRUE(Shown());
}

TEST_F(RouteNotificationWalk, TheNextConfirmedPointStartsTheWalkAgain) {
    Build();
    StartWalk();
    Phone().SetPosition(AtGate);
    RunUntilStatus(Status::Arrived);
    // Reaching a point does not count as a visit; the number moves to 1 only after the mark below.
    EXPECT_EQ(Shown()->progressText, "Посещено 0 из 3");

    // The app shell marks the point visited and begins the walk again.
    MarkVisited("kazan-20-kremlin", "gate");
    StartWalk();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->text, "Кремлёвская прогулка · Цель: Мечеть Кул Шариф");
    EXPECT_EQ(Shown()->progressText, "Посещено 1 из 3");
}

TEST_F(RouteNotificationWalk, StartUpQuitAndDestructionRemoveTheNotice) {
    // Left from an earlier run of the app.
    NotificationTray::Post(
        {Engine::Device::RouteNotificationClass::NotificationId, "c", "old", "old", "", "", 0, 0, true});
    Build();
    EXPECT_FALSE(Shown());

    StartWalk();
    ASSERT_TRUE(Shown());
    Engine::Destroy(presenter);
    RunTicks(1);
    EXPECT_FALSE(Shown());

    // Gone for good: later states and language switches reach nobody.
    RunTicks(2);
    Pexor::Data::PexorLanguageState::SetLanguage("tt-RU");
    Pexor::Features::Routes::RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    EXPECT_FALSE(Shown());
}

TEST_F(RouteNotificationWalk, ANewControllerReplacesTheOldOne) {
    Build();
    auto* other = Engine::GameObject::Create("Other")->AddComponent<NavigationSessionController>();
    presenter->Initialize(other);
    // The scene's subscription would otherwise report starts of the old controller.
    reportStarts = false;
    StartWalk();  // the old controller
    presenter->OnRouteStarted();
    EXPECT_FALSE(Shown());  // the bound controller does not run

    // The new controller has no subscription from Build, so its starts have to be reported here.
    other->StartLocationValidated.Subscribe([this] { presenter->OnRouteStarted(); });
    other->StartGuidanceToNextPoi();
    ASSERT_TRUE(
        Engine::Runtime::RunUntil([&] { return other->Status() == Status::Active; }, 10.0, FrameSeconds));
    EXPECT_TRUE(Shown());
    controller->StopGuidance();  // the old one's changes no longer reach the presenter
    EXPECT_TRUE(Shown());
}

TEST_F(RouteNotificationWalk, WithoutInitialisationOrControllerNothingHappens) {
    NotificationRecorder recorder;
    auto* lone = Engine::GameObject::Create("Lone")->AddComponent<RouteNotificationPresenter>();
    lone->OnRouteStarted();
    lone->RefreshPreferences();
    Engine::Runtime::ApplicationFocus(true);
    EXPECT_EQ(recorder.ShowCount(), 0);
    EXPECT_FALSE(lone->CurrentPayload());

    lone->Initialize(nullptr);
    // Initialising removes a leftover notice even without a controller. The count of one also
    // shows that the calls above cancelled nothing.
    EXPECT_EQ(recorder.Cancels(), 1);
    lone->OnRouteStarted();
    Pexor::Features::Routes::RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    EXPECT_EQ(recorder.ShowCount(), 0);
}

}  // namespace
}  // namespace NotificationTest
