#pragma once

namespace Engine::Device {

// Status of the device location service.
enum class LocationServiceStatus {
    Stopped,
    Initializing,
    Running,
    Failed,
};

const char* LocationServiceStatusName(LocationServiceStatus status);

}  // namespace Engine::Device
