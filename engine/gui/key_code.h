#pragma once

namespace Engine::Gui {

// Keys of a hardware keyboard (an attached one on a phone, the desktop's in
// the simulator).
enum class KeyCode {
    None,
    BackQuote,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
};

const char* KeyCodeName(KeyCode key);

}  // namespace Engine::Gui
