/*
 * Runs queued functions on a set of threads that starts with the first job. Enqueue adds a job and
 * wakes a thread; Work takes jobs off in order, runs them outside the lock and signals when
 * nothing is queued or running. The pool is one static object, whose destructor discards unstarted
 * jobs and joins the threads. One mutex guards the queue, the busy count and the stop flag.
 */
#include "engine/device/worker_tasks.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Device {
namespace {

std::atomic<bool> g_shuttingDown{false};

class Pool {
public:
    ~Pool() {
        // Raised before the joins, so a running job that polls it can end early instead of holding
        // up the exit.
        g_shuttingDown.store(true);
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            dropped.swap(_queue);
        }
        _wake.notify_all();
        for (auto& t : _threads)
            if (t.joinable()) t.join();
        // `dropped` (tasks that never started) is destroyed here, after the threads.
    }

    void Enqueue(std::function<void()> job) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            if (_threads.empty()) {
                const unsigned hw = std::thread::hardware_concurrency();
                // An unknown count (0) or one core gives 2 threads, three cores give 3, sixteen
                // give 4.
                const unsigned n = std::clamp(hw == 0 ? 2u : hw, 2u, 4u);
                for (unsigned i = 0; i < n; ++i) _threads.emplace_back([this] { Work(); });
            }
            _queue.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    std::size_t ThreadCount() {
        std::lock_guard lock(_mutex);
        return _threads.size();
    }

    std::size_t Pending() {
        std::lock_guard lock(_mutex);
        // A running job has already left the queue, so it is counted through _busy.
        return _queue.size() + _busy;
    }

    bool WaitIdle(double maxSeconds) {
        std::unique_lock lock(_mutex);
        return _idle.wait_for(lock, std::chrono::duration<double>(std::max(0.0, maxSeconds)),
                              [&] { return _queue.empty() && _busy == 0; });
    }

private:
    void Work() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping
            auto job = std::move(_queue.front());
            _queue.pop_front();
            ++_busy;
            lock.unlock();
            // Nothing is caught here: an escaping exception would terminate the process, so
            // WorkerTasks::Run wraps the function in a catch-all.
            job();
            job = nullptr;  // an abandoned task's result goes here, on this thread
            lock.lock();
            // Lowered after the job is destroyed, so idle also means its captures are released.
            --_busy;
            if (_queue.empty() && _busy == 0) _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _queue;
    std::vector<std::thread> _threads;
    std::size_t _busy = 0;
    bool _stopping = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void WorkerTasks::Enqueue(std::function<void()> job) { ThePool().Enqueue(std::move(job)); }
std::size_t WorkerTasks::ThreadCount() { return ThePool().ThreadCount(); }
std::size_t WorkerTasks::PendingCount() { return ThePool().Pending(); }
bool WorkerTasks::WaitUntilIdle(double maxSeconds) { return ThePool().WaitIdle(maxSeconds); }
bool WorkerTasks::IsShuttingDown() { return g_shuttingDown.load(); }

std::string WorkerTasks::TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangled text is allocated with malloc and belongs to the caller; free accepts the null
    // of a failed call.
    std::free(demangled);
    return name;
}

}  // namespace Engine::Device
