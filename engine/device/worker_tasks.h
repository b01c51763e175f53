#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Engine::Device {

// The handle of one function run on the worker pool. Its outcome is shared
// state: the worker fills it and then marks it completed; the main thread polls
// IsCompleted (once a frame, say) and reads the result after it has seen the
// task completed. Dropping every handle abandons the task: it still runs to its
// end, and its result is then destroyed on the worker without anyone waiting.
template <typename T>
class WorkerTask {
public:
    struct State {
        std::atomic<bool> completed{false};
        std::optional<T> result;
        std::exception_ptr exception;
        std::string exceptionTypeName;
        std::string exceptionMessage;
    };

    WorkerTask() = default;
    explicit WorkerTask(std::shared_ptr<State> state) : _state(std::move(state)) {}

    bool Valid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->completed.load(std::memory_order_acquire); }
    // Completed by an exception that escaped the function.
    bool IsFaulted() const { return IsCompleted() && _state->exception != nullptr; }

    // The function's result; std::logic_error before completion or after a fault.
    const T& Result() const {
        if (!IsCompleted()) throw std::logic_error("The worker task has not completed.");
        if (_state->exception) throw std::logic_error("The worker task faulted.");
        return *_state->result;
    }
    // The escaped exception, its type name (demangled, such as
    // "std::runtime_error") and its message; empty without a fault.
    std::exception_ptr Exception() const { return IsCompleted() ? _state->exception : nullptr; }
    std::string ExceptionTypeName() const { return IsFaulted() ? _state->exceptionTypeName : std::string(); }
    std::string ExceptionMessage() const { return IsFaulted() ? _state->exceptionMessage : std::string(); }

    // Drops this handle (abandons the task when it was the last one).
    void Reset() { _state.reset(); }

private:
    std::shared_ptr<State> _state;
};

// A small pool of worker threads (two to four) for blocking work off the main
// thread. Threads start with the first task. At process exit the pool drops
// tasks that have not started, lets running ones finish (IsShuttingDown tells
// long calls to give up early) and joins its threads.
class WorkerTasks {
public:
    template <typename F>
    static auto Run(F function) -> WorkerTask<std::invoke_result_t<F&>> {
        using T = std::invoke_result_t<F&>;
        static_assert(!std::is_void_v<T>, "A worker task returns a value.");
        auto state = std::make_shared<typename WorkerTask<T>::State>();
        Enqueue([state, function = std::move(function)]() mutable {
            try {
                state->result.emplace(function());
            } catch (const std::exception& e) {
                state->exceptionTypeName = TypeName(typeid(e));
                state->exceptionMessage = e.what();
                state->exception = std::current_exception();
            } catch (...) {
                state->exceptionTypeName = "unknown exception";
                state->exception = std::current_exception();
            }
            state->completed.store(true, std::memory_order_release);
        });
        return WorkerTask<T>(std::move(state));
    }

    static std::size_t ThreadCount();
    // Tasks queued or running.
    static std::size_t PendingCount();
    // Waits (real time, at most maxSeconds) until no task is queued or running;
    // true when that happened. For tests and shutdown, never for the frame loop.
    static bool WaitUntilIdle(double maxSeconds);
    static bool IsShuttingDown();

    static std::string TypeName(const std::type_info& type);

private:
    static void Enqueue(std::function<void()> job);
};

}  // namespace Engine::Device
