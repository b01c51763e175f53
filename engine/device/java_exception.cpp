/*
 * Composes the what() text before the strings are moved, because the base class is initialised
 * before the members.
 */
#include "engine/device/java_exception.h"

namespace Engine::Device {

JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
      _javaClass(std::move(javaClass)),
      _message(std::move(message)) {}

}  // namespace Engine::Device
