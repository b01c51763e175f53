#pragma once

namespace Engine::Device {

// What the user answers in a runtime-permission dialog.
enum class PermissionAnswer {
    Grant,
    Deny,
};

}  // namespace Engine::Device
