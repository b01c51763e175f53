/*
 * Turns text into positioned lines that can be measured and drawn, using Pango on top of a font
 * set that the process fills itself. Text is first made valid UTF-8 and stripped of tags by
 * Prepare, then NewPangoLayout shapes it and MeasureLines reads the lines back with baselines
 * computed here instead of Pango's own. Create goes on to drop lines that do not fit, optionally
 * shorten the text, and align the rest, while the sizing functions stop at the measurements. They
 * share one FontLibrary, so a font must have been added to it through Font::Load before a layout
 * can use its family.
 */
#include "engine/ui/text_layout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>

#include "engine/io/resources.h"
#include "engine/ui/rich_text.h"

namespace Engine::UI {
namespace {

namespace fs = std::filesystem;

// Must equal the family name stored inside the built-in files, because the FontLibrary constructor
// compares it with what AddFile returns.
constexpr const char* kBuiltinFamily = "Liberation Sans";
// Slack in canvas units for float rounding: a text 20.005 high still fits a box 20 high.
constexpr float kFitTolerance = 0.01f;

#ifdef PEXOR_ENGINE_FONTS_DIR
const char* const kBuiltinFontDir = PEXOR_ENGINE_FONTS_DIR;
#else
const char* const kBuiltinFontDir = "";
#endif
const char* const kBuiltinFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};

// Ascent and descent of a face per unit of em size.
struct EmMetrics {
    // These defaults stand in when a face cannot be loaded. They add up to one em, so size 20
    // gives 16 above the baseline and 4 below.
    float ascent = 0.8f;
    float descent = 0.2f;
};

// The engine's private font world: a fontconfig configuration holding only
// the font files the engine loaded, and a pango font map and context over it.
class FontLibrary {
public:
    FontLibrary() {
        // A newly created configuration holds no fonts, and the map must be tied to it before a
        // font is loaded, or Pango would search the system's default configuration.
        _config = FcConfigCreate();
        _map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(_map), _config);
        _context = pango_font_map_create_context(_map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(_context, options);
        cairo_font_options_destroy(options);
        // At 72 dots per inch one point equals one unit, so a size given in points and an absolute
        // size come out the same.
        pango_cairo_context_set_resolution(_context, 72.0);
        pango_context_set_round_glyph_positions(_context, FALSE);
        // Language and base direction are fixed because Pango would otherwise take the language
        // from the user's locale, which can change font choice and shaping. The direction matters
        // for paragraphs that have no strongly directed letters.
        pango_context_set_language(_context, pango_language_from_string("en"));
        pango_context_set_base_dir(_context, PANGO_DIRECTION_LTR);

        if (*kBuiltinFontDir) {
            for (const char* file : kBuiltinFiles)
                if (AddFile(fs::path(kBuiltinFontDir) / file) == kBuiltinFamily) _builtin = true;
        }
    }

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    PangoContext* context() const { return _context; }
    bool builtinAvailable() const { return _builtin; }

    // Adds a font file once; its family name, or "" when it does not load.
    std::string AddFile(const fs::path& file) {
        // The canonical path is the key, so one file reached by two spellings is added once. If it
        // cannot be resolved, the path as given is used.
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(file, ec);
        std::string key = (ec ? file : canonical).string();
        if (auto it = _families.find(key); it != _families.end()) return it->second;
        std::string family = QueryFamily(key);
        if (!family.empty() &&
            FcConfigAppFontAddFile(_config, reinterpret_cast<const FcChar8*>(key.c_str()))) {
            // Pango caches font lookups, so the map and the context must both be told of the new
            // file. The metrics are dropped too, since the new file may now be the best match for
            // a family and style measured earlier.
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(_map));
            pango_context_changed(_context);
            _metrics.clear();
        } else {
            family.clear();
        }
        // Failures are remembered as well, as an empty name, so a file that did not load is not
        // tried again in this process.
        _families[key] = family;
        return family;
    }

