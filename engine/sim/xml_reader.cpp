/*
 * Turns XML text into a tree of XmlElement by recursive descent, moving forward through the text.
 * TryParse runs Document, which skips what comes before the root and hands the root to Element;
 * Element reads a start tag and goes on to Content, which calls Element again for each child. They
 * share one position and one line count, which Advance keeps in step. A step that fails records a
 * message and returns false, and its callers pass the false up to TryParse, which then empties the
 * root.
 */
#include "engine/sim/xml_reader.h"

#include <cstdint>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

namespace Engine::Sim {
namespace {

// Holds a view of the text, not a copy, so the text must outlive the parser. The position is not
// rewound, so one parser serves one call of Document.
class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    bool Document(XmlElement& root, std::string& error) {
        // A UTF-8 byte order mark contains no newline, so the position can be set directly without
        // upsetting the line count. Left in place, it would be rejected as text before the root.
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
        // Misc also succeeds at the end of the text, so an empty document fails in Expect.
        if (!Misc(true) || !Expect('<', "a root element")) return Fail(error);
        if (!Element(root, 1)) return Fail(error);
        if (!Misc(false)) return Fail(error);
        // Misc(false) stops with success at a '<' too, so a second root, as in "<a/><b/>", is
        // caught here.
        if (_pos < _text.size()) {
            Error("content after the root element");
            return Fail(error);
        }
        return true;
    }

private:
    bool Fail(std::string& error) {
        error = _error.empty() ? fmt::format("line {}: malformed XML", _line) : _error;
        return false;
    }

    bool Error(std::string_view message) {
        // The first message wins, so a later, less exact one cannot replace it. The return value
        // is false so that callers can write "return Error(...)". The line is that of the current
        // position.
        if (_error.empty()) _error = fmt::format("line {}: {}", _line, message);
        return false;
    }

    bool AtEnd() const { return _pos >= _text.size(); }
    char Peek(std::size_t ahead = 0) const { return _pos + ahead < _text.size() ? _text[_pos + ahead] : '\0'; }
    // substr throws when the start lies beyond the end; Advance stops at the end of the text,
    // which keeps this call valid.
    bool StartsWith(std::string_view s) const { return _text.substr(_pos, s.size()) == s; }

