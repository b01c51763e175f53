#pragma once
#include <cstdint>

#include "engine/ui/color.h"

namespace Pexor::Features::UI {

// The interface palette: warm paper tones, one teal accent, a gold and a red.
// Every colour of the screens comes from here; all are opaque.
class PexorUiTheme {
public:
    PexorUiTheme() = delete;

    // Three bytes to a colour with alpha 1.
    static constexpr Engine::UI::Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Engine::UI::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    }

    static const Engine::UI::Color Background;   // page backgrounds, the canvas backdrop
    static const Engine::UI::Color Surface;      // cards, Secondary buttons
    static const Engine::UI::Color SurfaceWarm;  // Ghost buttons, progress cards, pills
    static const Engine::UI::Color Ink;          // main text, Dark buttons
    static const Engine::UI::Color Muted;        // secondary text
    static const Engine::UI::Color Faint;        // tertiary text, captions, chevrons
    static const Engine::UI::Color Border;       // card borders, dividers, tracks
    static const Engine::UI::Color Primary;      // the accent
    static const Engine::UI::Color PrimarySoft;  // light accent fills
    static const Engine::UI::Color Gold;         // route numbers, badges
    static const Engine::UI::Color GoldSoft;     // unlocked badge fills
    static const Engine::UI::Color Danger;       // Danger buttons, the current point
    static const Engine::UI::Color White;        // text and icons on strong fills
};

inline constexpr Engine::UI::Color PexorUiTheme::Background = PexorUiTheme::Rgb(245, 239, 227);
inline constexpr Engine::UI::Color PexorUiTheme::Surface = PexorUiTheme::Rgb(255, 255, 255);
inline constexpr Engine::UI::Color PexorUiTheme::SurfaceWarm = PexorUiTheme::Rgb(251, 246, 236);
inline constexpr Engine::UI::Color PexorUiTheme::Ink = PexorUiTheme::Rgb(31, 26, 20);
inline constexpr Engine::UI::Color PexorUiTheme::Muted = PexorUiTheme::Rgb(122, 111, 98);
inline constexpr Engine::UI::Color PexorUiTheme::Faint = PexorUiTheme::Rgb(168, 158, 142);
inline constexpr Engine::UI::Color PexorUiTheme::Border = PexorUiTheme::Rgb(226, 215, 198);
inline constexpr Engine::UI::Color PexorUiTheme::Primary = PexorUiTheme::Rgb(47, 157, 140);
inline constexpr Engine::UI::Color PexorUiTheme::PrimarySoft = PexorUiTheme::Rgb(216, 237, 233);
inline constexpr Engine::UI::Color PexorUiTheme::Gold = PexorUiTheme::Rgb(193, 138, 58);
inline constexpr Engine::UI::Color PexorUiTheme::GoldSoft = PexorUiTheme::Rgb(246, 230, 194);
inline constexpr Engine::UI::Color PexorUiTheme::Danger = PexorUiTheme::Rgb(225, 32, 48);
inline constexpr Engine::UI::Color PexorUiTheme::White = PexorUiTheme::Rgb(255, 255, 255);

}  // namespace Pexor::Features::UI
