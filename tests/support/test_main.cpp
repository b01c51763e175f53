#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/preferences.h"

// fontconfig and pango keep process-wide caches that the leak checker cannot
// follow back to a root; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libpango-1.0.so\nleak:libcairo.so\n"
           "leak:libglib-2.0.so\nleak:libharfbuzz.so\n";
}

namespace {
// Every test starts from an empty scene with fresh clocks.
class SceneReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        Engine::Runtime::Reset();
        // Never touch the real user's stored preferences from a test.
        Engine::Preferences::UseMemory();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Engine::Runtime::Reset(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetEchoToStderr(false);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SceneReset);
    return RUN_ALL_TESTS();
}
