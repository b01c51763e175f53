#pragma once
// Runs a command of the pexor program in-process with its standard output and
// standard error captured, as the app's tests need it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"

namespace Pexor::Tests {

// An OSRM address that refuses at once: commands given it never reach the
// public routing services and go on with their fallback.
inline constexpr const char* RefusedOsrmUrl = "https://127.0.0.1:9/never";

struct CommandRun {
    int rc = 0;
    std::string out;
    std::string err;
};

template <typename Command>
CommandRun RunCaptured(Command&& command, const std::vector<std::string>& args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    CommandRun r;
    r.rc = command(args);
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

// `pexor <args...>`.
inline CommandRun RunPexor(const std::vector<std::string>& args) {
    return RunCaptured([](const std::vector<std::string>& a) { return Pexor::App::RunCommand(a); }, args);
}

}  // namespace Pexor::Tests
