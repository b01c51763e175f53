/*
 * Rewrites text in one pass over its bytes, replacing control characters with printable escapes
 * and copying the rest.
 */
#include "engine/core/control_characters.h"

#include <fmt/format.h>

namespace Engine {

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Two upper-case hex digits, so byte 7 becomes \x07 and DEL becomes \x7F.
            out += fmt::format("\\x{:02X}", byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F are encoded as C2 80 to C2 9F.
            out += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[i + 1]));
            // Both bytes went into one escape. A pair such as C2 A9 is outside the range and is
            // copied byte by byte.
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace Engine
