#pragma once
#include <cstdint>

namespace Engine {

// The engine's clocks. All of them advance only through Runtime::Step, so the
// system never reads the wall clock and a simulated walk runs as fast as the
// machine allows.
class Time {
public:
    static float deltaTime();              // scaled seconds of the current frame
    static float unscaledDeltaTime();
    static double time();                  // scaled seconds since start-up
    static double unscaledTime();
    static double realtimeSinceStartup();  // real seconds since start-up
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped at 0
    static std::int64_t frameCount();
    static std::int64_t UtcNowUnixSeconds();
    static double UtcNowSeconds();
    static void SetUtcNow(double unixSeconds);

    // Frame loop only.
    static void Advance(double dt, double realDt);
    static void Reset();
};

}  // namespace Engine
