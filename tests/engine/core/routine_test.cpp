/*
 * Runs coroutine routines on a Host component and follows them through the shared g_log, frame by
 * frame. StartRoutine runs a routine up to its first wait, and Runtime::Step or Run then carries
 * it on. Held writes a line when it is destroyed, which shows when a routine's frame and its
 * locals go away, whether it ended, was stopped or lost its owner. The last tests cover the clocks
 * those waits depend on and the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace Engine;

namespace {

std::vector<std::string> g_log;

// Records its release, like a web request held by a routine step.
struct Held {
    // Released by its destructor, so the line appears both when a body ends and when a suspended
    // routine is destroyed halfway.
    std::string name;
    explicit Held(std::string n) : name(std::move(n)) {}
    ~Held() { g_log.push_back("release " + name); }
};

class Host : public Component {
public:
    Routine Steps() {
        g_log.push_back("step1");
        co_await NextFrame();
        g_log.push_back("step2");
        co_await WaitForSeconds(1.0);
        g_log.push_back("step3");
    }
    Routine Child(int waitFrames) {
        Held held("child");
        g_log.push_back("child start");
        for (int i = 0; i < waitFrames; ++i) co_await NextFrame();
        g_log.push_back("child end");
    }
    Routine Parent(int waitFrames) {
        Held held("parent");
        g_log.push_back("parent start");
        // With waitFrames 0 the child never suspends and control comes back here within the same
        // call.
        co_await Child(waitFrames);
        g_log.push_back("parent after child");
        co_await NextFrame();
        g_log.push_back("parent end");
    }
    Routine Forever() {
        // The loop has no exit, so "release forever" can only come from outside: a stop, a
        // deactivated object or a destroyed one.
        Held held("forever");
        while (true) co_await NextFrame();
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

struct Routines : ::testing::Test {
    Host* host = nullptr;
    void SetUp() override {
        g_log.clear();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
};

TEST_F(Routines, FirstStepRunsInsideStartAndLaterStepsFollowTheFrames) {
    auto h = host->StartRoutine(host->Steps());
    EXPECT_EQ(g_log, (std::vector<std::string>{"step1"}));
    EXPECT_TRUE(h.IsRunning());
    Runtime::Step(0.1);
    EXPECT_EQ(g_log.back(), "step2");
    // The wait begins in the frame that logs step2. Nine frames of 0.1 s leave it at 0.9 s, and
    // the next Step completes the second.
    Runtime::Run(0.85, 0.1);  // 0.9 s after the wait began
    EXPECT_EQ(g_log.back(), "step2");
    Runtime::Step(0.1);
    EXPECT_EQ(g_log.back(), "step3");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, ScaledWaitFollowsTimeScaleRealtimeWaitDoesNot) {
    Time::SetTimeScale(0.5f);
    bool scaledDone = false, realDone = false;
    // The captures live in the lambda object and not in the coroutine frame, so the lambda must be
    // a named variable that outlives the waits. A temporary would leave the resumed body with
    // dangling references.
    auto scaled = [&]() -> Routine {
        co_await WaitForSeconds(1.0);
        scaledDone = true;
    };
    auto real = [&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        realDone = true;
    };
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    // At scale 0.5 these 1.05 s count as about 0.53 scaled seconds, too few for the scaled wait.
    // The next run brings the scaled total to about 1.03.
    Runtime::Run(1.05, 0.05);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    Runtime::Run(1.0, 0.05);
    EXPECT_TRUE(scaledDone);
}

TEST_F(Routines, NestedChildThatDoesNotWaitReturnsToParentInTheSameFrame) {
    host->StartRoutine(host->Parent(0));
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent start", "child start", "child end", "release child",
                                               "parent after child"}));
}

TEST_F(Routines, NestedChildWaitsThenParentResumesSameFrameItEnds) {
    host->StartRoutine(host->Parent(2));
    // The child waits twice: the first Step resumes it into its second wait, the second ends it
    // and lets the parent go on to its own NextFrame, and the third ends the parent.
    Runtime::Step(0.1);
    EXPECT_EQ(g_log.back(), "child start");
    Runtime::Step(0.1);
    EXPECT_EQ(g_log.back(), "parent after child");
    Runtime::Step(0.1);
    EXPECT_EQ(g_log.back(), "release parent");
}

TEST_F(Routines, StoppingReleasesNestedStepsAndNothingRunsAfterwards) {
    auto h = host->StartRoutine(host->Parent(100));
    Runtime::Step(0.1);
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    // Stopping destroys the suspended frames, child before parent. Locals are released, but the
    // statements after the wait never run, so neither "end" line appears.
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent start", "child start", "release child", "release parent"}));
    Runtime::Run(1.0, 0.1);
    EXPECT_EQ(g_log.size(), 4u);
    h.Stop();  // again: no-op
}

TEST_F(Routines, WaitUntilChecksAtOnceAndThenEveryFrame) {
    int counter = 0;
    bool done = false;
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] { return counter >= 3; });
        done = true;
    };
    host->StartRoutine(r());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(done);
        // The third pass raises the counter to 3, and the Step after it sees the condition hold.
        ++counter;
        Runtime::Step(0.1);
    }
    EXPECT_TRUE(done);
    counter = 5;
    done = false;
    host->StartRoutine(r());
    EXPECT_TRUE(done) << "a condition already true does not wait";
}

TEST_F(Routines, DeactivatingOwnerStopsRoutinesDisablingDoesNot) {
    auto h1 = host->StartRoutine(host->Forever());
    host->SetEnabled(false);
    Runtime::Step(0.1);
    EXPECT_TRUE(h1.IsRunning());
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(h1.IsRunning());
    // The routine is released inside SetActive, without waiting for a frame.
    EXPECT_EQ(g_log.back(), "release forever");
    LogCapture capture;
    auto h2 = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h2.IsRunning()) << "an inactive object cannot start routines";
    EXPECT_EQ(capture.Lines(LogType::Warning).size(), 1u);
}

TEST_F(Routines, DestroyingOwnerStopsItsRoutines) {
    auto h = host->StartRoutine(host->Forever());
    Destroy(host->gameObject());
    Runtime::Step(0.1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(g_log.back(), "release forever");
}

TEST_F(Routines, StopFromInsideTheRoutineEndsItAtTheNextSuspension) {
    RoutineHandle self;
    int after = 0;
    auto r = [&]() -> Routine {
        // The first stretch of the body runs inside StartRoutine, before self is assigned. Without
        // this wait, Stop would be called on an empty handle.
        co_await NextFrame();
        self.Stop();
        ++after;  // runs until the next suspension point
        co_await NextFrame();
        ++after;
    };
    self = host->StartRoutine(r());
    Runtime::Run(0.5, 0.1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, ExceptionEndsTheRoutineWithAnErrorLine) {
    LogCapture capture;
    auto h = host->StartRoutine(host->Throws());
    // The exception must not leave Step; it ends the routine and its text goes to the log.
    Runtime::Step(0.1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(Clocks, StepAdvancesEveryClockAndUtc) {
    Runtime::Reset();
    auto utc0 = Time::UtcNowUnixSeconds();
    Time::SetTimeScale(2.0f);
    // Twenty frames of 0.5 s: unscaled time and UTC advance by 10 s, while scale 2 makes each
    // delta 1.0 and scaled time 20 s.
    Runtime::Run(10.0, 0.5);
    EXPECT_NEAR(Time::time(), 20.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 10.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 10.0, 1e-9);
    EXPECT_EQ(Time::UtcNowUnixSeconds(), utc0 + 10);
    EXPECT_EQ(Time::frameCount(), 20);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f);
    Time::SetTimeScale(-3.0f);
    // A negative scale is clamped to zero, so time can stop but not run backwards.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(LogTest, CaptureAndEventSeeExactLines) {
    LogCapture capture;
    std::vector<std::string> raised;
    auto token = Log::MessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, LogType t) { raised.push_back(std::string(LogTypeName(t)) + ":" + m); });
    Log::Info("[Pexor] hello");
    Log::Warning("careful");
    Log::Error("bad");
    // The handler refers to the local `raised`, so it must be gone before the test returns.
    Log::MessageReceived().Unsubscribe(token);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"[Pexor] hello", "careful", "bad"}));
    EXPECT_TRUE(capture.Has(LogType::Warning, "careful"));
    EXPECT_EQ(raised, (std::vector<std::string>{"Info:[Pexor] hello", "Warning:careful", "Error:bad"}));
}

}  // namespace
