#pragma once
// Runs frames of the engine until a condition holds, bounded by real time
// rather than by engine time: network answers arrive in real time while the
// frame loop may run much faster.

#include <chrono>
#include <functional>

#include "engine/core/runtime.h"

namespace Pexor::Tests {

// True when `done` held before `maxRealSeconds` of real time had passed.
inline bool StepUntil(const std::function<bool()>& done, double maxRealSeconds = 5.0,
                      double dt = 1.0 / 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        Engine::Runtime::Step(dt);
    }
    return true;
}

// Real seconds that `action` took.
inline double RealSecondsOf(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace Pexor::Tests
