#pragma once
#include <memory>
#include <string>

#include "engine/ui/maskable_graphic.h"
#include "engine/ui/text_layout.h"

namespace Engine::UI {

// A text in its rectangle. Its mesh is empty: a renderer draws GetLayout()
// in the graphic's colour (times the tint).
//
// With resizeTextForBestFit the size drawn is the largest from
// resizeTextMinSize to resizeTextMaxSize at which the text fits the rectangle
// (fontSize is then ignored); a text that does not fit even at the minimum is
// cut by the vertical overflow mode like any other.
//
// Without best fit, a text whose rectangle holds a single line at fontSize
// shrinks to fit it, down to singleLineShrinkRatio times fontSize (1: never);
// one that does not fit even there keeps fontSize.
// With ellipsizeCut, a text that still loses lines ends after its last whole
// word shown, with an ellipsis.
class Text : public MaskableGraphic {
public:
    std::string text;
    Font font;  // none: the built-in font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float singleLineShrinkRatio = 1;
    bool ellipsizeCut = false;

    // The layout for the current text, settings and rectangle; laid out again
    // only when one of them changed.
    std::shared_ptr<const TextLayout> GetLayout() const;
    // The size the layout uses (the best-fit or shrunk result, or fontSize).
    int fontSizeUsedForBestFit() const;

    // Settings for a rectangle of the given size, at fontSize.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;

    // Width of the text unwrapped, and height of all its lines wrapped at the
    // rectangle's width (or at `width`), both at fontSize.
    float preferredWidth() const;
    float preferredHeight() const;
    float PreferredHeightForWidth(float width) const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    mutable std::string _cachedText;
    mutable TextGenerationSettings _cachedSettings;
    mutable bool _cachedBestFit = false;
    mutable int _cachedMin = 0, _cachedMax = 0;
    mutable float _cachedShrinkRatio = 1;
    mutable std::shared_ptr<const TextLayout> _layout;
};

}  // namespace Engine::UI
