/*
 * Runs coroutines as tasks kept in one list. Starting a task runs it up to its first wait, and
 * each tick then resumes the tasks whose wait is over. While a task is being resumed, g_current
 * points at it; awaiters use that pointer to record what the task waits for, or to make a nested
 * step its new leaf. Stopping a task from inside its own step only sets a flag, and Resume removes
 * it once control comes back.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

std::vector<std::shared_ptr<RoutineTask>>& Tasks() {
    static std::vector<std::shared_ptr<RoutineTask>> tasks;
    return tasks;
}

RoutineTask* g_current = nullptr;

void Remove(RoutineTask* task) {
    auto& tasks = Tasks();
    auto it = std::find_if(tasks.begin(), tasks.end(), [&](auto& t) { return t.get() == task; });
    if (it == tasks.end()) return;
    if (task->running) {
        task->stopRequested = true;  // its frame is executing; removed when it suspends
        return;
    }
    // Move the last strong reference out first: destroying the frames runs
    // destructors that may start or stop other routines.
    auto doomed = std::move(*it);
    tasks.erase(it);
    doomed.reset();
}

void Resume(const std::shared_ptr<RoutineTask>& task) {
    // A step may start another routine, which resumes it right here, so the outer task is saved
    // and put back afterwards.
    RoutineTask* previous = g_current;
    g_current = task.get();
    task->running = true;
    // Cleared before resuming, because the step records its next wait through SetWait while it
    // runs.
    task->wait = RoutineWait{};
    task->leaf.resume();
    task->running = false;
    g_current = previous;
    if (task->finished || task->stopRequested) Remove(task.get());
}

bool WaitIsOver(const RoutineWait& w) {
    const long long frame = Time::frameCount();
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame: return frame > w.afterFrame;
        // The frame test makes even a zero-second wait begun in frame 12 last until frame 13. The
        // small tolerance keeps rounding in the summed clock from costing an extra frame.
        case RoutineWait::Kind::ScaledTime: return frame > w.afterFrame && Time::time() + 1e-9 >= w.until;
        case RoutineWait::Kind::RealTime:
            return frame > w.afterFrame && Time::realtimeSinceStartup() + 1e-9 >= w.until;
        case RoutineWait::Kind::Condition: return frame > w.afterFrame && w.condition && w.condition();
    }
    return true;
}

void SetWait(RoutineWait wait) {
    if (!g_current) return;
    wait.afterFrame = Time::frameCount();
    g_current->wait = std::move(wait);
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A finished nested step hands control straight to its parent, which becomes the leaf again.
    // After a stop request the parent is not resumed; control returns to Resume, which removes the
    // task.
    if (p.continuation && !(p.task && p.task->stopRequested)) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    // Only the root step has no continuation, so its end is the end of the task.
    if (p.task && !p.continuation) p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception.");
    }
    // Stops the whole task, so an exception in a nested step ends its parents too; they get no
    // chance to catch it.
    if (task) task->stopRequested = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) {
    auto& p = child.promise();
    p.task = g_current;
    p.continuation = parent;
    if (g_current) g_current->leaf = child;
    return child;
}

// A nested Routine held in the root's frame is destroyed with it, and destroys its own frame in
// turn.
RoutineTask::~RoutineTask() {
    if (root) root.destroy();
}

bool RoutineHandle::IsRunning() const {
    auto t = _task.lock();
    return t && !t->finished && !t->stopRequested;
}

void RoutineHandle::Stop() {
    auto t = _task.lock();
    if (!t || t->finished) return;
    if (t->running) {
        t->stopRequested = true;  // destroyed when it next suspends
        return;
    }
    t->stopRequested = true;
    Remove(t.get());
}

void NextFrame::await_suspend(std::coroutine_handle<>) const { SetWait({RoutineWait::Kind::NextFrame}); }

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const {
    RoutineWait w{RoutineWait::Kind::ScaledTime};
    w.until = Time::time() + seconds;
    SetWait(std::move(w));
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    RoutineWait w{RoutineWait::Kind::RealTime};
    w.until = Time::realtimeSinceStartup() + seconds;
    SetWait(std::move(w));
}

void WaitUntil::await_suspend(std::coroutine_handle<>) const {
    RoutineWait w{RoutineWait::Kind::Condition};
    w.condition = predicate;
    SetWait(std::move(w));
}

void WaitWhile::await_suspend(std::coroutine_handle<>) const {
    RoutineWait w{RoutineWait::Kind::Condition};
    auto p = predicate;
    w.condition = [p] { return !p(); };
    SetWait(std::move(w));
}

RoutineHandle RoutineScheduler::Start(Routine routine, std::weak_ptr<ObjectLife> owner) {
    if (!routine.Valid()) return {};
    auto task = std::make_shared<RoutineTask>();
    task->root = routine.Release();
    task->leaf = task->root;
    task->owner = owner;
    task->root.promise().task = task.get();
    // Listed before its first step: Resume removes a task that finishes at once, and pushing it
    // later would leave a finished task in the list.
    Tasks().push_back(task);
    RoutineHandle handle(task);
    Resume(task);
    return handle;
}

void RoutineScheduler::Tick() {
    // The copy keeps tasks allocated while others remove them, and leaves routines started during
    // this tick for the next one.
    auto snapshot = Tasks();
    for (auto& task : snapshot) {
        if (task->finished || task->stopRequested) continue;
        if (std::find(Tasks().begin(), Tasks().end(), task) == Tasks().end()) continue;
        // An empty weak_ptr and one whose owner is gone both report expired(). Comparing ownership
        // with an empty pointer tells them apart, so tasks without an owner keep running.
        if (task->owner.owner_before(std::weak_ptr<ObjectLife>{}) ||
            std::weak_ptr<ObjectLife>{}.owner_before(task->owner)) {
            if (task->owner.expired()) {
                Remove(task.get());
                continue;
            }
        }
        if (WaitIsOver(task->wait)) Resume(task);
    }
}

void RoutineScheduler::StopAll() {
    while (!Tasks().empty()) {
        auto t = Tasks().back();
        t->stopRequested = true;
        Remove(t.get());
    }
}

std::size_t RoutineScheduler::RunningCount() { return Tasks().size(); }

RoutineTask* RoutineScheduler::Current() { return g_current; }

}  // namespace Engine
