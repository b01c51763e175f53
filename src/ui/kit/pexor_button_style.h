#pragma once

namespace Pexor::Features::UI {

// The five looks of a button; the widget builders turn one into a fill, a
// border and a text colour.
enum class PexorButtonStyle {
    Primary = 0,
    Secondary = 1,
    Danger = 2,
    Ghost = 3,
    Dark = 4,
};

}  // namespace Pexor::Features::UI
