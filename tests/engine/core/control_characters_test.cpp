/*
 * Runs a table of texts through Engine::EscapeControlCharacters and compares each result, with one
 * row per kind of input.
 */
#include "engine/core/control_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ControlCharacters, AreEscapedSoOutsideTextStaysOnOneLine) {
    struct Case {
        std::string text, escaped;
    };
    const std::vector<Case> cases = {
        {"17/1/1", "17/1/1"},
        {"17/1/1\n[Pexor API] Map tile ready", "17/1/1\\n[Pexor API] Map tile ready"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"next\xc2\x85line \xc2\x9f", "next\\u0085line \\u009F"},  // C1 controls
        {"Казань \xc2\xa0\xc2\xbb", "Казань \xc2\xa0\xc2\xbb"},    // other letters and signs stay
        {"bad \xff\xc2", "bad \xff\xc2"},                          // bytes that are not UTF-8 stay
        {"back\\slash", "back\\slash"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::EscapeControlCharacters(c.text), c.escaped) << c.text;
}

}  // namespace
