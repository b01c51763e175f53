#pragma once
#include <optional>
#include <string>

namespace Engine {

// How the device reaches the internet, as the platform reports it.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* NetworkReachabilityName(NetworkReachability reachability);

// Facts about the running application and the device it believes it runs on.
// The app runs on a simulated phone, so the platform and operating system are
// settings that the simulated phone (or a test) may change. Every setting and
// every environment override returns to its default when the runtime resets.
// Safe to call from any thread.
class AppInfo {
public:
    // The process environment, seen through the overrides: an override with a
    // value replaces the variable, an override without one hides it. Empty
    // values are returned as they are.
    static std::optional<std::string> GetEnvironmentVariable(const std::string& name);
    static void SetEnvironmentOverride(const std::string& name, std::optional<std::string> value);
    static void ClearEnvironmentOverrides();

    // Application identifier, default "com.pexor.kazan".
    static std::string Identifier();
    static void SetIdentifier(std::string identifier);

    // Application version, default "0.1.0".
    static std::string Version();
    static void SetVersion(std::string version);

    // Default ReachableViaLocalAreaNetwork.
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Name of the running platform, default "Android".
    static std::string Platform();
    static void SetPlatform(std::string platform);

    // Description of the operating system, default "Android OS 14 / API-34 (simulated)".
    static std::string OperatingSystem();
    static void SetOperatingSystem(std::string description);

    // Every setting back to its default and no environment overrides.
    static void ResetToDefaults();

    static constexpr const char* DefaultIdentifier = "com.pexor.kazan";
    static constexpr const char* DefaultVersion = "0.1.0";
    static constexpr const char* DefaultPlatform = "Android";
    static constexpr const char* DefaultOperatingSystem = "Android OS 14 / API-34 (simulated)";
};

}  // namespace Engine
