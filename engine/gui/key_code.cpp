/*
 * Maps each key to the spelling of its enumerator, as a string literal that the caller must not
 * free.
 */
#include "engine/gui/key_code.h"

namespace Engine::Gui {

const char* KeyCodeName(KeyCode key) {
    switch (key) {
        case KeyCode::None: return "None";
        case KeyCode::BackQuote: return "BackQuote";
        case KeyCode::Escape: return "Escape";
        case KeyCode::Return: return "Return";
        case KeyCode::Space: return "Space";
        case KeyCode::Backspace: return "Backspace";
        case KeyCode::Tab: return "Tab";
        case KeyCode::UpArrow: return "UpArrow";
        case KeyCode::DownArrow: return "DownArrow";
        case KeyCode::LeftArrow: return "LeftArrow";
        case KeyCode::RightArrow: return "RightArrow";
        case KeyCode::F1: return "F1";
        case KeyCode::F2: return "F2";
        case KeyCode::F3: return "F3";
    }
    // Reached only by a value outside the enumeration, such as a cast integer. The switch has no
    // default case, which lets a compiler warn when a new key lacks its name.
    return "None";
}

}  // namespace Engine::Gui
