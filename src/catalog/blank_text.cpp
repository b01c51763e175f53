#include "src/catalog/blank_text.h"

#include <cstddef>

namespace Pexor::Data {
namespace {

// The length of the white-space character that starts at text[i], or 0 when
// none does (another character, or bytes that are not UTF-8). Every white
// space character is at most three bytes long.
std::size_t WhiteSpaceLengthAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return IsWhiteSpace(lead) ? 1 : 0;
    const std::size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // An overlong form of an ASCII space is not a space.
    const char32_t least = length == 2 ? 0x80 : 0x800;
    return c >= least && IsWhiteSpace(c) ? length : 0;
}

std::size_t EndOfWhiteSpaceRun(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const std::size_t n = WhiteSpaceLengthAt(text, i);
        if (n == 0) break;
        i += n;
    }
    return i;
}

}  // namespace

bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsBlankText(std::string_view text) { return EndOfWhiteSpaceRun(text, 0) == text.size(); }

std::string_view TrimWhiteSpace(std::string_view text) {
    const std::size_t begin = EndOfWhiteSpaceRun(text, 0);
    // The end is where the last byte that starts no white space lies, so a
    // character that is not white space is kept whole.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const std::size_t n = WhiteSpaceLengthAt(text, i);
        i += n > 0 ? n : 1;
        if (n == 0) end = i;
    }
    return text.substr(begin, end - begin);
}

}  // namespace Pexor::Data