    EmMetrics Metrics(const std::string& family, FontStyle style) {
        // The style is part of the key because bold and italic faces can have their own metrics.
        // Bold Liberation Sans is stored under "Liberation Sans|1".
        std::string key = family + "|" + std::to_string(static_cast<int>(style));
        if (auto it = _metrics.find(key); it != _metrics.end()) return it->second;
        EmMetrics m;
        // Measuring at a large size and dividing gives a value per em that scales to other sizes.
        // An ascent of 926720 Pango units, divided by 1024 * 1000, becomes 0.905.
        constexpr int kProbeSize = 1000;
        PangoFontDescription* desc = Describe(family, style, kProbeSize);
        if (PangoFont* font = pango_context_load_font(_context, desc)) {
            PangoFontMetrics* fm = pango_font_get_metrics(font, nullptr);
            float scale = static_cast<float>(PANGO_SCALE) * kProbeSize;
            m.ascent = static_cast<float>(pango_font_metrics_get_ascent(fm)) / scale;
            m.descent = static_cast<float>(pango_font_metrics_get_descent(fm)) / scale;
            pango_font_metrics_unref(fm);
            g_object_unref(font);
        }
        pango_font_description_free(desc);
        _metrics[key] = m;
        return m;
    }

    // The caller owns the result and must free it. The families may be a comma-separated list in
    // order of preference, and the absolute size keeps the context's resolution out of the result.
    static PangoFontDescription* Describe(const std::string& families, FontStyle style, int size) {
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, families.c_str());
        bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
        bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
        pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(desc, static_cast<double>(size) * PANGO_SCALE);
        return desc;
    }

private:
    // Reads only the first face of the file and the first family name it lists. An unreadable file
    // gives an empty name, which AddFile treats as a failure.
    static std::string QueryFamily(const std::string& file) {
        int count = 0;
        FcPattern* pattern =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
        if (!pattern) return {};
        std::string family;
        FcChar8* value = nullptr;
        // The string belongs to the pattern, so it is copied before the pattern is destroyed.
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &value) == FcResultMatch && value)
            family = reinterpret_cast<const char*>(value);
        FcPatternDestroy(pattern);
        return family;
    }

    FcConfig* _config = nullptr;
    PangoFontMap* _map = nullptr;
    PangoContext* _context = nullptr;
    bool _builtin = false;
    // Maps a file path to its family name, empty for a file that failed to load.
    std::map<std::string, std::string> _families;
    // Maps family and style to metrics; valid only until the next font file is added.
    std::map<std::string, EmMetrics> _metrics;
};

FontLibrary& Library() {
    // Lives for the process, like the fonts it holds: nothing is torn down at exit.
    static FontLibrary* library = new FontLibrary();
    return *library;
}

// A relative '/'-separated path without empty, "." or ".." parts.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The loop also runs when start equals the size, so a trailing slash yields an empty last
    // part: "fonts/" is rejected just like "fonts//ui".
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool IsFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower-casing makes ".TTF" count as well. The characters pass through unsigned char because
    // std::tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf";
}

