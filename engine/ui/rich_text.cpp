/*
 * Turns markup into plain text and styled byte ranges in three passes over one token list. The
 * first cuts the source into text runs and recognised tags, the second pairs closing tags with
 * opening ones, and the third copies out everything except paired tags while recording where spans
 * begin and end. Pairing must finish before any text is copied, because an opening tag may be
 * dropped only once its closing tag is known to exist.
 */
#include "engine/ui/rich_text.h"

#include <optional>

namespace Engine::UI {
namespace {

// One text run or one tag. Tags keep their source range too, so that an unpaired one can be copied
// out as typed.
struct Token {
    bool isTag = false;
    bool closing = false;
    bool paired = false;
    RichText::Span::Kind kind = RichText::Span::Kind::Bold;
    Color32 color;
    bool hasAlpha = false;
    int size = 0;
    std::size_t begin = 0;  // source range
    std::size_t end = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view v, Token& t) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // Each step reads two digits after the '#'. Seven characters give i = 0, 2 and 4 and leave
    // alpha at 255; nine also give i = 6, which reads characters 7 and 8 into alpha.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        int hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    t.color = Color32(bytes[0], bytes[1], bytes[2], bytes[3]);
    t.hasAlpha = v.size() == 9;
    return true;
}

bool ParseSize(std::string_view v, Token& t) {
    // Four digits at most keep n within 9999, so it can't overflow before the range check. Leading
    // zeros are accepted: "0012" gives 12.
    if (v.empty() || v.size() > 4) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > RichText::kMaxSize) return false;
    t.size = n;
    return true;
}

// A tag starting at s[i] == '<', or nothing when it is not one of ours.
std::optional<Token> ParseTag(std::string_view s, std::size_t i) {
    // The first '>' ends the tag even when another '<' lies between. Such a body is refused, and
    // Parse tries again at the inner '<'.
    std::size_t close = s.find('>', i);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view body = s.substr(i + 1, close - i - 1);
    Token t;
    t.isTag = true;
    t.begin = i;
    t.end = close + 1;
    using Kind = RichText::Span::Kind;
    if (!body.empty() && body[0] == '/') {
        t.closing = true;
        body.remove_prefix(1);
        if (body == "b")
            t.kind = Kind::Bold;
        else if (body == "i")
            t.kind = Kind::Italic;
        else if (body == "color")
            t.kind = Kind::Color;
        else if (body == "size")
            t.kind = Kind::Size;
        else
            return std::nullopt;
        return t;
    }
    if (body == "b") {
        t.kind = Kind::Bold;
        return t;
    }
    if (body == "i") {
        t.kind = Kind::Italic;
        return t;
    }
    if (body.starts_with("color=")) {
        t.kind = Kind::Color;
        if (ParseColor(body.substr(6), t)) return t;
        return std::nullopt;
    }
    if (body.starts_with("size=")) {
        t.kind = Kind::Size;
        if (ParseSize(body.substr(5), t)) return t;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

RichText::Parsed RichText::Parse(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t textStart = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') continue;
        auto tag = ParseTag(s, i);
        if (!tag) continue;
        // textStart moves only past recognised tags, so a refused one stays inside the surrounding
        // text run.
        if (i > textStart) tokens.push_back(Token{.begin = textStart, .end = i});
        tokens.push_back(*tag);
        // One short of the tag's end, because the loop's ++i follows.
        i = tag->end - 1;
        textStart = tag->end;
    }
    if (textStart < s.size()) tokens.push_back(Token{.begin = textStart, .end = s.size()});

    // Pair each closing tag with the innermost open one of its kind.
    std::vector<std::size_t> open;
    std::vector<std::size_t> partner(tokens.size(), 0);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (!t.isTag) continue;
        // A closing tag that doesn't match leaves the stack as it is. For bold open, italic open,
        // bold close, italic close, the italic tags pair and both bold tags come out as text.
        if (!t.closing) {
            open.push_back(k);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            t.paired = tokens[open.back()].paired = true;
            partner[open.back()] = k;
            open.pop_back();
        }
    }

    Parsed out;
    out.text.reserve(s.size());
    std::vector<std::size_t> spanOf(tokens.size(), 0);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (!t.isTag || !t.paired) {
            out.text.append(s.substr(t.begin, t.end - t.begin));
            continue;
        }
        if (!t.closing) {
            Span span;
            span.kind = t.kind;
            span.start = out.text.size();
            span.color = t.color;
            span.hasAlpha = t.hasAlpha;
            span.size = t.size;
            // Filed under the closing tag's index, so that the closing tag finds its span when the
            // loop reaches it.
            spanOf[partner[k]] = out.spans.size();
            out.spans.push_back(span);
        } else {
            out.spans[spanOf[k]].end = out.text.size();
        }
    }
    // A pair with no text between its tags has equal start and end, and styles nothing.
    std::erase_if(out.spans, [](const Span& span) { return span.end <= span.start; });
    return out;
}

}  // namespace Engine::UI
