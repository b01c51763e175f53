/*
 * Controls drawn during a frame are appended as commands to one shared list, which is stamped with
 * the frame number it belongs to. The first control of a new frame empties the old list, and
 * Commands copies the list out only while the stamp matches the current frame. A click is stored
 * with the number of the following frame, and a button compares its rectangle with it at the
 * moment it is drawn.
 */
#include "engine/gui/gui.h"

#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Gui {
namespace {

struct State {
    GUISkin skin;
    std::int64_t frame = -1;
    std::vector<GUICommand> commands;
    std::optional<Vector2> click;
    std::int64_t clickFrame = -1;
};

State& S() {
    static State state;
    static bool subscribed = false;
    if (!subscribed) {
        // The reset handler replaces the whole state but leaves this flag alone, so it is
        // subscribed only once.
        subscribed = true;
        Runtime::Resetting().Subscribe([] { state = State{}; });
    }
    return state;
}

void Add(GUICommand::Kind kind, const UI::Rect& rect, std::string_view text, const GUIStyle& style) {
    State& s = S();
    if (s.frame != Time::frameCount()) {
        s.frame = Time::frameCount();
        s.commands.clear();
    }
    s.commands.push_back(GUICommand{kind, rect, std::string(text), style});
}

}  // namespace

GUISkin& GUI::skin() { return S().skin; }

void GUI::Label(const UI::Rect& rect, std::string_view text) { Label(rect, text, S().skin.label); }
void GUI::Label(const UI::Rect& rect, std::string_view text, const GUIStyle& style) {
    Add(GUICommand::Kind::Label, rect, text, style);
}

void GUI::Box(const UI::Rect& rect, std::string_view text) { Box(rect, text, S().skin.box); }
void GUI::Box(const UI::Rect& rect, std::string_view text, const GUIStyle& style) {
    Add(GUICommand::Kind::Box, rect, text, style);
}

bool GUI::Button(const UI::Rect& rect, std::string_view text) { return Button(rect, text, S().skin.button); }
bool GUI::Button(const UI::Rect& rect, std::string_view text, const GUIStyle& style) {
    Add(GUICommand::Kind::Button, rect, text, style);
    const State& s = S();
    // The click stays stored after a hit, so each button under it returns true in that frame.
    return s.click && s.clickFrame == Time::frameCount() && rect.Contains(*s.click);
}

std::vector<GUICommand> GUI::Commands() {
    const State& s = S();
    if (s.frame != Time::frameCount()) return {};
    return s.commands;
}

void GUI::ClickAt(float x, float y) {
    State& s = S();
    s.click = Vector2(x, y);
    // A click in frame 10 is stamped 11, so buttons drawn in frame 10 or 12 ignore it. A second
    // click replaces the first.
    s.clickFrame = Time::frameCount() + 1;
}

}  // namespace Engine::Gui
