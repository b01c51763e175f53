// The system's one blank rule: none, empty or Unicode white space only, in
// UTF-8; and the trim that goes with it.

#include <gtest/gtest.h>

#include <string>

#include "src/catalog/blank_text.h"

namespace {

using Pexor::Data::IsBlankText;
using Pexor::Data::TrimWhiteSpace;

TEST(BlankText, WhiteSpaceIsUnicodesWhiteSpace) {
    struct Case {
        std::string text;
        bool blank;
        const char* what;
    };
    const Case cases[] = {
        {"", true, "empty"},
        {" \t\n\v\f\r", true, "ASCII white space"},
        {"\u0085\u00a0\u1680", true, "next line, no-break space, ogham space mark"},
        {"\u2000\u2007\u200a", true, "the spaces from en quad to hair space"},
        {"\u2028\u2029\u202f\u205f\u3000", true, "separators and the other spaces"},
        {" a ", false, "a letter among spaces"},
        {"\u200b", false, "a zero-width space is no white space"},
        {"\ufeff", false, "nor a byte-order mark"},
        {"\x1c\x1f", false, "nor the ASCII separators"},
        {"\xa0", false, "a lone continuation byte is not U+00A0"},
        {"\xc0\xa0", false, "an overlong space is no space"},
        {" \xe2\x80", false, "a cut-off character"},
        {std::string("\0", 1), false, "a NUL character"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBlankText(c.text), c.blank) << c.what;
}

TEST(BlankText, TrimDropsWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {" \u00a0 ", ""},
        {"\u3000key\u2007\n", "key"},
        {"a\u00a0b", "a\u00a0b"},          // white space inside stays
        {" Казань ", "Казань"},             // characters of two bytes are kept whole
        {"\u2002\xe2\x80", "\xe2\x80"},   // a cut-off character is not white space
        {"x\u200b", "x\u200b"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimWhiteSpace(c.text), c.trimmed) << c.text;
}

}  // namespace
