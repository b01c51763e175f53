#pragma once
#include <vector>

#include "engine/ui/color.h"

namespace Engine::Render {

// A colour that changes along 0..1: colour keys and alpha keys, each
// interpolated linearly between its neighbours and held before the first and
// after the last key. Without keys the colour is opaque white.
class Gradient {
public:
    struct ColorKey {
        UI::Color color;  // its alpha is not used
        float time = 0;
        bool operator==(const ColorKey&) const = default;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
        bool operator==(const AlphaKey&) const = default;
    };

    // Keys are kept sorted by time (stable for equal times).
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& colorKeys() const { return _colorKeys; }
    const std::vector<AlphaKey>& alphaKeys() const { return _alphaKeys; }

    UI::Color Evaluate(float time) const;

private:
    std::vector<ColorKey> _colorKeys;
    std::vector<AlphaKey> _alphaKeys;
};

}  // namespace Engine::Render
