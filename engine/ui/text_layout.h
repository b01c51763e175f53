#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _cairo cairo_t;

namespace Engine::UI {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Wrap: lines break at the rectangle's width (between words, inside a word
// only when the word alone is too wide). Overflow: lines break only at line breaks.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate: lines that do not fit whole in the rectangle's height are left
// out. Overflow: every line is shown.
enum class VerticalWrapMode { Truncate, Overflow };

// A font family known to the text engine. Text is laid out only with fonts
// that the engine itself loaded (never the fonts installed on the machine),
// so measurements are the same everywhere. Letters a font lacks are drawn
// with the built-in font.
class Font {
public:
    Font() = default;  // none: text uses the built-in font

    // The font resource at `resourcePath`: a folder of .ttf/.otf files (one
    // family in several weights) or a single font file, under the resource
    // root. None when there is no such resource or no file in it loads.
    static Font Load(std::string_view resourcePath);
    // The engine's built-in font; none when its files are missing.
    static Font BuiltinDefault();

    const std::string& family() const { return _family; }
    const std::string& resourcePath() const { return _resourcePath; }
    explicit operator bool() const { return !_family.empty(); }
    bool operator==(const Font&) const = default;

private:
    Font(std::string family, std::string resourcePath)
        : _family(std::move(family)), _resourcePath(std::move(resourcePath)) {}
    std::string _family;
    std::string _resourcePath;
};

// Everything layout depends on besides the text.
struct TextGenerationSettings {
    Font font;
    int fontSize = 14;  // em size in canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;  // multiplies the distance between baselines
    bool richText = true;   // the safe subset of RichText
    // With Truncate: when lines are left out, the text shown ends after the
    // last whole word that leaves room for an ellipsis ("…").
    bool ellipsis = false;
    Vector2 extents{0, 0};  // the rectangle's width and height
    bool operator==(const TextGenerationSettings&) const = default;
};

// One laid-out line, in the rectangle's space: x right, y down from the
// rectangle's top-left corner, canvas units.
struct TextLine {
    int startByte = 0;  // range in displayText()
    int byteLength = 0;
    float x = 0;  // left edge of the line's logical box
    float top = 0;
    float baseline = 0;
    float width = 0;
    float height = 0;  // ascent + descent of the line's largest size
};

// Text laid out in a rectangle, ready to measure and to draw. Font hinting is
// off and glyph positions are not rounded, so the layout is the same at every
// scale and on every machine; a renderer draws it under any transform.
class TextLayout {
public:
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays out `text` at exactly settings.fontSize. Invalid UTF-8 is
    // replaced, not rejected.
    static std::shared_ptr<const TextLayout> Create(std::string_view text,
                                                    const TextGenerationSettings& settings);

    // The largest size from minSize to maxSize at which the text fits the
    // settings' rectangle: every line inside its width without breaking a
    // word, and all lines inside its height. minSize when none fits.
    static int BestFitSize(std::string_view text, const TextGenerationSettings& settings, int minSize,
                           int maxSize);
    // Whether the text fits the settings' rectangle at settings.fontSize, in
    // the sense of BestFitSize.
    static bool Fits(std::string_view text, const TextGenerationSettings& settings);
    // The width the text needs unwrapped, at settings.fontSize.
    static float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    // The height all its lines need when wrapped at `width`, at settings.fontSize.
    static float PreferredHeight(std::string_view text, const TextGenerationSettings& settings, float width);
    // How many whole lines of settings.fontSize the rectangle's height holds.
    static int LinesThatFit(const TextGenerationSettings& settings);

    const TextGenerationSettings& settings() const { return _settings; }
    // The text laid out: rich-text tags removed, and shortened when it ends
    // with an ellipsis.
    const std::string& displayText() const { return _displayText; }
    // Words were left out and an ellipsis ends the text (settings.ellipsis).
    bool ellipsized() const { return _ellipsized; }
    int fontSize() const { return _settings.fontSize; }

    // The lines shown (after vertical truncation), top to bottom.
    const std::vector<TextLine>& lines() const { return _lines; }
    // Lines before truncation.
    int totalLineCount() const { return _totalLines; }
    // Widest line and height of the shown lines.
    float width() const { return _width; }
    float height() const { return _height; }
    // Height of all lines, truncated or not.
    float fullHeight() const { return _fullHeight; }
    // Glyphs that no loaded font has (drawn as boxes).
    int unknownGlyphCount() const { return _unknownGlyphs; }

    // Draws the shown lines with the source of `cr`, the rectangle's top-left
    // corner at the user-space origin, one user unit per canvas unit. Runs
    // with a rich-text colour use their own colour. Draw this layout as it
    // is: do not update its context from `cr`.
    void Draw(cairo_t* cr) const;

    PangoLayout* pangoLayout() const { return _layout; }
    PangoLayoutLine* pangoLine(std::size_t index) const;

private:
    TextLayout() = default;
    TextGenerationSettings _settings;
    std::string _displayText;
    PangoLayout* _layout = nullptr;
    std::vector<TextLine> _lines;
    std::vector<float> _lineOrigins;  // x where each line's drawing starts
    int _totalLines = 0;
    float _width = 0;
    float _height = 0;
    float _fullHeight = 0;
    int _unknownGlyphs = 0;
    bool _ellipsized = false;
};

}  // namespace Engine::UI
