/*
 * One record under a mutex holds the application's settings and the environment overrides; each
 * accessor locks it and copies a value out or moves one in. Environment lookups try the overrides
 * first and then the process environment. A runtime reset calls ResetToDefaults, whose values must
 * stay equal to the record's own initialisers.
 */
#include "engine/io/app_info.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/core/runtime.h"

namespace Engine {
namespace {

struct AppInfoState {
    std::mutex mutex;
    // Absence has two levels here: an entry without a value hides the variable, while no entry at
    // all lets the process environment show through.
    std::map<std::string, std::optional<std::string>> environment;
    std::string identifier = AppInfo::DefaultIdentifier;
    std::string version = AppInfo::DefaultVersion;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string platform = AppInfo::DefaultPlatform;
    std::string operatingSystem = AppInfo::DefaultOperatingSystem;
};

// Built on first use, so the accessors also work when called during static initialisation.
AppInfoState& State() {
    static AppInfoState state;
    return state;
}

// Settings belong to one run of the scene: a runtime reset restores them.
// Subscribed during static initialisation, on the main thread.
const EventToken g_resetSubscription = Runtime::Resetting().Subscribe([] { AppInfo::ResetToDefaults(); });

}  // namespace

const char* NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // A value outside the enumeration is named as no connection.
    return "NotReachable";
}

std::optional<std::string> AppInfo::GetEnvironmentVariable(const std::string& name) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.environment.find(name);
        // The stored optional is copied into the result before the guard unlocks, and an empty one
        // ends the lookup here.
        if (it != s.environment.end()) return it->second;
    }
    // An override stored under the empty name has already been found above; only the system lookup
    // is skipped.
    if (name.empty()) return std::nullopt;
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied at once, because a later change to the environment may invalidate the buffer that
    // getenv returned.
    return std::string(value);
}

void AppInfo::SetEnvironmentOverride(const std::string& name, std::optional<std::string> value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Replaces an earlier override of the same name. A nullopt is stored, not taken as a removal;
    // only clearing all overrides uncovers the variable again.
    s.environment[name] = std::move(value);
}

void AppInfo::ClearEnvironmentOverrides() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.environment.clear();
}

std::string AppInfo::Identifier() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The copy is made under the lock, so a later SetIdentifier cannot change the caller's string.
    return s.identifier;
}

void AppInfo::SetIdentifier(std::string identifier) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.identifier = std::move(identifier);
}

std::string AppInfo::Version() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.version;
}

void AppInfo::SetVersion(std::string version) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.version = std::move(version);
}

NetworkReachability AppInfo::InternetReachability() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.reachability;
}

void AppInfo::SetInternetReachability(NetworkReachability reachability) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.reachability = reachability;
}

std::string AppInfo::Platform() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.platform;
}

void AppInfo::SetPlatform(std::string platform) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.platform = std::move(platform);
}

std::string AppInfo::OperatingSystem() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.operatingSystem;
}

void AppInfo::SetOperatingSystem(std::string description) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.operatingSystem = std::move(description);
}

void AppInfo::ResetToDefaults() {
    auto& s = State();
    // One lock spans all the assignments, so no other accessor runs between them. The mutex is not
    // recursive: calling another accessor from here would deadlock.
    std::lock_guard lock(s.mutex);
    s.environment.clear();
    s.identifier = DefaultIdentifier;
    s.version = DefaultVersion;
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.platform = DefaultPlatform;
    s.operatingSystem = DefaultOperatingSystem;
}

}  // namespace Engine
