/*
 * Reads fields of a Java-side object through a counted handle. The typed getters share ReadField,
 * which does the checks, and then unwrap its value. The handle shares ownership of the instance,
 * so disposing it lets go of one reference and does not by itself destroy an object held
 * elsewhere.
 */
#include "engine/device/java_object.h"

#include "engine/device/java_bridge.h"
#include "engine/device/java_exception.h"
#include "engine/device/java_instance.h"

namespace Engine::Device {

JavaObject::JavaObject(std::shared_ptr<JavaInstance> instance) : _instance(std::move(instance)) {
    if (_instance) JavaBridge::HandleCreated();
}

JavaObject::~JavaObject() { Dispose(); }

// The count moves with the instance, so LiveObjectCount stays the same.
JavaObject::JavaObject(JavaObject&& other) noexcept : _instance(std::move(other._instance)) {
    other._instance.reset();
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        // Releases the object held so far; the incoming one was counted when its first handle was
        // made.
        Dispose();
        _instance = std::move(other._instance);
        other._instance.reset();
    }
    return *this;
}

std::string JavaObject::className() const { return _instance ? _instance->className() : std::string(); }

void JavaObject::Dispose() {
    if (!_instance) return;
    _instance.reset();
    JavaBridge::HandleReleased();
}

JavaValue JavaObject::ReadField(const std::string& field, JavaType type) const {
    JavaBridge::CheckThread();
    if (!_instance)
        throw JavaException("java.lang.NullPointerException",
                            "Attempt to read field '" + field + "' on a null object reference");
    auto found = _instance->GetField(field);
    // A null value passes for a string or object field but not for an int or boolean one. A value
    // that does not fit is reported as a missing field, where a static field would give
    // ClassCastException.
    if (!found || found->type != type || !found->value.Fits(type))
        throw JavaException("java.lang.NoSuchFieldError", "no \"" + std::string(JavaTypeName(type)) +
                                                              "\" field \"" + field + "\" in class \"" +
                                                              _instance->className() + "\"");
    return found->value;
}

bool JavaObject::GetBool(const std::string& field) const {
    return ReadField(field, JavaType::Boolean).AsBool();
}

std::int32_t JavaObject::GetInt(const std::string& field) const {
    return ReadField(field, JavaType::Int).AsInt();
}

std::optional<std::string> JavaObject::GetString(const std::string& field) const {
    JavaValue value = ReadField(field, JavaType::String);
    if (value.IsNull()) return std::nullopt;
    return value.AsString();
}

JavaObject JavaObject::GetObject(const std::string& field) const {
    JavaValue value = ReadField(field, JavaType::Object);
    if (value.IsNull()) return JavaObject();
    // The result is counted separately: with the parent handle still held, two handles are live
    // until one is released.
    return JavaObject(value.AsObject());
}

}  // namespace Engine::Device
