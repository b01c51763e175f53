#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color.h"

namespace Engine::UI {

// The rich-text markup a Text understands, and nothing more: <b>, <i>,
// <color=#RRGGBB> or <color=#RRGGBBAA>, and <size=N> (N from 1 to kMaxSize),
// each closed by its own </b>, </i>, </color>, </size>, properly nested.
// A tag that is malformed, unknown, unclosed, or closes something other than
// the innermost open tag stays in the text as typed. The result is plain text
// plus styled byte ranges; no markup language is ever handed to the text
// engine, so no input can reach its parser.
class RichText {
public:
    static constexpr int kMaxSize = 512;

    struct Span {
        enum class Kind { Bold, Italic, Color, Size };
        Kind kind = Kind::Bold;
        std::size_t start = 0;  // byte range in the plain text
        std::size_t end = 0;
        Color32 color;          // Color
        bool hasAlpha = false;  // Color given as #RRGGBBAA
        int size = 0;           // Size
    };

    struct Parsed {
        std::string text;
        std::vector<Span> spans;  // in the order their opening tags appear
    };

    static Parsed Parse(std::string_view markup);
};

}  // namespace Engine::UI
