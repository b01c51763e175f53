#pragma once
#include <stdexcept>
#include <string>

namespace Engine::Device {

// A Java exception that crossed the bridge (a missing class, method or field,
// or an exception thrown by the Java side). what() is the Java form:
// "<java class>: <message>", or the class alone without a message.
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, std::string message);

    const std::string& javaClass() const { return _javaClass; }
    const std::string& message() const { return _message; }

private:
    std::string _javaClass;
    std::string _message;
};

}  // namespace Engine::Device
