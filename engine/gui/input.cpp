/*
 * Each key keeps the frame in which it goes down and the frame in which it comes up, and the
 * queries compare these with the current frame, so no per-frame update is needed. Presses and
 * releases are written ahead, for the next frame. A key missing from the map reads as not held,
 * and a runtime reset empties the map.
 */
#include "engine/gui/input.h"

#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Gui {
namespace {

// Stands for the up frame of a key that is still held; ReleaseKey acts only on keys with this
// value.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Held in the frames down <= frame < up.
struct KeyState {
    std::int64_t down = -1;
    std::int64_t up = -1;
};

std::map<KeyCode, KeyState>& Keys() {
    static std::map<KeyCode, KeyState> keys;
    static bool subscribed = false;
    if (!subscribed) {
        subscribed = true;
        Runtime::Resetting().Subscribe([] { keys.clear(); });
    }
    return keys;
}

std::int64_t Frame() { return Time::frameCount(); }
std::int64_t NextFrame() { return Time::frameCount() + 1; }

bool HeldIn(const KeyState& k, std::int64_t frame) { return k.down >= 0 && k.down <= frame && frame < k.up; }

}  // namespace

bool Input::GetKey(KeyCode key) {
    auto& keys = Keys();
    auto it = keys.find(key);
    return it != keys.end() && HeldIn(it->second, Frame());
}

bool Input::GetKeyDown(KeyCode key) {
    auto& keys = Keys();
    auto it = keys.find(key);
    return it != keys.end() && it->second.down == Frame();
}

bool Input::GetKeyUp(KeyCode key) {
    auto& keys = Keys();
    auto it = keys.find(key);
    return it != keys.end() && it->second.up == Frame();
}

void Input::PressKey(KeyCode key) {
    if (key == KeyCode::None) return;
    KeyState& k = Keys()[key];
    // A repeated press must not move the down frame, or GetKeyDown would report a held key again.
    if (HeldIn(k, NextFrame())) return;
    k.down = NextFrame();
    k.up = kNever;
}

void Input::ReleaseKey(KeyCode key) {
    auto& keys = Keys();
    auto it = keys.find(key);
    if (it == keys.end() || it->second.up != kNever) return;
    // A press not yet seen is still seen for one frame.
    it->second.up = std::max(it->second.down + 1, NextFrame());
}

void Input::TapKey(KeyCode key) {
    // A tap of a free key in frame 10 gives down 11 and up max(12, 11) = 12, so it is held in
    // frame 11 only.
    PressKey(key);
    ReleaseKey(key);
}

void Input::ReleaseAll() {
    for (auto& [key, state] : Keys())
        if (state.up == kNever) ReleaseKey(key);
}

}  // namespace Engine::Gui
