/*
 * Checks which tags RichText::Parse accepts and what it makes of them. Parsing gives the text with
 * the accepted tags taken out, and a list of spans holding a kind, a value and a range in that
 * cleaned text. Whatever isn't accepted stays in the text letter by letter and gives no span. The
 * first test compares text and ranges over a table of inputs, the second the values inside the
 * spans.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::UI::Color32;
using Engine::UI::RichText;
using Kind = RichText::Span::Kind;

namespace {

struct Case {
    std::string markup;
    std::string text;                 // what is shown
    std::vector<std::string> styled;  // the text of each span, in order
};

TEST(RichTextTest, OnlyTheSafeSubsetIsMarkupEverythingElseIsShownAsTyped) {
    // Spans come in the order of their opening tags, so an outer one precedes the one inside it.
    // In the badly nested row, </b> arrives while <i> is the innermost open tag and becomes plain
    // text, <i> then closes at </i>, and <b> is left unclosed.
    const std::vector<Case> cases = {
        {"plain", "plain", {}},
        {"<b>bold</b> and <i>it</i>", "bold and it", {"bold", "it"}},
        {"<color=#2F9D8C>teal</color>", "teal", {"teal"}},
        {"<color=#ff000080>red</color>", "red", {"red"}},
        {"<size=30>big</size>", "big", {"big"}},
        {"<b>a<i>b</i>c</b>", "abc", {"abc", "b"}},
        // Not ours, malformed, unclosed or badly nested: literal.
        {"<u>x</u>", "<u>x</u>", {}},
        {"<B>x</B>", "<B>x</B>", {}},
        {"<b>open", "<b>open", {}},
        {"close</b>", "close</b>", {}},
        {"<b>x<i>y</b>z</i>", "<b>xy</b>z", {"y</b>z"}},
        {"<color=red>x</color>", "<color=red>x</color>", {}},
        {"<color=#12345>x</color>", "<color=#12345>x</color>", {}},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", {}},
        {"<size=0>x</size>", "<size=0>x</size>", {}},
        {"<size=100000>x</size>", "<size=100000>x</size>", {}},
        {"<size=-3>x</size>", "<size=-3>x</size>", {}},
        {"<b >x</b>", "<b >x</b>", {}},
        // Markup of other languages stays text: nothing is ever interpreted by the text engine.
        {"<span foreground='red'>x</span>", "<span foreground='red'>x</span>", {}},
        {"a &amp; b &lt;c&gt; & <", "a &amp; b &lt;c&gt; & <", {}},
        {"<<b>x</b>>", "<x>", {"x"}},
        {"<b></b>", "", {}},  // empty ranges are dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        auto parsed = RichText::Parse(c.markup);
        EXPECT_EQ(parsed.text, c.text);
        // Offsets count bytes of the cleaned text, with the end exclusive: for "abc" the bold span
        // is 0 to 3 and the italic one 1 to 2.
        std::vector<std::string> styled;
        for (const auto& span : parsed.spans)
            styled.push_back(parsed.text.substr(span.start, span.end - span.start));
        EXPECT_EQ(styled, c.styled);
    }
}

TEST(RichTextTest, SpansCarryTheirValues) {
    auto parsed =
        RichText::Parse("<color=#2F9D8C>a</color><color=#ff000080>b</color><size=30>c</size><i>d</i>");
    ASSERT_EQ(parsed.spans.size(), 4u);
    EXPECT_EQ(parsed.spans[0].kind, Kind::Color);
    // Hex 2F, 9D and 8C are 47, 157 and 140. Without alpha digits the colour is opaque, and
    // hasAlpha keeps that apart from an alpha that was written out.
    EXPECT_EQ(parsed.spans[0].color, Color32(47, 157, 140, 255));
    EXPECT_FALSE(parsed.spans[0].hasAlpha);
    EXPECT_EQ(parsed.spans[1].color, Color32(255, 0, 0, 128));
    EXPECT_TRUE(parsed.spans[1].hasAlpha);
    EXPECT_EQ(parsed.spans[2].kind, Kind::Size);
    EXPECT_EQ(parsed.spans[2].size, 30);
    EXPECT_EQ(parsed.spans[3].kind, Kind::Italic);
    // The cleaned text is "abcd", so the last letter runs from 3 to 4 however long the tags before
    // it were.
    EXPECT_EQ(parsed.spans[3].start, 3u);
    EXPECT_EQ(parsed.spans[3].end, 4u);
}

}  // namespace