std::string MakeValidUtf8(std::string_view text) {
    // With an explicit length, validation also fails on a NUL byte, which is then replaced like
    // other bad bytes. The later code that walks the text as a C string relies on there being
    // none.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// The spans hold byte offsets into the text, so the two must be changed together.
struct Prepared {
    std::string text;
    std::vector<RichText::Span> spans;
};

// Validation comes before parsing, because replacing bad bytes changes the length and would shift
// offsets found earlier. Without rich text, tags stay in the text as ordinary characters.
Prepared Prepare(std::string_view text, bool richText) {
    Prepared p;
    std::string valid = MakeValidUtf8(text);
    if (richText) {
        auto parsed = RichText::Parse(valid);
        p.text = std::move(parsed.text);
        p.spans = std::move(parsed.spans);
    } else {
        p.text = std::move(valid);
    }
    return p;
}

// The built-in family comes last in the list, so Pango turns to it for letters the chosen font
// lacks.
std::string FamilyList(const Font& font) {
    if (!font || font.family() == kBuiltinFamily) return kBuiltinFamily;
    return font.family() + "," + kBuiltinFamily;
}

// Names a single family, without the fallback, so that line metrics come from the chosen face
// alone.
std::string PrimaryFamily(const Font& font) { return font ? font.family() : std::string(kBuiltinFamily); }

// The caller owns the returned layout and must unref it. A negative wrapWidth turns wrapping off,
// while zero is a real width. Pango copies the description and the text, so neither has to outlive
// this call.
PangoLayout* NewPangoLayout(const Prepared& p, const TextGenerationSettings& s, int size, float wrapWidth,
                            PangoWrapMode wrap) {
    PangoLayout* layout = pango_layout_new(Library().context());
    PangoFontDescription* desc = FontLibrary::Describe(FamilyList(s.font), s.fontStyle, size);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
    {
        PangoAttrList* attrs = pango_attr_list_new();
        // A word broken at the end of a line is broken as it is, with no
        // hyphen added: texts are laid out alike in every language.
        pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
        for (const auto& span : p.spans) {
            PangoAttribute* a = nullptr;
            PangoAttribute* alpha = nullptr;
            switch (span.kind) {
                case RichText::Span::Kind::Bold:
                    a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
                    break;
                case RichText::Span::Kind::Italic:
                    a = pango_attr_style_new(PANGO_STYLE_ITALIC);
                    break;
                case RichText::Span::Kind::Color:
                    // Multiplying by 257 spreads 0 to 255 evenly over Pango's 16-bit range: 255
                    // becomes 65535 and 128 becomes 32896.
                    a = pango_attr_foreground_new(static_cast<guint16>(span.color.r * 257),
                                                  static_cast<guint16>(span.color.g * 257),
                                                  static_cast<guint16>(span.color.b * 257));
                    if (span.hasAlpha)
                        alpha = pango_attr_foreground_alpha_new(static_cast<guint16>(span.color.a * 257));
                    break;
                case RichText::Span::Kind::Size:
                    // Sizes are in Pango units, so a span of size 20 becomes 20480, measured on
                    // the same absolute scale as the base size.
                    a = pango_attr_size_new_absolute(span.size * PANGO_SCALE);
                    break;
            }
            for (PangoAttribute* attr : {a, alpha}) {
                if (!attr) continue;
                // Both ends are UTF-8 byte offsets, and the end is exclusive. Inserting the
                // attribute hands it to the list, so it must not be freed here.
                attr->start_index = static_cast<guint>(span.start);
                attr->end_index = static_cast<guint>(span.end);
                pango_attr_list_insert(attrs, attr);
            }
        }
        pango_layout_set_attributes(layout, attrs);
        // The layout keeps its own reference to the list, so this only gives up the local one.
        pango_attr_list_unref(attrs);
    }
    if (wrapWidth >= 0) {
        // Pango takes the width as whole units of 1/1024, so 100.5 becomes 102912.
        pango_layout_set_width(layout, static_cast<int>(std::lround(wrapWidth * PANGO_SCALE)));
        pango_layout_set_wrap(layout, wrap);
    } else {
        pango_layout_set_width(layout, -1);
    }
    return layout;
}

// The largest size of the rich-text size ranges that touch a line, or the base size.
int LineSize(const Prepared& p, int base, int start, int length) {
    // Starting from the base size means a smaller span never shrinks a line. Both ranges are
    // half-open: a span over bytes 5 to 9 does not touch a line that covers bytes 0 to 5, but it
    // does raise the line that starts at byte 5.
    int size = base;
    for (const auto& span : p.spans) {
        if (span.kind != RichText::Span::Kind::Size) continue;
        if (span.start < static_cast<std::size_t>(start + length) &&
            span.end > static_cast<std::size_t>(start))
            size = std::max(size, span.size);
    }
    return size;
}

struct MeasuredLine {
    TextLine line;
    // Offset of the logical box from the point where Pango starts drawing; Create subtracts it to
    // find the drawing origin.
    float logicalX = 0;
    float descent = 0;
};

// Lines of a layout placed from the top (y down) with the face's own
// ascent and descent, so neither fallback glyphs nor line content move them.
std::vector<MeasuredLine> MeasureLines(PangoLayout* layout, const Prepared& p,
                                       const TextGenerationSettings& s, int size, int* unknownGlyphs) {
    std::vector<MeasuredLine> out;
    // Pango reports one line even for an empty text. Returning none makes the height zero, and
    // leaves the unknownGlyphs output untouched.
    if (p.text.empty()) return out;
    EmMetrics em = Library().Metrics(PrimaryFamily(s.font), s.fontStyle);
    float spacing = std::max(0.0f, s.lineSpacing);
    int unknown = 0;
    int count = pango_layout_get_line_count(layout);
    float previousBaseline = 0, previousDescent = 0;
    for (int i = 0; i < count; ++i) {
        PangoLayoutLine* pl = pango_layout_get_line_readonly(layout, i);
        PangoRectangle logical;
        pango_layout_line_get_extents(pl, nullptr, &logical);
        MeasuredLine m;
        m.line.startByte = pl->start_index;
        m.line.byteLength = pl->length;
        int lineSize = LineSize(p, size, pl->start_index, pl->length);
        float ascent = em.ascent * static_cast<float>(lineSize);
        m.descent = em.descent * static_cast<float>(lineSize);
        m.line.height = ascent + m.descent;
        m.line.width = static_cast<float>(logical.width) / PANGO_SCALE;
        m.logicalX = static_cast<float>(logical.x) / PANGO_SCALE;
        // Baselines are one descent plus one ascent apart, times the spacing. With ascent 18 and
        // descent 4, the first baseline is at 18 and the second at 18 + 22 = 40, or at 51 with a
        // spacing of 1.5. The first line ignores the spacing, so the text begins at the top.
        m.line.baseline = i == 0 ? ascent : previousBaseline + spacing * (previousDescent + ascent);
        m.line.top = m.line.baseline - ascent;
        previousBaseline = m.line.baseline;
        previousDescent = m.descent;
        // The count covers every measured line, including those that vertical truncation later
        // hides.
        for (GSList* r = pl->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            for (int g = 0; g < run->glyphs->num_glyphs; ++g)
                if (run->glyphs->glyphs[g].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
        }
        out.push_back(m);
    }
    if (unknownGlyphs) *unknownGlyphs = unknown;
    return out;
}

// The last line's bottom edge is the height, as lines are placed downwards from zero. Two lines
// with baselines 18 and 40 and descent 4 give 44.
float FullHeight(const std::vector<MeasuredLine>& lines) {
    return lines.empty() ? 0.0f : lines.back().line.baseline + lines.back().descent;
}

float MaxWidth(const std::vector<MeasuredLine>& lines) {
    float w = 0;
    for (const auto& m : lines) w = std::max(w, m.line.width);
    return w;
}

// Wraps only between words, unlike Create, so a word wider than the box sticks out and fails the
// width test. Breaking inside words would hide that and let sizes pass that split a word. The
// width is tested in overflow mode too.
bool FitsAt(const Prepared& p, const TextGenerationSettings& s, int size) {
    float wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.extents.x : -1.0f;
    PangoLayout* layout = NewPangoLayout(p, s, size, wrap, PANGO_WRAP_WORD);
    auto lines = MeasureLines(layout, p, s, size, nullptr);
    g_object_unref(layout);
    return FullHeight(lines) <= s.extents.y + kFitTolerance && MaxWidth(lines) <= s.extents.x + kFitTolerance;
}


// Lines that the vertical overflow mode shows.
std::size_t ShownLineCount(const std::vector<MeasuredLine>& lines, const TextGenerationSettings& s) {
    if (s.verticalOverflow != VerticalWrapMode::Truncate) return lines.size();
    // The first line stays when its baseline fits: a box a little shorter
    // than the font's full line height would otherwise show nothing.
    std::size_t shown = !lines.empty() && lines[0].line.baseline <= s.extents.y + kFitTolerance ? 1 : 0;
    // Further lines must fit with their descent. Counting stops at the first that does not, so the
    // shown lines are an unbroken run from the top, which Draw and pangoLine rely on when they
    // index the layout.
    while (shown < lines.size() && lines[shown].line.baseline + lines[shown].descent <= s.extents.y + kFitTolerance)
        ++shown;
    return shown;
}

// A shortened text must not end on a space or on what joins it to the words
// left out ("A →…", "Kremlin,…"); closing brackets and quotes stay.
bool DropsBeforeEllipsis(gunichar c) {
    if (g_unichar_isspace(c)) return true;
    // The arrow is a math symbol, and commas and full stops are other punctuation. Closing
    // brackets and curly closing quotes have categories of their own and reach the default.
    switch (g_unichar_type(c)) {
        case G_UNICODE_DASH_PUNCTUATION:
        case G_UNICODE_OTHER_PUNCTUATION:
        case G_UNICODE_OPEN_PUNCTUATION:
        case G_UNICODE_INITIAL_PUNCTUATION:
        case G_UNICODE_CONNECT_PUNCTUATION:
        case G_UNICODE_MATH_SYMBOL:
            return true;
        default:
            return false;
    }
}

// Steps back one whole character at a time, so `end` must lie on a character boundary. For
// "Kremlin, " it goes from 9 past the space and the comma to 7. A text made up only of dropped
// characters gives 0.
std::size_t TrimmedEnd(const std::string& text, std::size_t end) {
    while (end > 0) {
        const char* start = text.c_str();
        const char* prev = g_utf8_find_prev_char(start, start + end);
        if (!prev || !DropsBeforeEllipsis(g_utf8_get_char(prev))) break;
        end = static_cast<std::size_t>(prev - start);
    }
    return end;
}

// The first `length` bytes of a prepared text and an ellipsis; a style that
// reaches the cut goes on over the ellipsis.
Prepared CutWithEllipsis(const Prepared& p, std::size_t length) {
    static const std::string ellipsis = "\u2026";
    Prepared out;
    out.text = p.text.substr(0, length) + ellipsis;
    for (RichText::Span span : p.spans) {
        // With a cut at 7 the text becomes 10 bytes long, since the ellipsis takes three in UTF-8.
        // A span from 3 to 12 then ends at 10, and one that starts at 7 is dropped.
        if (span.start >= length) continue;
        if (span.end >= length) span.end = out.text.size();
        out.spans.push_back(span);
    }
    return out;
}

struct Shortened {
    Prepared prepared;
    // A plain pointer that carries one reference: whoever receives it must keep it or unref it.
    PangoLayout* layout = nullptr;
};

// The longest beginning of the text, up to `end`, that ends with a whole word
// and an ellipsis within `maxLines` lines; cut inside a word only when even
// its first word does not fit.
std::optional<Shortened> Ellipsize(const Prepared& p, const TextGenerationSettings& s, float wrap,
                                   std::size_t end, std::size_t maxLines) {
    // Tries one cut by laying the shortened text out in full. On success the layout's reference
    // passes to the caller, and on failure it is released here.
    auto fits = [&](std::size_t length) -> std::optional<Shortened> {
        length = TrimmedEnd(p.text, length);
        if (length == 0) return std::nullopt;
        Shortened candidate{CutWithEllipsis(p, length)};
        candidate.layout = NewPangoLayout(candidate.prepared, s, s.fontSize, wrap, PANGO_WRAP_WORD_CHAR);
        auto lines = MeasureLines(candidate.layout, candidate.prepared, s, s.fontSize, nullptr);
        // The ellipsis can push a word onto another line, and a large span carried over it can
        // make a line taller, so both the line count and the height are checked again.
        if (lines.size() <= maxLines && ShownLineCount(lines, s) == lines.size()) return candidate;
        g_object_unref(candidate.layout);
        return std::nullopt;
    };
    const char* text = p.text.c_str();
    // Both lists hold byte offsets in ascending order. For "Red fox ran" with `end` at 7, the word
    // ends are 3 and 7 and the character ends run from 1 to 7.
    std::vector<std::size_t> wordEnds, charEnds;
    for (const char* c = text; static_cast<std::size_t>(c - text) < end; c = g_utf8_next_char(c)) {
        const char* next = g_utf8_next_char(c);
        const std::size_t at = static_cast<std::size_t>(next - text);
        charEnds.push_back(at);
        // A word ends at a character that is not a space and is followed by a space or by the end
        // of the text. Punctuation counts as part of the word here and is trimmed later.
        const bool wordEndsHere = !g_unichar_isspace(g_utf8_get_char(c)) &&
                                  (at >= p.text.size() || g_unichar_isspace(g_utf8_get_char(next)));
        if (wordEndsHere && at <= end) wordEnds.push_back(at);
    }
    // Going backwards makes the first hit the longest, and all word ends are tried before any cut
    // inside a word. Each attempt builds a new layout, so the cost grows with the number of cuts
    // tried.
    for (const auto* ends : {&wordEnds, &charEnds})
        for (auto it = ends->rbegin(); it != ends->rend(); ++it)
            if (auto shortened = fits(*it)) return shortened;
    return std::nullopt;
}
}  // namespace

Font Font::Load(std::string_view resourcePath) {
    if (!IsSafeResourcePath(resourcePath)) return {};
    std::vector<fs::path> files;
    std::error_code ec;
    fs::path folder = Resources::Root() / fs::path(std::string(resourcePath));
    // The error-code overload returns false for a missing path instead of throwing, and the
    // single-file branch then gets its turn.
    if (fs::is_directory(folder, ec)) {
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && IsFontFile(entry.path())) files.push_back(entry.path());
        // Directory order is unspecified. Since the first file that loads names the family,
        // sorting keeps that choice stable.
        std::sort(files.begin(), files.end());
    } else if (auto file = Resources::Find(resourcePath); file && IsFontFile(*file)) {
        files.push_back(*file);
    }
    std::string family;
    // Every file is added, even once the family is known, so the other weights and styles can be
    // found by Pango.
    for (const auto& f : files) {
        std::string added = Library().AddFile(f);
        if (family.empty()) family = added;
    }
    if (family.empty()) return {};
    return Font(family, std::string(resourcePath));
}

