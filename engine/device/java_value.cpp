/*
 * Holds the rules for which Java types a value may stand for and for taking it out again. Empty
 * pointers become null on construction, so a newly built object value refers to a real instance.
 * The As methods throw on null, which is why callers test IsNull first for strings and objects.
 */
#include "engine/device/java_value.h"

#include <stdexcept>

#include "engine/device/java_object.h"

namespace Engine::Device {

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Boolean:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::String:
            return "java.lang.String";
        case JavaType::Object:
            return "java.lang.Object";
    }
    return "void";
}

// Without this overload a string literal would choose the bool constructor, since pointer to bool
// is a standard conversion and wins over one to std::string.
JavaValue::JavaValue(const char* value) {
    if (value != nullptr) _value = std::string(value);
}

JavaValue::JavaValue(std::shared_ptr<JavaInstance> instance) {
    if (instance) _value = std::move(instance);
}

JavaValue::JavaValue(const JavaObject& object) {
    // Shares the instance and not the handle, so the live count does not change.
    if (object.instance()) _value = object.instance();
}

// Nothing is converted: true fits Boolean but not Int, and 1 fits Int but not Boolean.
bool JavaValue::Fits(JavaType type) const {
    switch (type) {
        case JavaType::Void:
            return IsNull();
        case JavaType::Boolean:
            return std::holds_alternative<bool>(_value);
        case JavaType::Int:
            return std::holds_alternative<std::int32_t>(_value);
        case JavaType::String:
            return IsNull() || std::holds_alternative<std::string>(_value);
        case JavaType::Object:
            return IsNull() || std::holds_alternative<std::shared_ptr<JavaInstance>>(_value);
    }
    return false;
}

bool JavaValue::AsBool() const {
    if (auto* v = std::get_if<bool>(&_value)) return *v;
    throw std::logic_error("Java value is not a boolean.");
}

std::int32_t JavaValue::AsInt() const {
    if (auto* v = std::get_if<std::int32_t>(&_value)) return *v;
    throw std::logic_error("Java value is not an int.");
}

// The reference points into this value, so it is valid only while the value lives unchanged.
const std::string& JavaValue::AsString() const {
    if (auto* v = std::get_if<std::string>(&_value)) return *v;
    throw std::logic_error("Java value is not a string.");
}

const std::shared_ptr<JavaInstance>& JavaValue::AsObject() const {
    if (auto* v = std::get_if<std::shared_ptr<JavaInstance>>(&_value)) return *v;
    throw std::logic_error("Java value is not an object.");
}

}  // namespace Engine::Device
