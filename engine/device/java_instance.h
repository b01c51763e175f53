#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/device/java_value.h"

namespace Engine::Device {

// An object on the Java side. On this platform the Java classes are our own
// C++ stand-ins, and their objects are records of named fields. Bridge
// callers never hold one directly: they get JavaObject handles.
class JavaInstance {
public:
    explicit JavaInstance(std::string className) : _className(std::move(className)) {}

    const std::string& className() const { return _className; }

    // A field declared with its type; reads through the bridge check the type.
    void SetField(const std::string& name, JavaType type, JavaValue value);
    struct Field {
        JavaType type = JavaType::Object;
        JavaValue value;
    };
    std::optional<Field> GetField(const std::string& name) const;

private:
    std::string _className;
    std::map<std::string, Field> _fields;
};

}  // namespace Engine::Device
