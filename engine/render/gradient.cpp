/*
 * Samples colour keys and alpha keys as two independent tracks and joins the results into one
 * colour. One template does the search and the interpolation for both, and it relies on SetKeys
 * having sorted the keys by time.
 */
#include "engine/render/gradient.h"

#include <algorithm>
#include <utility>

namespace Engine::Render {
namespace {

// The value of sorted keys at `time`: held outside, linear inside.
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float time, Value none, Get get, Mix mix) {
    if (keys.empty()) return none;
    if (time <= keys.front().time) return get(keys.front());
    if (time >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Between keys at 0.2 and 0.6, a time of 0.3 gives t = 0.25.
        const float span = b.time - a.time;
        const float t = span > 0 ? (time - a.time) / span : 1.0f;
        return mix(get(a), get(b), t);
    }
    return get(keys.back());
}

}  // namespace

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    // Keys sharing a time keep the order they were given in, which makes a hard step: between the
    // outer keys, that exact time gives the first of them and later times start from the last.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
}

UI::Color Gradient::Evaluate(float time) const {
    UI::Color rgb = Sample(
        _colorKeys, time, UI::Color::White(), [](const ColorKey& k) { return k.color; },
        [](const UI::Color& a, const UI::Color& b, float t) { return UI::Color::Lerp(a, b, t); });
    float alpha = Sample(
        _alphaKeys, time, 1.0f, [](const AlphaKey& k) { return k.alpha; },
        [](float a, float b, float t) { return a + (b - a) * t; });
    return UI::Color(rgb.r, rgb.g, rgb.b, alpha);
}

}  // namespace Engine::Render
