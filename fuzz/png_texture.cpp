// PNG files as the map tiles and images load them. A texture loads a whole,
// valid image of at most 4096 pixels a side or stays as it was; it agrees
// with the renderer's own PNG decoder on every pixel; and what it loaded,
// written as PNG, loads back to the same pixels.
//
// A mutated chunk fails its checksum, which the decoder rightly refuses at
// once; the checksums of the input's chunks are made right first, so the
// mutations reach the headers and the image data.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/texture_2d.h"
#include "fuzz/support/fuzz_support.h"

namespace {
using Engine::Render::Image;
using Engine::UI::Texture2D;

// Writing a very large image takes a while; the round trip is left to smaller ones.
constexpr long long MaxRoundTripPixels = 1 << 20;

std::vector<std::uint8_t> WithChunkChecksums(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    constexpr std::size_t Signature = 8;
    std::size_t at = Signature;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                                     (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        if (length > png.size() - at - 12) break;
        // Over the chunk's type and data.
        const auto crc = static_cast<std::uint32_t>(crc32(0, &png[at + 4], static_cast<uInt>(length + 4)));
        const std::size_t end = at + 8 + length;
        for (int i = 0; i < 4; ++i) png[end + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at = end + 4;
    }
    return png;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> input = WithChunkChecksums(data, size);
    const std::span<const std::uint8_t> png(input);
    Texture2D texture(2, 2);
    texture.SetPixel(1, 1, {10, 20, 30, 40});
    const std::vector<std::uint8_t> before = texture.pixels();

    if (!texture.LoadImage(png)) {
        FUZZ_CHECK(texture.width() == 2 && texture.height() == 2 && texture.pixels() == before,
                   "a texture that failed to load was changed");
        return 0;
    }
    FUZZ_CHECK(texture.width() >= 1 && texture.width() <= Texture2D::kMaxSide && texture.height() >= 1 &&
                   texture.height() <= Texture2D::kMaxSide,
               "a texture loaded an image of a size it must refuse");
    FUZZ_CHECK(texture.pixels().size() == static_cast<std::size_t>(texture.width()) * texture.height() * 4,
               "a texture's pixels do not fill its size");
    const auto decoded = Image::DecodePng(png);
    FUZZ_CHECK(decoded && decoded->width() == texture.width() && decoded->height() == texture.height() &&
                   decoded->pixels() == texture.pixels(),
               "the texture and the renderer decode the image differently");

    if (static_cast<long long>(texture.width()) * texture.height() > MaxRoundTripPixels) return 0;
    const std::vector<std::uint8_t> written = decoded->EncodePng();
    Texture2D again;
    FUZZ_CHECK(again.LoadImage(written), "a loaded image, written as PNG, does not load");
    FUZZ_CHECK(again.width() == texture.width() && again.height() == texture.height() &&
                   again.pixels() == texture.pixels(),
               "a loaded image, written as PNG, loads back with other pixels");
    return 0;
}
