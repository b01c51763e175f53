#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/preferences.h"
#include "lsan_suppressions.h"

// The leaks of system libraries that scripts/lsan.supp lists, also for a
// test program run without LSAN_OPTIONS.
extern "C" const char* __lsan_default_suppressions() { return PexorLsanSuppressions; }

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
