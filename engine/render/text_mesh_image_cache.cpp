#include "engine/render/text_mesh_image_cache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/text_mesh.h"
#include "engine/ui/text_layout.h"

namespace Engine::Render {
namespace {

UI::TextAnchor UpperAnchor(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return UI::TextAnchor::UpperCenter;
        case TextAlignment::Right: return UI::TextAnchor::UpperRight;
        case TextAlignment::Left: break;
    }
    return UI::TextAnchor::UpperLeft;
}

// Room round the text's box for ink beyond the logical boxes (overhangs, accents).
int Padding(int fontSize) { return fontSize / 2 + 2; }

}  // namespace

const TextMeshImageCache::Entry* TextMeshImageCache::Get(const TextMesh& text, int fontSize) {
    if (text.text.empty()) return nullptr;
    const int requested = std::clamp(fontSize, 1, kMaxFontSize);
    Key key{text.text, text.font.family() + "\n" + text.font.resourcePath(), requested, text.lineSpacing,
            text.alignment};
    auto found = _entries.find(key);
    if (found != _entries.end()) {
        found->second.used = true;
        return found->second.width > 0 ? &found->second : nullptr;
    }

    Entry& entry = _entries[key];
    entry.used = true;
    UI::TextGenerationSettings settings;
    settings.font = text.font;
    settings.alignment = UpperAnchor(text.alignment);
    settings.horizontalOverflow = UI::HorizontalWrapMode::Overflow;
    settings.verticalOverflow = UI::VerticalWrapMode::Overflow;
    settings.lineSpacing = text.lineSpacing;
    settings.richText = true;

    std::shared_ptr<const UI::TextLayout> layout;
    int size = requested;
    int width = 0, height = 0, pad = 0;
    for (;;) {
        settings.fontSize = size;
        settings.extents = {UI::TextLayout::PreferredWidth(text.text, settings), 0};
        layout = UI::TextLayout::Create(text.text, settings);
        pad = Padding(size);
        width = static_cast<int>(std::ceil(settings.extents.x)) + 2 * pad;
        height = static_cast<int>(std::ceil(layout->height())) + 2 * pad;
        if ((width <= kMaxSide && height <= kMaxSide) || size == 1) break;
        const double fit = std::min(static_cast<double>(kMaxSide) / width, static_cast<double>(kMaxSide) / height);
        size = std::max(1, std::min(size - 1, static_cast<int>(std::floor(size * fit))));
    }
    if (layout->lines().empty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, pad, pad);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    layout->Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    entry.texels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(entry.texels.data() + static_cast<std::size_t>(y) * width,
                    data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
    cairo_surface_destroy(surface);

    entry.width = width;
    entry.height = height;
    entry.fontSize = size;
    entry.boxX = static_cast<float>(pad);
    entry.boxY = static_cast<float>(pad);
    entry.boxWidth = settings.extents.x;
    entry.boxHeight = layout->height();
    return &entry;
}

void TextMeshImageCache::EndFrame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->second.used) {
            it = _entries.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace Engine::Render
