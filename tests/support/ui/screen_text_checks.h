#pragma once
// Checks of the texts a screen shows: the look of each text of a table, and
// the sweep for text keys that failed to find their text.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "src/catalog/pexor_text.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {

// What one text shows and how; minSize 0 for a text without best fit.
struct LookRow {
    std::string path;
    std::string text;
    int size = 0;  // the font size, or the largest size of best fit
    int minSize = 0;
    Engine::UI::FontStyle style = Engine::UI::FontStyle::Normal;
    Engine::UI::Color color;
    Engine::UI::TextAnchor alignment = Engine::UI::TextAnchor::UpperLeft;
};

inline void ExpectLooks(const Engine::GameObject* from, const std::vector<LookRow>& rows) {
    for (const LookRow& row : rows) {
        SCOPED_TRACE(row.path);
        const TextLook look = ReadText(row.path, from);
        EXPECT_EQ(look.text, row.text);
        EXPECT_EQ(look.bestFit, row.minSize > 0);
        EXPECT_EQ(look.bestFit ? look.maxSize : look.fontSize, row.size);
        if (row.minSize > 0) {
            EXPECT_EQ(look.minSize, row.minSize);
        }
        EXPECT_EQ(look.style, row.style);
        EXPECT_EQ(look.color, row.color);
        EXPECT_EQ(look.alignment, row.alignment);
    }
}

// No text the visitor sees under `root` is a key that failed to find its text.
inline void ExpectNoTextKeyShown(const Engine::GameObject* root, const std::string& situation,
                                 std::size_t atLeast) {
    static const std::regex keyLike("[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)+");
    const std::vector<std::string> texts = VisibleTexts(root);
    EXPECT_GE(texts.size(), atLeast) << situation;
    for (const std::string& text : texts) {
        EXPECT_EQ(Data::PexorText::Ru().count(text), 0u) << situation << ": " << text;
        EXPECT_FALSE(std::regex_match(text, keyLike)) << situation << ": " << text;
    }
}

}  // namespace Pexor::Tests::Ui