    // Moves one character at a time so that each '\n' passed is counted; a "\r\n" pair counts as
    // one line.
    void Advance(std::size_t n = 1) {
        for (std::size_t i = 0; i < n && _pos < _text.size(); ++i, ++_pos)
            if (_text[_pos] == '\n') ++_line;
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool IsNameStart(char c) {
        // Bytes from 0x80 up are accepted undecoded, which lets UTF-8 names through whole. The
        // cast matters where char is signed, since such bytes would be negative there.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek())) Advance();
    }

    bool Expect(char c, std::string_view what) {
        // Peek gives '\0' at the end, and the text may itself hold a '\0', so the end is tested
        // separately.
        if (Peek() != c || AtEnd()) return Error(fmt::format("expected {}", what));
        Advance();
        return true;
    }

    // Skips past the terminator; fails when the text ends first.
    bool SkipPast(std::string_view terminator, std::string_view what) {
        const std::size_t end = _text.find(terminator, _pos);
        // The position has not moved yet, so the message names the line where the construct
        // begins, not the last line of the text.
        if (end == std::string_view::npos) return Error(fmt::format("unterminated {}", what));
        Advance(end + terminator.size() - _pos);
        return true;
    }

    // Space, comments and processing instructions (and, before the root, the
    // declaration and a document type declaration). Leaves the position at
    // the '<' of an element, or at the end.
    bool Misc(bool beforeRoot) {
        for (;;) {
            SkipSpace();
            if (AtEnd()) return true;
            // Comments and processing instructions also begin with '<', so they must be tested
            // before the plain '<' that ends the loop. After the root, a "<!DOCTYPE" reaches that
            // plain test and Document reports it as extra content.
            if (StartsWith("<!--")) {
                if (!SkipPast("-->", "comment")) return false;
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>", "processing instruction")) return false;
            } else if (beforeRoot && StartsWith("<!DOCTYPE")) {
                if (!SkipDoctype()) return false;
            } else if (Peek() == '<') {
                return true;
            } else {
                return Error(beforeRoot ? "text before the root element" : "content after the root element");
            }
        }
    }

    // A '>' ends the declaration only outside square brackets. In "<!DOCTYPE a [<!ENTITY b 'c'>]>"
    // the first '>' is met with brackets at 1 and passed over; the ']' brings it back to 0 and the
    // last '>' ends the skip.
    bool SkipDoctype() {
        int brackets = 0;
        while (!AtEnd()) {
            const char c = Peek();
            Advance();
            if (c == '[') ++brackets;
            if (c == ']') --brackets;
            if (c == '>' && brackets <= 0) return true;
        }
        return Error("unterminated document type declaration");
    }

    // Names are copied verbatim from the text, so a view of the text is as good as the copy.
    bool Name(std::string_view& name) {
        if (AtEnd() || !IsNameStart(Peek())) return Error("expected a name");
        const std::size_t start = _pos;
        while (!AtEnd() && IsNameChar(Peek())) Advance();
        name = _text.substr(start, _pos - start);
        return true;
    }

    bool Name(std::string& name) {
        std::string_view view;
        if (!Name(view)) return false;
        name = std::string(view);
        return true;
    }

    // Writes the code point in one to four bytes, six bits in each byte after the first. 0xE9
    // takes two: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Reference has already refused
    // surrogates and values above 0x10FFFF.
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // At '&': decodes one reference into out.
    bool Reference(std::string& out) {
        const std::size_t semicolon = _text.find(';', _pos);
        // At most 11 characters may stand between '&' and ';'. The longest code point, "#x10FFFF",
        // needs 8, which leaves room for a few leading zeros, while a stray '&' does not pair with
        // a distant ';'.
        if (semicolon == std::string_view::npos || semicolon - _pos > 12) return Error("unterminated entity reference");
        const std::string_view body = _text.substr(_pos + 1, semicolon - _pos - 1);
        if (body == "amp") {
            out += '&';
        } else if (body == "lt") {
            out += '<';
        } else if (body == "gt") {
            out += '>';
        } else if (body == "quot") {
            out += '"';
        } else if (body == "apos") {
            out += '\'';
        } else if (body.size() > 1 && body[0] == '#') {
            // Only a lowercase 'x' marks hexadecimal. For "#x41" the digits give 4, then 4 * 16 +
            // 1 = 65, which is 'A'.
            const bool hex = body[1] == 'x';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            // Reached by "&#x;"; a bare "&#;" fails the size test above and is reported as an
            // unknown entity.
            if (digits.empty()) return Error("empty character reference");
            std::uint32_t cp = 0;
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) return Error(fmt::format("bad character reference '&{};'", body));
                cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
                // Tested after each digit, not once at the end: cp is at most 0x10FFFF before the
                // next multiplication, so a long run of digits cannot wrap round 32 bits to a
                // valid value.
                if (cp > 0x10FFFF) return Error(fmt::format("bad character reference '&{};'", body));
            }
            // Zero and the surrogate range are not characters in XML.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return Error(fmt::format("bad character reference '&{};'", body));
            AppendUtf8(out, cp);
        } else {
            // Entities declared in the document type declaration end here too, because SkipDoctype
            // discards their definitions.
            return Error(fmt::format("unknown entity '&{};'", body));
        }
        Advance(semicolon + 1 - _pos);
        return true;
    }

    bool AttributeValue(std::string& value) {
        const char quote = Peek();
        if (quote != '"' && quote != '\'') return Error("expected a quoted attribute value");
        Advance();
        for (;;) {
            if (AtEnd()) return Error("unterminated attribute value");
            const char c = Peek();
            if (c == quote) {
                Advance();
                return true;
            }
            if (c == '<') return Error("'<' in an attribute value");
            if (c == '&') {
                // The decoded character goes straight into the value, so "&quot;" does not end a
                // double-quoted value and "&#10;" stays a newline, whereas a newline typed
                // literally becomes a space below.
                if (!Reference(value)) return false;
                continue;
            }
            value += IsSpace(c) ? ' ' : c;
            Advance();
        }
    }

