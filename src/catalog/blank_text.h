#pragma once
#include <string_view>

namespace Pexor::Data {

// Blank, the one rule of the whole system: none, empty or white space only.
// Texts are UTF-8; white space is every character with the Unicode
// White_Space property (U+0009-000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000-200A, U+2028, U+2029, U+202F, U+205F, U+3000), so a no-break or a
// figure space counts as well. A byte sequence that is not valid UTF-8 is not
// white space. Ids and keys are otherwise compared ordinally.

bool IsWhiteSpace(char32_t c);
bool IsBlankText(std::string_view text);

// The text without the white space (as above) at its two ends.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace Pexor::Data
