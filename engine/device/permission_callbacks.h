#pragma once
#include <functional>
#include <string>

namespace Engine::Device {

// Result callbacks of a permission request; each receives the permission's
// name. An empty callback is simply not called.
struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
};

}  // namespace Engine::Device
