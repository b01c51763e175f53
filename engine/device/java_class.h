#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/java_class_definition.h"
#include "engine/device/java_object.h"
#include "engine/device/java_value.h"

namespace Engine::Device {

// A bridge handle to a Java class, from JavaBridge::FindClass. A live bridge
// object until Dispose or destruction. Move-only.
//
// Static calls name the return type in the call (as a JNI signature does):
//     auto cls = JavaBridge::FindClass("com.example.Thing");
//     bool ok = cls.CallStaticBool("show", activity, std::string("text"), std::int32_t{3});
// A method that is missing, returns another type or takes other parameters
// throws java.lang.NoSuchMethodError; a missing or mistyped static field
// java.lang.NoSuchFieldError; an exception of the Java side comes through as
// it was thrown. All as JavaException; a null handle throws
// java.lang.NullPointerException.
class JavaClass {
public:
    JavaClass() = default;
    explicit JavaClass(std::shared_ptr<const JavaClassDefinition> definition);
    ~JavaClass();
    JavaClass(JavaClass&& other) noexcept;
    JavaClass& operator=(JavaClass&& other) noexcept;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    bool IsNull() const { return _definition == nullptr; }
    std::string name() const;  // "" for null

    template <typename... A>
    void CallStaticVoid(const std::string& method, const A&... args) const {
        Invoke(method, JavaType::Void, {JavaValue(args)...});
    }
    template <typename... A>
    bool CallStaticBool(const std::string& method, const A&... args) const {
        return Invoke(method, JavaType::Boolean, {JavaValue(args)...}).AsBool();
    }
    template <typename... A>
    std::int32_t CallStaticInt(const std::string& method, const A&... args) const {
        return Invoke(method, JavaType::Int, {JavaValue(args)...}).AsInt();
    }
    template <typename... A>
    std::optional<std::string> CallStaticString(const std::string& method, const A&... args) const {
        return StringOf(Invoke(method, JavaType::String, {JavaValue(args)...}));
    }
    template <typename... A>
    JavaObject CallStaticObject(const std::string& method, const A&... args) const {
        return ObjectOf(Invoke(method, JavaType::Object, {JavaValue(args)...}));
    }

    bool GetStaticBool(const std::string& field) const;
    std::int32_t GetStaticInt(const std::string& field) const;
    std::optional<std::string> GetStaticString(const std::string& field) const;
    JavaObject GetStaticObject(const std::string& field) const;

    void Dispose();

private:
    JavaValue Invoke(const std::string& method, JavaType returns, std::vector<JavaValue> arguments) const;
    JavaValue ReadStatic(const std::string& field, JavaType type) const;
    static std::optional<std::string> StringOf(const JavaValue& value);
    static JavaObject ObjectOf(const JavaValue& value);

    std::shared_ptr<const JavaClassDefinition> _definition;
};

}  // namespace Engine::Device