Font Font::BuiltinDefault() {
    if (!Library().builtinAvailable()) return {};
    return Font(kBuiltinFamily, "");
}

TextLayout::~TextLayout() {
    if (_layout) g_object_unref(_layout);
}

std::shared_ptr<const TextLayout> TextLayout::Create(std::string_view text,
                                                     const TextGenerationSettings& settings) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<TextLayout> t(new TextLayout());
    t->_settings = settings;
    t->_settings.fontSize = std::max(1, settings.fontSize);
    // Refers to the stored copy, whose font size is already at least 1, and not to the caller's
    // settings.
    const auto& s = t->_settings;
    Prepared p = Prepare(text, s.richText);
    // A negative width is raised to zero because NewPangoLayout reads a negative value as no
    // wrapping.
    float wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(0.0f, s.extents.x) : -1.0f;
    t->_layout = NewPangoLayout(p, s, s.fontSize, wrap, PANGO_WRAP_WORD_CHAR);
    auto lines = MeasureLines(t->_layout, p, s, s.fontSize, &t->_unknownGlyphs);
    std::size_t shown = ShownLineCount(lines, s);

    // An ellipsis needs at least one visible line to stand on. When Ellipsize finds no cut that
    // fits, the plain truncated lines remain.
    if (s.ellipsis && shown > 0 && shown < lines.size()) {
        const int end = lines[shown - 1].line.startByte + lines[shown - 1].line.byteLength;
        if (auto shortened = Ellipsize(p, s, wrap, static_cast<std::size_t>(end), shown)) {
            g_object_unref(t->_layout);
            p = std::move(shortened->prepared);
            t->_layout = shortened->layout;
            // Line positions, byte ranges and the unknown glyph count must describe the shortened
            // text, so everything is measured afresh. Ellipsize accepted it only with every line
            // showing, hence all are shown.
            lines = MeasureLines(t->_layout, p, s, s.fontSize, &t->_unknownGlyphs);
            shown = lines.size();
            t->_ellipsized = true;
        }
    }
    // Taken before the resize below drops the hidden lines, so both values cover the whole layout
    // in use, which is the shortened one after an ellipsis.
    t->_totalLines = static_cast<int>(lines.size());
    t->_fullHeight = FullHeight(lines);
    lines.resize(shown);
    t->_height = FullHeight(lines);
    t->_width = MaxWidth(lines);

    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, which gives
    // column 2 and row 1.
    int column = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(s.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // The offset turns negative when the text is taller than the box: height 44 in a box of 30,
    // centred, starts at -7 and overflows equally at both ends.
    float dy = row == 0 ? 0.0f : row == 1 ? (s.extents.y - t->_height) / 2 : s.extents.y - t->_height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine line = lines[i].line;
        line.x = column == 0 ? 0.0f : column == 1 ? (s.extents.x - line.width) / 2 : s.extents.x - line.width;
        line.top += dy;
        line.baseline += dy;
        t->_lines.push_back(line);
        // Kept in step with _lines, one entry for each shown line, since Draw reads both with the
        // same index.
        t->_lineOrigins.push_back(line.x - lines[i].logicalX);
    }
    t->_displayText = std::move(p.text);
    return t;
}

