/*
 * Keeps all clocks in one static struct and reads no system time. Advance moves them together once
 * a frame, and the time scale affects only the scaled pair. Real time and UTC follow their own
 * step.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
struct Clocks {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    // A fixed, plausible start so runs are repeatable: 2026-06-01T09:00:00Z.
    double utcNow = 1780304400.0;
};
Clocks& C() {
    static Clocks clocks;
    return clocks;
}
}  // namespace

float Time::deltaTime() { return C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
double Time::time() { return C().time; }
double Time::unscaledTime() { return C().unscaledTime; }
double Time::realtimeSinceStartup() { return C().realtime; }
float Time::timeScale() { return C().timeScale; }
// A negative scale becomes 0, which halts scaled time; NaN or infinity becomes 1, so neither
// reaches the clocks.
void Time::SetTimeScale(float scale) { C().timeScale = std::max(0.0f, std::isfinite(scale) ? scale : 1.0f); }
std::int64_t Time::frameCount() { return C().frameCount; }
std::int64_t Time::UtcNowUnixSeconds() { return static_cast<std::int64_t>(std::floor(C().utcNow)); }
double Time::UtcNowSeconds() { return C().utcNow; }
void Time::SetUtcNow(double unixSeconds) { C().utcNow = unixSeconds; }

void Time::Advance(double dt, double realDt) {
    auto& c = C();
    // A negative step counts as 0, though the frame is still counted. With dt 0.1 and scale 0.5,
    // time gains 0.05 and unscaledTime 0.1.
    dt = std::max(0.0, dt);
    realDt = std::max(0.0, realDt);
    c.frameCount++;
    c.unscaledDeltaTime = static_cast<float>(dt);
    c.deltaTime = static_cast<float>(dt * c.timeScale);
    c.time += dt * c.timeScale;
    c.unscaledTime += dt;
    c.realtime += realDt;
    c.utcNow += realDt;
}

// Also drops the time scale and a UTC time set by SetUtcNow.
void Time::Reset() { C() = Clocks{}; }

}  // namespace Engine
