#pragma once

#include <cstdint>
#include <string>

namespace Pexor::Features::Routes {

// The outcome of one Android-side HTTP call, made fresh on the worker for each
// attempt and handed to the main thread through the completed task.
struct PlatformHttpResult {
    std::int32_t code = 0;  // HTTP status; 0 when the call failed before a response
    std::string body;
    std::string error;  // "" on success
    std::int32_t bytes = 0;
    std::string transport;  // stored, read by nothing

    // A 2xx status without an error text.
    bool IsSuccess() const;
};

}  // namespace Pexor::Features::Routes
