/*
 * Gathers the component's fields into layout settings and keeps the finished layout until an input
 * differs. The fields are public and nothing signals a change to them, so GetLayout compares them
 * with cached copies on each call; a new field that affects the layout must join that comparison.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace Engine::UI {

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.ellipsis = ellipsizeCut;
    s.extents = extents;
    return s;
}

std::shared_ptr<const TextLayout> Text::GetLayout() const {
    auto* rt = rectTransform();
    TextGenerationSettings s = GetGenerationSettings(rt ? rt->rect().size() : Vector2(0, 0));
    // Only what the current mode uses is compared: the size limits with best fit, the shrink ratio
    // without it.
    if (_layout && _cachedText == text && _cachedSettings == s && _cachedBestFit == resizeTextForBestFit &&
        (resizeTextForBestFit ? _cachedMin == resizeTextMinSize && _cachedMax == resizeTextMaxSize
                              : _cachedShrinkRatio == singleLineShrinkRatio))
        return _layout;
    _cachedText = text;
    // Stored before s.fontSize is adjusted below. Caching the adjusted size would make the next
    // comparison fail and lay out a shrunk text again on each call.
    _cachedSettings = s;
    _cachedBestFit = resizeTextForBestFit;
    _cachedMin = resizeTextMinSize;
    _cachedMax = resizeTextMaxSize;
    _cachedShrinkRatio = singleLineShrinkRatio;
    if (resizeTextForBestFit) {
        s.fontSize = TextLayout::BestFitSize(text, s, resizeTextMinSize, resizeTextMaxSize);
    } else if (singleLineShrinkRatio < 1 && TextLayout::LinesThatFit(s) <= 1 && !TextLayout::Fits(text, s)) {
        // Shrunk only when that makes it fit: a text that would lose words
        // all the same keeps its size.
        TextGenerationSettings smallest = s;
        // A fontSize of 20 and a ratio of 0.8 give a search from 16 to 20. The lower bound of 1
        // keeps a tiny ratio from rounding to size 0.
        smallest.fontSize =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * singleLineShrinkRatio)));
        if (TextLayout::Fits(text, smallest))
            s.fontSize = TextLayout::BestFitSize(text, s, smallest.fontSize, s.fontSize);
    }
    _layout = TextLayout::Create(text, s);
    return _layout;
}

// Goes through GetLayout, so the size is current even if the text or rectangle has just changed.
int Text::fontSizeUsedForBestFit() const { return GetLayout()->fontSize(); }

float Text::preferredWidth() const { return TextLayout::PreferredWidth(text, GetGenerationSettings({0, 0})); }

float Text::preferredHeight() const {
    auto* rt = rectTransform();
    return PreferredHeightForWidth(rt ? rt->rect().width : 0.0f);
}

float Text::PreferredHeightForWidth(float width) const {
    return TextLayout::PreferredHeight(text, GetGenerationSettings({width, 0}), width);
}

void Text::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

}  // namespace Engine::UI
