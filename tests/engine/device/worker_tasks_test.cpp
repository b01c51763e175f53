/*
 * Checks the worker pool: where tasks run, how results and exceptions come back, what happens to
 * an abandoned task and that a blocked one does not stall others. WorkerTasks::Run hands a
 * callable to a worker and returns a task handle, which the main thread polls. Atomic flags let
 * the tests hold a worker at a known point, so the order of events does not depend on timing.
 */
#include "engine/device/worker_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/device/java_exception.h"

using namespace Engine::Device;

namespace {

// Polls every millisecond and returns false at the deadline instead of hanging the test run. A
// default-constructed task never completes, so waiting on one lasts the full time.
template <typename T>
bool AwaitCompletion(const WorkerTask<T>& task, double maxSeconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!task.IsCompleted()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Used on both sides: the main thread waits for a worker to start, and workers wait to be
// released. The time limit also frees a worker whose release never comes.
bool WaitFor(const std::atomic<bool>& flag, double maxSeconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(WorkerTasks, ResultIsMadeOffTheMainThreadAndReadAfterCompletion) {
    auto task = WorkerTasks::Run([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(AwaitCompletion(task));
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_NE(task.Result(), std::this_thread::get_id());
    EXPECT_GE(WorkerTasks::ThreadCount(), 2u);
    EXPECT_LE(WorkerTasks::ThreadCount(), 4u);

    WorkerTask<int> none;
    EXPECT_FALSE(none.Valid());
    EXPECT_FALSE(none.IsCompleted());
    // An empty handle throws instead of returning a default value.
    EXPECT_THROW(none.Result(), std::logic_error);
}

TEST(WorkerTasks, AnEscapedExceptionFaultsTheTaskWithItsTypeAndMessage) {
    auto plain = WorkerTasks::Run([]() -> int { throw std::runtime_error("boom"); });
    auto java =
        WorkerTasks::Run([]() -> int { throw JavaException("java.lang.ClassNotFoundException", "x.Y"); });
    ASSERT_TRUE(AwaitCompletion(plain));
    ASSERT_TRUE(AwaitCompletion(java));
    EXPECT_TRUE(plain.IsFaulted());
    EXPECT_EQ(plain.ExceptionTypeName(), "std::runtime_error");
    EXPECT_EQ(plain.ExceptionMessage(), "boom");
    // Result on a faulted task throws std::logic_error, not the original exception. The original
    // is available from Exception and can be rethrown with its own type, as the last check does.
    EXPECT_THROW(plain.Result(), std::logic_error);
    EXPECT_EQ(java.ExceptionTypeName(), "Engine::Device::JavaException");
    EXPECT_EQ(java.ExceptionMessage(), "java.lang.ClassNotFoundException: x.Y");
    EXPECT_THROW(std::rethrow_exception(java.Exception()), JavaException);
}

TEST(WorkerTasks, AnAbandonedTaskFinishesAndDropsItsResultOnTheWorker) {
    // Reports when and on which thread the result dies. Moving clears the source's pointer, so
    // moved-from objects stay silent and only the last owner reports.
    struct Outcome {
        std::atomic<bool>* destroyed;
        std::thread::id* destroyedOn;
        ~Outcome() {
            if (!destroyed) return;
            *destroyedOn = std::this_thread::get_id();
            // Stored after the thread id: the atomic flag publishes the plain id, so a thread that
            // sees true may read it without a race.
            destroyed->store(true);
        }
        Outcome(std::atomic<bool>* d, std::thread::id* on) : destroyed(d), destroyedOn(on) {}
        Outcome(Outcome&& o) noexcept : destroyed(o.destroyed), destroyedOn(o.destroyedOn) {
            o.destroyed = nullptr;
        }
    };
    // Shared ownership of both flags lets the worker's copy of the closure use them whatever the
    // test function does.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> destroyed{false};
    std::thread::id destroyedOn;

    auto task = WorkerTasks::Run([release, started, &destroyed, &destroyedOn] {
        started->store(true);
        WaitFor(*release);
        return Outcome(&destroyed, &destroyedOn);
    });
    // The handle must be dropped while the task is running; without this wait it might still be
    // queued.
    ASSERT_TRUE(WaitFor(*started));
    task.Reset();  // the routine that waited for it was stopped: nobody waits
    EXPECT_FALSE(destroyed.load());

    release->store(true);
    // The handle is gone, so completion can only be observed through the pool as a whole.
    ASSERT_TRUE(WorkerTasks::WaitUntilIdle(5.0));
    EXPECT_TRUE(destroyed.load());
    EXPECT_NE(destroyedOn, std::this_thread::get_id());
}

TEST(WorkerTasks, ABlockedTaskDoesNotHoldUpTheNext) {
    auto release = std::make_shared<std::atomic<bool>>(false);
    // The 10 s limit exceeds the 5 s that AwaitCompletion allows, so this task cannot end by
    // timeout while the next one is being awaited.
    auto blocked = WorkerTasks::Run([release] { return WaitFor(*release, 10.0); });
    auto next = WorkerTasks::Run([] { return 7; });
    EXPECT_TRUE(AwaitCompletion(next));
    EXPECT_EQ(next.Result(), 7);
    EXPECT_FALSE(blocked.IsCompleted());
    // Lets the worker finish, so it does not sit out its time limit.
    release->store(true);
    EXPECT_TRUE(AwaitCompletion(blocked));
}

}  // namespace
