#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/device/java_value.h"

namespace Engine::Device {

// What the bridge registry knows of one Java class: its static methods and
// static fields, each with its Java signature. Methods are found by name;
// arguments are checked against the parameter types before the body runs.
struct JavaClassDefinition {
    struct StaticMethod {
        JavaType returns = JavaType::Void;
        std::vector<JavaType> parameters;
        std::function<JavaValue(const std::vector<JavaValue>& arguments)> body;
    };
    struct StaticField {
        JavaType type = JavaType::Int;
        std::function<JavaValue()> read;  // read at every access
    };

    std::string name;
    std::map<std::string, StaticMethod> staticMethods;
    std::map<std::string, StaticField> staticFields;
};

}  // namespace Engine::Device
