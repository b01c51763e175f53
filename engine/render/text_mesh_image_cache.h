#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/text_alignment.h"

namespace Engine::Render {

class TextMesh;

// The texts of 3D text meshes drawn into small images, to be shown as
// textured quads: laid out by the UI toolkit (so fonts, shaping and glyph
// fallback are those of the canvases) at a pixel size near the size the text
// has on screen, in white on transparent (the colour is applied when drawn).
// Images are kept while they are asked for every frame. A text without ink
// (blank) has no image.
class TextMeshImageCache {
public:
    // The largest em size in pixels an image is drawn at, and the largest side.
    static constexpr int kMaxFontSize = 256;
    static constexpr int kMaxSide = 2048;

    struct Entry {
        std::vector<std::uint32_t> texels;  // premultiplied ARGB32, rows from the top
        int width = 0;
        int height = 0;
        int fontSize = 0;  // em size in pixels the image was drawn at
        // The text's box (the layout's width and height) in pixels from the
        // image's top-left corner. The image holds only the inked part (and a
        // transparent border of a pixel), so the box may reach beyond it.
        float boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
        bool used = false;
    };

    // The image of `text` at about `fontSize` pixels an em (clamped to
    // 1..kMaxFontSize, smaller where the image would be too large); none for
    // an empty text.
    const Entry* Get(const TextMesh& text, int fontSize);
    // Drops the images not asked for since the last call.
    void EndFrame();
    std::size_t size() const { return _entries.size(); }

private:
    using Key = std::tuple<std::string, std::string, int, float, TextAlignment>;
    std::map<Key, Entry> _entries;
};

}  // namespace Engine::Render
