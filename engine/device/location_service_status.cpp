/*
 * Maps a location service status to a fixed English name; a value that matches no enumerator
 * leaves the switch and gives "Unknown".
 */
#include "engine/device/location_service_status.h"

namespace Engine::Device {

const char* LocationServiceStatusName(LocationServiceStatus status) {
    switch (status) {
        case LocationServiceStatus::Stopped: return "Stopped";
        case LocationServiceStatus::Initializing: return "Initializing";
        case LocationServiceStatus::Running: return "Running";
        case LocationServiceStatus::Failed: return "Failed";
    }
    return "Unknown";
}

}  // namespace Engine::Device
