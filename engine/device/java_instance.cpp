/*
 * Stores fields by name with their declared types; setting one again replaces type and value, and
 * GetField returns a copy.
 */
#include "engine/device/java_instance.h"

namespace Engine::Device {

void JavaInstance::SetField(const std::string& name, JavaType type, JavaValue value) {
    _fields[name] = Field{type, std::move(value)};
}

std::optional<JavaInstance::Field> JavaInstance::GetField(const std::string& name) const {
    auto it = _fields.find(name);
    if (it == _fields.end()) return std::nullopt;
    return it->second;
}

}  // namespace Engine::Device
