/*
 * Pins the theme palette to exact bytes: each listed colour must convert through ToColor32 to the
 * three values given for it, and Rgb must divide by 255 and set alpha to 1.
 */
#include "src/ui/kit/pexor_ui_theme.h"

#include <gtest/gtest.h>

namespace Pexor::Features::UI {
namespace {

using Engine::UI::Color;
using Engine::UI::Color32;

TEST(PexorUiThemeTest, PaletteHoldsItsBytesOpaque) {
    const std::pair<Color, Color32> palette[] = {
        {PexorUiTheme::Background, {245, 239, 227}}, {PexorUiTheme::Surface, {255, 255, 255}},
        {PexorUiTheme::SurfaceWarm, {251, 246, 236}}, {PexorUiTheme::Ink, {31, 26, 20}},
        {PexorUiTheme::Muted, {122, 111, 98}},        {PexorUiTheme::Faint, {168, 158, 142}},
        {PexorUiTheme::Border, {226, 215, 198}},      {PexorUiTheme::Primary, {47, 157, 140}},
        {PexorUiTheme::PrimarySoft, {216, 237, 233}}, {PexorUiTheme::Gold, {193, 138, 58}},
        {PexorUiTheme::GoldSoft, {246, 230, 194}},    {PexorUiTheme::Danger, {225, 32, 48}},
        {PexorUiTheme::White, {255, 255, 255}},
    };
    for (std::size_t i = 0; i < std::size(palette); ++i) {
        // The entries carry no names, so a failure shows the position in the table: 3 is Ink.
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].first.ToColor32(), palette[i].second);
        // Compared as a float, since the conversion to bytes could hide an alpha slightly below 1.
        EXPECT_EQ(palette[i].first.a, 1.0f);
    }
    EXPECT_EQ(PexorUiTheme::Rgb(0, 0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(PexorUiTheme::Rgb(245, 239, 227), Color(245 / 255.0f, 239 / 255.0f, 227 / 255.0f, 1));
}

}  // namespace
}  // namespace Pexor::Features::UI
