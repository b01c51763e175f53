#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/java_value.h"

namespace Engine::Device {

// A bridge handle to a Java object (what a call or a field read returned).
// A handle that refers to an object is a live bridge object until it is
// released by Dispose or its destruction (JavaBridge::LiveObjectCount). A null
// handle is no bridge object. Move-only.
//
// Field reads follow the Java rules: reading a field of a null handle throws
// java.lang.NullPointerException, a field that is missing or of another type
// java.lang.NoSuchFieldError (both as JavaException). Like every bridge call,
// they need the calling thread attached (the main thread always is).
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaInstance> instance);
    ~JavaObject();
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    bool IsNull() const { return _instance == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    std::string className() const;  // "" for null

    bool GetBool(const std::string& field) const;
    std::int32_t GetInt(const std::string& field) const;
    std::optional<std::string> GetString(const std::string& field) const;  // nullopt: a null string
    JavaObject GetObject(const std::string& field) const;

    // Releases the handle; it reads as null afterwards. Safe to call twice.
    void Dispose();

    const std::shared_ptr<JavaInstance>& instance() const { return _instance; }

private:
    JavaValue ReadField(const std::string& field, JavaType type) const;
    std::shared_ptr<JavaInstance> _instance;
};

}  // namespace Engine::Device
