/*
 * Runs static calls and static field reads against a class definition and converts the results to
 * C++ types. The header's call templates end in Invoke and the GetStatic getters in ReadStatic;
 * both check the thread, the handle and the declared type before running anything, then check the
 * value that came back. The final As conversions therefore find the type they expect, once null
 * strings and objects are set apart. A handle counts as live exactly while it holds a definition,
 * which the constructor, moves and Dispose maintain together.
 */
#include "engine/device/java_class.h"

#include <exception>

#include "engine/device/java_bridge.h"
#include "engine/device/java_exception.h"

namespace Engine::Device {
namespace {

// Gives the text used in error messages, such as "boolean show(java.lang.Object, int)".
std::string Signature(const std::string& name, JavaType returns, const std::vector<JavaType>& parameters) {
    std::string text = std::string(JavaTypeName(returns)) + " " + name + "(";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) text += ", ";
        text += JavaTypeName(parameters[i]);
    }
    return text + ")";
}

}  // namespace

JavaClass::JavaClass(std::shared_ptr<const JavaClassDefinition> definition)
    : _definition(std::move(definition)) {
    // A null definition makes a null handle, which is not counted and so is not released later.
    if (_definition) JavaBridge::HandleCreated();
}

JavaClass::~JavaClass() { Dispose(); }

// The live count passes to the new handle along with the definition. The source ends up null, so
// its destructor releases nothing.
JavaClass::JavaClass(JavaClass&& other) noexcept : _definition(std::move(other._definition)) {
    other._definition.reset();
}

JavaClass& JavaClass::operator=(JavaClass&& other) noexcept {
    // Without this test a self-move would dispose the very definition it is about to take.
    if (this != &other) {
        Dispose();
        _definition = std::move(other._definition);
        other._definition.reset();
    }
    return *this;
}

std::string JavaClass::name() const { return _definition ? _definition->name : std::string(); }

void JavaClass::Dispose() {
    // Makes a second Dispose, or the destructor after one, leave the live count alone.
    if (!_definition) return;
    _definition.reset();
    JavaBridge::HandleReleased();
}

JavaValue JavaClass::Invoke(const std::string& method, JavaType returns,
                            std::vector<JavaValue> arguments) const {
    JavaBridge::CheckThread();
    if (!_definition)
        throw JavaException("java.lang.NullPointerException",
                            "Attempt to invoke static method '" + method + "' on a null class reference");
    auto it = _definition->staticMethods.find(method);
    // An entry without a body is treated as a missing method. The equal sizes checked here also
    // keep parameters[i] in range in the loop below.
    bool fits = it != _definition->staticMethods.end() && it->second.returns == returns &&
                it->second.parameters.size() == arguments.size() && it->second.body;
    for (std::size_t i = 0; fits && i < arguments.size(); ++i)
        fits = arguments[i].Fits(it->second.parameters[i]);
    if (!fits) {
        std::vector<JavaType> given;
        for (auto& a : arguments) {
            // Null fits both strings and objects, so its type cannot be told and the message shows
            // it as an object: arguments true and null read "boolean, java.lang.Object".
            JavaType t = JavaType::Object;
            for (JavaType c : {JavaType::Boolean, JavaType::Int, JavaType::String, JavaType::Object})
                if (!a.IsNull() && a.Fits(c)) {
                    t = c;
                    break;
                }
            given.push_back(t);
        }
        throw JavaException("java.lang.NoSuchMethodError", "no static method \"" +
                                                               Signature(method, returns, given) +
                                                               "\" in class \"" + _definition->name + "\"");
    }
    JavaValue result;
    try {
        result = it->second.body(arguments);
    } catch (const JavaException&) {
        // JavaException is itself a std::exception, so it is caught first; the handler below would
        // replace its Java class with RuntimeException.
        throw;
    } catch (const std::exception& e) {
        // Whatever a stand-in throws reaches the caller as a Java exception.
        throw JavaException("java.lang.RuntimeException", e.what());
    }
    // Only null fits Void, so the body of a void method must return an empty JavaValue.
    if (!result.Fits(returns))
        throw JavaException(
            "java.lang.ClassCastException",
            "static method \"" + method + "\" returned another type than " + JavaTypeName(returns));
    return result;
}

JavaValue JavaClass::ReadStatic(const std::string& field, JavaType type) const {
    JavaBridge::CheckThread();
    if (!_definition)
        throw JavaException("java.lang.NullPointerException",
                            "Attempt to read static field '" + field + "' on a null class reference");
    auto it = _definition->staticFields.find(field);
    // Types must match exactly: asking for an int from a boolean field throws here and is not
    // converted.
    if (it == _definition->staticFields.end() || it->second.type != type || !it->second.read)
        throw JavaException("java.lang.NoSuchFieldError", "no \"" + std::string(JavaTypeName(type)) +
                                                              "\" static field \"" + field +
                                                              "\" in class \"" + _definition->name + "\"");
    // Unlike in Invoke, an exception thrown by the reader reaches the caller unchanged.
    JavaValue value = it->second.read();
    if (!value.Fits(type))
        throw JavaException("java.lang.ClassCastException",
                            "static field \"" + field + "\" holds another type");
    return value;
}

std::optional<std::string> JavaClass::StringOf(const JavaValue& value) {
    // A null string becomes nullopt and stays distinct from an empty one.
    if (value.IsNull()) return std::nullopt;
    return value.AsString();
}

JavaObject JavaClass::ObjectOf(const JavaValue& value) {
    if (value.IsNull()) return JavaObject();
    // Makes a new handle with its own place in the live count.
    return JavaObject(value.AsObject());
}

bool JavaClass::GetStaticBool(const std::string& field) const {
    return ReadStatic(field, JavaType::Boolean).AsBool();
}

std::int32_t JavaClass::GetStaticInt(const std::string& field) const {
    return ReadStatic(field, JavaType::Int).AsInt();
}

std::optional<std::string> JavaClass::GetStaticString(const std::string& field) const {
    return StringOf(ReadStatic(field, JavaType::String));
}

JavaObject JavaClass::GetStaticObject(const std::string& field) const {
    return ObjectOf(ReadStatic(field, JavaType::Object));
}

}  // namespace Engine::Device
