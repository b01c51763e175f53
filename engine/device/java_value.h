#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace Engine::Device {

class JavaInstance;
class JavaObject;

// The Java types that cross the bridge: in method signatures and field types.
enum class JavaType { Void, Boolean, Int, String, Object };

// "void", "boolean", "int", "java.lang.String", "java.lang.Object".
const char* JavaTypeName(JavaType type);

// One value passed to or returned from the Java side: null, a boolean, a
// 32-bit int, a string or an object. Null stands for both a null string and a
// null object. Arguments of bridge calls are built from these implicitly:
// bool, std::int32_t, strings, a JavaObject handle, nullptr.
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : _value(value) {}
    JavaValue(std::int32_t value) : _value(value) {}
    JavaValue(const char* value);  // a null pointer gives null
    JavaValue(std::string value) : _value(std::move(value)) {}
    JavaValue(std::shared_ptr<JavaInstance> instance);  // an empty pointer gives null
    JavaValue(const JavaObject& object);                // the object the handle refers to

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    // Whether the value can stand where `type` is expected (null for strings and objects).
    bool Fits(JavaType type) const;

    // The value as a type; std::logic_error when it holds another.
    bool AsBool() const;
    std::int32_t AsInt() const;
    const std::string& AsString() const;
    const std::shared_ptr<JavaInstance>& AsObject() const;

private:
    std::variant<std::monostate, bool, std::int32_t, std::string, std::shared_ptr<JavaInstance>> _value;
};

}  // namespace Engine::Device
