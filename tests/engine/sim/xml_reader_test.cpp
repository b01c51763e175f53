/*
 * Checks the XML reader, which turns a text into a tree of XmlElement or fails with a message that
 * names the line. One document mixes the constructs the reader accepts or skips, a table covers
 * malformed input with exact messages, and the last two tests push nesting depth and attribute
 * count to large values.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/sim/xml_reader.h"

using namespace Engine::Sim;

TEST(XmlReader, ReadsElementsAttributesTextAndSkipsTheRest) {
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE gpx [ <!ELEMENT gpx ANY> ]>\n"
        "<!-- leading comment -->\n"
        "<g:root a=\"1 &amp; 2\" b='&#x41;&#66;'>\n"
        "  <item>fish &lt;&gt; chips<!-- inside --></item>\n"
        "  <?pi skipped?><empty/>\n"
        "  <data><![CDATA[<not> & parsed]]></data>\n"
        "</g:root>\n<!-- trailing -->\n";
    XmlElement root;
    std::string error;
    ASSERT_TRUE(XmlReader::TryParse(text, root, error)) << error;
    EXPECT_EQ(root.name, "g:root");
    EXPECT_EQ(root.LocalName(), "root");
    EXPECT_EQ(root.line, 4);
    // Attribute returns null for a name that is absent, so the pointer is asserted before it is
    // dereferenced.
    ASSERT_NE(root.Attribute("a"), nullptr);
    EXPECT_EQ(*root.Attribute("a"), "1 & 2");
    EXPECT_EQ(*root.Attribute("b"), "AB");
    EXPECT_EQ(root.Attribute("c"), nullptr);
    // The processing instruction between item and empty makes no child. The comment within item
    // leaves no trace in its text either.
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.Child("item")->text, "fish <> chips");
    EXPECT_EQ(root.Child("item")->line, 5);
    EXPECT_TRUE(root.Child("empty")->children.empty());
    EXPECT_EQ(root.Child("data")->text, "<not> & parsed");
    EXPECT_EQ(root.Child("missing"), nullptr);
}

TEST(XmlReader, DecodesCharacterReferencesToUtf8) {
    XmlElement root;
    std::string error;
    ASSERT_TRUE(XmlReader::TryParse("<t>&#1179;&#x4D8;&#x1F600;</t>", root, error)) << error;
    // Decimal 1179 is U+049B and takes two bytes, D2 9B. U+04D8 also takes two, and U+1F600,
    // beyond the 16-bit range, takes four.
    EXPECT_EQ(root.text, "\xD2\x9B\xD3\x98\xF0\x9F\x98\x80");
}

TEST(XmlReader, MalformedDocumentsFailWithTheLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "line 1: expected a root element"},
        {"just text", "line 1: text before the root element"},
        {"<a><b></a>", "line 1: closing tag </a> does not match <b>"},
        {"<a>\n<b>\n", "line 3: element <b> is not closed"},
        {"<a x='1' x='2'/>", "line 1: attribute x given twice"},
        {"<a x=1/>", "line 1: expected a quoted attribute value"},
        {"<a x='<'/>", "line 1: '<' in an attribute value"},
        {"<a>&bogus;</a>", "line 1: unknown entity '&bogus;'"},
        {"<a>&#0;</a>", "line 1: bad character reference '&#0;'"},
        {"<a>&#xD800;</a>", "line 1: bad character reference '&#xD800;'"},
        {"<a>& b</a>", "line 1: unterminated entity reference"},
        {"<a/>\n<b/>", "line 2: content after the root element"},
        {"<a/>text", "line 1: content after the root element"},
        {"<a><!-- open", "line 1: unterminated comment"},
        {"<a><![CDATA[ open", "line 1: unterminated CDATA section"},
        {"<a\n\nb='1'", "line 3: unterminated start tag <a>"},
        {"<a b='1'c='2'/>", "line 1: expected space or '>' in <a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XmlElement root;
        std::string error;
        EXPECT_FALSE(XmlReader::TryParse(c.text, root, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(root.name.empty()) << "a failed parse leaves no partial tree";
    }
}

TEST(XmlReader, DeepNestingIsRefusedInsteadOfOverflowingTheStack) {
    std::string text;
    // None of the tags is closed, yet the depth message is expected and not the one for an
    // unclosed element: the limit has to stop the reader on the way down.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    XmlElement root;
    std::string error;
    EXPECT_FALSE(XmlReader::TryParse(text, root, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

    std::string fine;
    // The limit is inclusive: exactly MaxDepth nested elements still parse.
    for (int i = 0; i < XmlReader::MaxDepth; ++i) fine += "<a>";
    for (int i = 0; i < XmlReader::MaxDepth; ++i) fine += "</a>";
    EXPECT_TRUE(XmlReader::TryParse(fine, root, error)) << error;
}

TEST(XmlReader, ManyAttributesKeepTheirOrderAndRepeatsAreFound) {
    // Builds one empty element with attributes a0='0', a1='1' and so on. A repeatOf of zero or
    // more adds that name once more at the very end, so the repeat is met only after all the
    // others; -1 adds none.
    const auto element = [](int count, int repeatOf = -1) {
        std::string text = "<e";
        for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        if (repeatOf >= 0) text += " a" + std::to_string(repeatOf) + "='again'";
        return text + "/>";
    };
    XmlElement root;
    std::string error;
    ASSERT_TRUE(XmlReader::TryParse(element(20000), root, error)) << error;
    ASSERT_EQ(root.attributes.size(), 20000u);
    EXPECT_EQ(root.attributes[0].first, "a0");
    EXPECT_EQ(root.attributes[19999].first, "a19999");
    EXPECT_EQ(*root.Attribute("a12345"), "12345");

    // Repeats of early and late names, on both sides of where the check
    // changes from a scan to a set.
    struct Case {
        int count;
        int repeatOf;
    };
    // With the repeat added, Case{8, 0} has nine attributes, the ninth of which repeats the first,
    // while Case{9, 8} repeats the name directly before it. The cases with 20000 do the same for
    // the first and last names of a long list.
    for (const Case c : {Case{3, 0}, Case{7, 6}, Case{8, 0}, Case{9, 8}, Case{20000, 0}, Case{20000, 19999}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " " << c.repeatOf);
        EXPECT_FALSE(XmlReader::TryParse(element(c.count, c.repeatOf), root, error));
        EXPECT_EQ(error, "line 1: attribute a" + std::to_string(c.repeatOf) + " given twice");
    }
}
