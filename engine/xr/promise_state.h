#pragma once

namespace Engine::XR {

// State of an asynchronous AR request.
enum class PromiseState {
    Pending,
    Cancelled,
    Done,
};

}  // namespace Engine::XR
