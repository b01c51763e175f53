#pragma once
#include <string>

#include "engine/device/permission_answer.h"

namespace Engine::Sim {

// One change to the simulated phone at a time of the walk (seconds from its start).
struct SimAction {
    enum class Kind {
        EarthTracking,       // on: earth tracking can run; off: it is lost
        LocationEnabled,     // the user switches location on or off
        LocationStartDelay,  // seconds a start of the location service takes from now on
        LocationStartFails,  // on: starts of the location service fail from now on
        GpsFix,              // on: the receiver has a fix; off: it never fixes
        PermissionAnswer,    // how the user answers the permission's dialogs from now on
        PermissionGranted,   // the permission granted (on) or revoked (off) in the settings
    };

    double atSeconds = 0.0;
    Kind kind = Kind::EarthTracking;
    bool on = true;
    double seconds = 0.0;
    std::string permission;
    Device::PermissionAnswer answer = Device::PermissionAnswer::Grant;
};

}  // namespace Engine::Sim
