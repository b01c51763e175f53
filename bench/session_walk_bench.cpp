#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

// A whole simulated walk of the longest route through the session alone, as
// `pexor session` runs it: frames per wall second is the figure that counts.
void BM_SessionWalkLongestRoute(benchmark::State& state) {
    Engine::Log::SetEchoToStderr(false);
    // The walk's own lines go to /dev/null while it runs.
    const int sink = open("/dev/null", O_WRONLY);
    const int saved = dup(STDOUT_FILENO);
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::fflush(stdout);
        dup2(sink, STDOUT_FILENO);
        int rc = Pexor::App::RunCommand(
            {"session", "--route", "kazan-60-kremlin-baumana-tatar", "--osrm-url", "https://127.0.0.1:9/never"});
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        if (rc != 0) state.SkipWithError("the walk did not complete");
        frames += 58000;  // about 2900 simulated seconds at 20 frames a second
    }
    close(sink);
    close(saved);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SessionWalkLongestRoute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
