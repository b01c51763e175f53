#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/ref.h"

namespace Engine {

class Routine;
struct RoutineTask;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Condition };
    Kind kind = Kind::None;
    double until = 0;              // clock value for timed waits
    long long afterFrame = 0;      // never resumes in the frame it suspended in
    std::function<bool()> condition;
};

// A step-wise routine written as a C++20 coroutine returning Routine.
// It does nothing until started with Component::StartRoutine (or co_await-ed
// from another routine, which runs it as a nested step).
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    Handle handle() const { return _handle; }
    Handle Release() { return std::exchange(_handle, {}); }

    // co_await of a nested routine: it starts at once; the parent resumes in
    // the same frame when the child ends without waiting.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Handle to a started routine. Copies refer to the same routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : _task(std::move(task)) {}
    bool IsRunning() const;
    void Stop();  // stops it and every step nested in it; no-op when not running
    explicit operator bool() const { return IsRunning(); }
    bool SameAs(const RoutineHandle& other) const {
        return !_task.owner_before(other._task) && !other._task.owner_before(_task);
    }

private:
    std::weak_ptr<RoutineTask> _task;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Scheduler internals, used by the runtime.
struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> leaf;       // innermost running step
    RoutineWait wait;
    std::weak_ptr<ObjectLife> owner;     // empty for routines without an owner
    bool running = false;                // inside resume()
    bool stopRequested = false;
    bool finished = false;
    ~RoutineTask();
};

class RoutineScheduler {
public:
    // Starts a routine; runs its first step now.
    static RoutineHandle Start(Routine routine, std::weak_ptr<ObjectLife> owner = {});
    // Resumes every routine whose wait is over. Called once a frame.
    static void Tick();
    static void StopAll();
    static std::size_t RunningCount();
    static RoutineTask* Current();  // the task being resumed, or null
};

}  // namespace Engine
