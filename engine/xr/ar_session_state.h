#pragma once

namespace Engine::XR {

// State of the AR session.
enum class ARSessionState {
    None,          // no session subsystem
    Unsupported,   // the device cannot run AR
    Ready,         // a subsystem exists; the session is not running
    Initializing,  // running, waiting for the camera
    Tracking,      // running with camera frames
};

const char* ARSessionStateName(ARSessionState state);

}  // namespace Engine::XR
