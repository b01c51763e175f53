/*
 * Turns a text and a pixel size into a cropped image and remembers it under everything that
 * changes its pixels. Get either finds an entry or lays the text out, shrinks it to fit, draws it
 * with cairo and keeps the inked rectangle. Both paths mark the entry as used, and EndFrame drops
 * the unmarked ones, so it belongs after the frame's last use of the returned pointers.
 */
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
        case TextAlignment::Center:
            return UI::TextAnchor::UpperCenter;
        case TextAlignment::Right:
            return UI::TextAnchor::UpperRight;
        case TextAlignment::Left:
            break;
    }
    return UI::TextAnchor::UpperLeft;
}

// Room round the text's box for ink beyond the logical boxes (overhangs, accents).
int Padding(int fontSize) { return fontSize / 2 + 2; }

}  // namespace

const TextMeshImageCache::Entry* TextMeshImageCache::Get(const TextMesh& text, int fontSize) {
    if (text.text.empty()) return nullptr;
    const int requested = std::clamp(fontSize, 1, kMaxFontSize);
    // The key has the clamped size asked for, not the size after shrinking, so a repeated request
    // finds its shrunk image.
    Key key{text.text, text.font.family() + "\n" + text.font.resourcePath(), requested, text.lineSpacing,
            text.alignment};
    auto found = _entries.find(key);
    if (found != _entries.end()) {
        found->second.used = true;
        // A width of 0 marks a text that was tried and gave no image.
        return found->second.width > 0 ? &found->second : nullptr;
    }

    // The entry is stored before drawing, so the early returns below leave it with width 0 and a
    // blank text is not laid out again each frame. References into a std::map survive later
    // insertions, so the pointer holds until EndFrame erases the entry.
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
    // Shrinks until both sides fit. At size 256 and 5000 x 300 pixels, fit is 2048 / 5000 = 0.4096
    // and the next size is 104. Taking at least 1 off each round makes the loop end even when
    // rounding would keep the size.
    for (;;) {
        settings.fontSize = size;
        settings.extents = {UI::TextLayout::PreferredWidth(text.text, settings), 0};
        layout = UI::TextLayout::Create(text.text, settings);
        pad = Padding(size);
        width = static_cast<int>(std::ceil(settings.extents.x)) + 2 * pad;
        height = static_cast<int>(std::ceil(layout->height())) + 2 * pad;
        if ((width <= kMaxSide && height <= kMaxSide) || size == 1) break;
        const double fit =
            std::min(static_cast<double>(kMaxSide) / width, static_cast<double>(kMaxSide) / height);
        size = std::max(1, std::min(size - 1, static_cast<int>(std::floor(size * fit))));
    }
    if (layout->lines().empty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;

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
    // Cairo may hold back drawing; the flush must come before the pixels are read directly.
    cairo_surface_flush(surface);

    // Only the inked part is kept, with a transparent border of a pixel so
    // that sampling fades out at its edges.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto texel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
    };
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (texel(x, y) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel had ink.
    if (x1 < 0) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    x0 -= 1;
    y0 -= 1;
    // With ink in columns 10 to 19, x0 is now 9 and the width 19 - 9 + 2 = 12: ten inked columns
    // and one clear on each side. x0 may be -1 when ink touches the surface's edge, hence the
    // clamped copy loops.
    const int croppedWidth = x1 - x0 + 2, croppedHeight = y1 - y0 + 2;
    entry.texels.assign(static_cast<std::size_t>(croppedWidth) * static_cast<std::size_t>(croppedHeight), 0);
    for (int y = std::max(0, y0); y < std::min(height, y0 + croppedHeight); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x0 + croppedWidth); ++x)
            entry.texels[static_cast<std::size_t>(y - y0) * croppedWidth + static_cast<std::size_t>(x - x0)] =
                texel(x, y);
    cairo_surface_destroy(surface);

    entry.width = croppedWidth;
    entry.height = croppedHeight;
    entry.fontSize = size;
    // The box began at `pad` on the surface. With pad 8 and x0 9 it is -1, one pixel left of the
    // image.
    entry.boxX = static_cast<float>(pad - x0);
    entry.boxY = static_cast<float>(pad - y0);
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