int TextLayout::BestFitSize(std::string_view text, const TextGenerationSettings& settings, int minSize,
                            int maxSize) {
    // The minimum is settled first, so a maximum below it is raised to it and the range is never
    // empty.
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    Prepared p = Prepare(text, settings.richText);
    // This test and the one on the minimum establish what the loop needs: lo fits and hi does not.
    // The font size in the settings plays no part.
    if (FitsAt(p, settings, maxSize)) return maxSize;
    // Largest fitting size by bisection: lo always fits (or is the minimum), hi never does.
    int lo = minSize, hi = maxSize;
    if (!FitsAt(p, settings, lo)) return minSize;
    // Halving assumes that a text which fits at one size also fits at smaller ones. From 10 to 40
    // with 27 the largest that fits, it tries 25, 32, 28, 26 and 27, then stops with lo at 27 and
    // hi at 28.
    while (hi - lo > 1) {
        int mid = lo + (hi - lo) / 2;
        if (FitsAt(p, settings, mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

bool TextLayout::Fits(std::string_view text, const TextGenerationSettings& settings) {
    return FitsAt(Prepare(text, settings.richText), settings, std::max(1, settings.fontSize));
}

float TextLayout::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
    Prepared p = Prepare(text, settings.richText);
    int size = std::max(1, settings.fontSize);
    // Without wrapping, lines end only at line breaks in the text, so the result is the widest of
    // those, whatever the overflow mode.
    PangoLayout* layout = NewPangoLayout(p, settings, size, -1.0f, PANGO_WRAP_WORD_CHAR);
    float w = MaxWidth(MeasureLines(layout, p, settings, size, nullptr));
    g_object_unref(layout);
    return w;
}

float TextLayout::PreferredHeight(std::string_view text, const TextGenerationSettings& settings,
                                  float width) {
    Prepared p = Prepare(text, settings.richText);
    int size = std::max(1, settings.fontSize);
    // The width argument takes the place of the one in the settings, and has no effect in overflow
    // mode.
    float wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(0.0f, width) : -1.0f;
    PangoLayout* layout = NewPangoLayout(p, settings, size, wrap, PANGO_WRAP_WORD_CHAR);
    float h = FullHeight(MeasureLines(layout, p, settings, size, nullptr));
    g_object_unref(layout);
    return h;
}

// Works from the metrics alone, without a layout. With a line of 22, spacing 1 and height 66, it
// is 1 + floor(44.01 / 22) = 3. The whole first line must fit here, whereas ShownLineCount asks
// only for its baseline.
int TextLayout::LinesThatFit(const TextGenerationSettings& settings) {
    const int size = std::max(1, settings.fontSize);
    const EmMetrics em = Library().Metrics(PrimaryFamily(settings.font), settings.fontStyle);
    const float line = (em.ascent + em.descent) * static_cast<float>(size);
    const float pitch = std::max(0.0f, settings.lineSpacing) * line;
    if (line > settings.extents.y + kFitTolerance) return 0;
    // With zero spacing all lines lie on top of each other, so there is no limit, and the division
    // below must be avoided.
    if (pitch <= 0) return std::numeric_limits<int>::max();
    return 1 + static_cast<int>(std::floor((settings.extents.y + kFitTolerance - line) / pitch));
}

PangoLayoutLine* TextLayout::pangoLine(std::size_t index) const {
    // The bound is the number of shown lines, because the layout itself may still hold truncated
    // ones. The returned line belongs to the layout.
    if (index >= _lines.size()) return nullptr;
    return pango_layout_get_line_readonly(_layout, static_cast<int>(index));
}

void TextLayout::Draw(cairo_t* cr) const {
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // Pango draws a line from its baseline, so the origin uses the baseline and not the top.
        // Going line by line leaves out the truncated lines and keeps the spacing computed in
        // MeasureLines.
        cairo_move_to(cr, _lineOrigins[i], _lines[i].baseline);
        pango_cairo_show_layout_line(cr, pangoLine(i));
    }
}

}  // namespace Engine::UI
