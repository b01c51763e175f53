#pragma once
#include "engine/gui/key_code.h"

namespace Engine::Gui {

// Key states, frame by frame. A key pressed or released by the platform (the
// simulated phone, a test) changes state at the start of the next frame: it
// is down in that frame (GetKeyDown), held from then on (GetKey) and up in
// the frame after its release (GetKeyUp). Main thread only; Runtime::Reset
// releases every key.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Platform side. Pressing a held key, or releasing a free one, does nothing.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Down in the next frame and up in the one after.
    static void TapKey(KeyCode key);
    static void ReleaseAll();

    Input() = delete;
};

}  // namespace Engine::Gui
