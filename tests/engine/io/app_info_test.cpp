/*
 * Checks the application settings: environment lookups with overrides on top, the default identity
 * and platform values, and the names of the reachability states. Overrides and settings are
 * static, and Runtime::Reset brings back the defaults, which the first two tests confirm by
 * changing values, resetting and reading again.
 */
#include "engine/io/app_info.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/runtime.h"

using Engine::AppInfo;
using Engine::NetworkReachability;

TEST(AppInfo, EnvironmentOverridesReplaceOrHideTheProcessEnvironment) {
    ::setenv("PEXOR_TEST_APPINFO_VAR", "from process", 1);
    EXPECT_EQ(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_VAR"), "from process");
    EXPECT_FALSE(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_UNSET").has_value());

    // An override with nullopt hides a variable that exists, while one with a string supplies a
    // variable that does not. The process environment itself is left alone.
    AppInfo::SetEnvironmentOverride("PEXOR_TEST_APPINFO_VAR", std::nullopt);
    EXPECT_FALSE(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_VAR").has_value());
    AppInfo::SetEnvironmentOverride("PEXOR_TEST_APPINFO_UNSET", "  key  ");
    // Surrounding spaces are kept, so a caller that wants a trimmed value has to trim it.
    EXPECT_EQ(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_UNSET"), "  key  ");  // as it stands

    Engine::Runtime::Reset();
    // The real value shows through again because the override only covered it.
    EXPECT_EQ(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_VAR"), "from process");
    EXPECT_FALSE(AppInfo::GetEnvironmentVariable("PEXOR_TEST_APPINFO_UNSET").has_value());
    ::unsetenv("PEXOR_TEST_APPINFO_VAR");
}

TEST(AppInfo, SettingsHaveTheirDefaultsAndReturnToThemOnReset) {
    EXPECT_EQ(AppInfo::Identifier(), "com.pexor.kazan");
    EXPECT_EQ(AppInfo::Version(), "0.1.0");
    EXPECT_EQ(AppInfo::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(AppInfo::Platform(), "Android");
    EXPECT_EQ(AppInfo::OperatingSystem(), "Android OS 14 / API-34 (simulated)");

    // The new values differ from the defaults; otherwise the checks after the reset could not tell
    // a reset from a setter that did nothing.
    AppInfo::SetIdentifier("com.example.other");
    AppInfo::SetInternetReachability(NetworkReachability::NotReachable);
    AppInfo::SetPlatform("LinuxPlayer");
    AppInfo::SetOperatingSystem("Linux");
    EXPECT_EQ(AppInfo::Identifier(), "com.example.other");
    EXPECT_EQ(AppInfo::Platform(), "LinuxPlayer");
    Engine::Runtime::Reset();
    EXPECT_EQ(AppInfo::Identifier(), "com.pexor.kazan");
    EXPECT_EQ(AppInfo::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(AppInfo::Platform(), "Android");
}

TEST(AppInfo, ReachabilityStatesHaveTheirNames) {
    // The names are C strings, so EXPECT_STREQ compares their characters, not the pointers.
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::NotReachable), "NotReachable");
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::ReachableViaCarrierDataNetwork),
                 "ReachableViaCarrierDataNetwork");
    EXPECT_STREQ(Engine::NetworkReachabilityName(NetworkReachability::ReachableViaLocalAreaNetwork),
                 "ReachableViaLocalAreaNetwork");
}