    // After the '<' of a start tag.
    bool Element(XmlElement& element, int depth) {
        // The root has depth 1, so 256 levels pass and the next fails. This bounds the recursion
        // between Element and Content, and with it the stack used on hostile or broken nesting.
        if (depth > XmlReader::MaxDepth) return Error("elements nested too deeply");
        element.line = _line;
        if (!Name(element.name)) return false;
        // A hash set of the names keeps the duplicate check linear in the
        // number of attributes; a typical element has too few to be worth
        // one, so it starts only past a handful.
        std::unordered_set<std::string> seen;
        for (;;) {
            // Must be read before SkipSpace consumes the evidence. It makes '<a b="1"c="2">' fail,
            // while '<a b="1"/>' passes because the tag's end is tested first.
            const bool spaced = !AtEnd() && IsSpace(Peek());
            SkipSpace();
            if (AtEnd()) return Error(fmt::format("unterminated start tag <{}>", element.name));
            if (StartsWith("/>")) {
                Advance(2);
                // An empty element has no closing tag, so Content is not entered.
                return true;
            }
            if (Peek() == '>') {
                Advance();
                break;
            }
            if (!spaced) return Error(fmt::format("expected space or '>' in <{}>", element.name));
            std::string_view key;
            if (!Name(key)) return false;
            SkipSpace();
            if (!Expect('=', fmt::format("'=' after attribute {}", key))) return false;
            SkipSpace();
            std::string value;
            if (!AttributeValue(value)) return false;
            // The check comes before the attribute is stored; afterwards the key would match
            // itself.
            if (IsRepeated(element, seen, key)) return Error(fmt::format("attribute {} given twice", key));
            element.attributes.emplace_back(std::string(key), std::move(value));
        }
        return Content(element, depth);
    }

    // Whether `key` is already among the element's attributes; records it.
    static bool IsRepeated(const XmlElement& element, std::unordered_set<std::string>& seen,
                           std::string_view key) {
        constexpr std::size_t FewAttributes = 8;
        // An empty set means the names are still few enough to scan. The ninth attribute finds
        // eight stored, so those eight are loaded into the set; from then on it is not empty and
        // each call just adds its own key.
        if (seen.empty()) {
            if (element.attributes.size() < FewAttributes) return element.Attribute(key) != nullptr;
            for (const auto& attribute : element.attributes) seen.insert(attribute.first);
        }
        // The second member is false when the name was already in the set.
        return !seen.emplace(key).second;
    }

    // Starts after the '>' of the start tag and returns once the matching closing tag is consumed.
    // Text around children is joined without a mark of where they stood: "<a>x<b/>y</a>" gives the
    // text "xy" and one child.
    bool Content(XmlElement& element, int depth) {
        for (;;) {
            if (AtEnd()) return Error(fmt::format("element <{}> is not closed", element.name));
            const char c = Peek();
            if (c == '&') {
                if (!Reference(element.text)) return false;
            } else if (c != '<') {
                element.text += c;
                Advance();
            } else if (StartsWith("</")) {
                Advance(2);
                std::string_view closing;
                if (!Name(closing)) return false;
                // The full names are compared, prefix included.
                if (closing != element.name)
                    return Error(fmt::format("closing tag </{}> does not match <{}>", closing, element.name));
                SkipSpace();
                return Expect('>', fmt::format("'>' after </{}", closing));
            } else if (StartsWith("<!--")) {
                if (!SkipPast("-->", "comment")) return false;
            } else if (StartsWith("<![CDATA[")) {
                Advance(9);
                const std::size_t end = _text.find("]]>", _pos);
                if (end == std::string_view::npos) return Error("unterminated CDATA section");
                // Copied without decoding, so "&amp;" in a CDATA section stays five characters.
                element.text += _text.substr(_pos, end - _pos);
                Advance(end + 3 - _pos);
            } else if (StartsWith("<?")) {
                if (!SkipPast("?>", "processing instruction")) return false;
            } else if (StartsWith("<!")) {
                // Comments and CDATA sections also begin with "<!", so this test has to follow
                // theirs.
                return Error("unexpected declaration inside an element");
            } else {
                Advance();
                element.children.emplace_back();
                // The reference to the new child stays valid during the recursion, because the
                // nested call adds to the child's own lists and not to this one.
                if (!Element(element.children.back(), depth + 1)) return false;
            }
        }
    }

    std::string_view _text;
    // Stays within 0 and the text's size; _line is the 1-based line at this position.
    std::size_t _pos = 0;
    int _line = 1;
    std::string _error;
};

}  // namespace

bool XmlReader::TryParse(std::string_view text, XmlElement& root, std::string& error) {
    // Parsing appends to the lists and text, so anything left from an earlier use would be mixed
    // in.
    root = XmlElement{};
    Parser parser(text);
    if (parser.Document(root, error)) return true;
    // A failure can leave a half-built tree; the caller gets an empty element instead.
    root = XmlElement{};
    return false;
}

}  // namespace Engine::Sim
