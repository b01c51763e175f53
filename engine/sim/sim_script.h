#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/permission_answer.h"
#include "engine/sim/sim_action.h"

namespace Engine::Sim {

// Changes to the simulated phone at given times of the walk, kept in time
// order (actions at one time in the order they were added).
//
// Text form, one action a line, '#' starts a comment; a time is seconds
// ("90", "12.5") or minutes and seconds ("1:30"):
//   <time> tracking on|off
//   <time> location on|off
//   <time> location-delay <seconds>
//   <time> location-fails on|off
//   <time> gps on|off
//   <time> answer <permission> grant|deny
//   <time> permission <permission> on|off
// A permission is its full name or the part after "android.permission."
// in any letter case ("camera", "access_fine_location").
class SimScript {
public:
    SimScript& Add(SimAction action);
    SimScript& EarthTracking(double atSeconds, bool on);
    SimScript& TrackingOutage(double fromSeconds, double toSeconds);
    SimScript& LocationEnabled(double atSeconds, bool on);
    SimScript& LocationStartDelay(double atSeconds, double delaySeconds);
    SimScript& LocationStartFails(double atSeconds, bool fails);
    SimScript& GpsFix(double atSeconds, bool on);
    SimScript& PermissionAnswer(double atSeconds, std::string permission, Device::PermissionAnswer answer);
    SimScript& PermissionGranted(double atSeconds, std::string permission, bool granted);

    const std::vector<SimAction>& Actions() const { return _actions; }
    bool Empty() const { return _actions.empty(); }

    static bool TryParse(std::string_view text, SimScript& script, std::string& error);

private:
    std::vector<SimAction> _actions;
};

}  // namespace Engine::Sim
