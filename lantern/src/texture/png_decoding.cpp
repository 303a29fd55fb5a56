// PNG decoding through stb_image, compiled here for PNG alone and with its functions kept
// private to this file. Its own dimension limit is set to the renderer's largest image side,
// and the header is read first so that an image that claims a huge size is refused before
// any pixel memory is asked for. 16-bit images come out as their high bytes. Image-data chunks
// that are empty first, or longer than the file, are refused before the decoder sees them.
#include "lantern/src/texture/png_decoding.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "lantern/src/texture/dds_header.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

static_assert(STBI_MAX_DIMENSIONS == Lantern::kMaximumImageSide);

namespace Lantern {

namespace {

// Whether the image-data chunks are ones the decoder can gather safely. It gathers their data
// into a buffer it grows as they come: to the length a chunk declares before reading it (so a
// length past the file's end would have it ask for up to 4 GiB), and not at all for an empty
// first chunk (whose nothing it would copy to no buffer).
bool imageDataChunksFit(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kSignatureBytes = 8;
    constexpr std::size_t kChunkFraming = 12;  // length, type, CRC
    bool first = true;
    std::size_t at = kSignatureBytes;
    while (size - at >= kChunkFraming) {
        const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                     std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        const bool fits = length <= size - at - kChunkFraming;
        if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) {
            if (!fits || (first && length == 0)) return false;
            first = false;
        }
        if (!fits) break;  // cut short: the decoder refuses it
        at += kChunkFraming + length;
    }
    return true;
}

}  // namespace

std::optional<RgbaImage> decodePng(const std::uint8_t* bytes, std::size_t size) {
    if (size > INT_MAX || size < 8 || !imageDataChunksFit(bytes, size)) return std::nullopt;
    int width = 0;
    int height = 0;
    int channels = 0;
    const auto length = static_cast<int>(size);
    if (stbi_info_from_memory(bytes, length, &width, &height, &channels) == 0) return std::nullopt;
    if (width <= 0 || height <= 0 || std::uint32_t(width) > kMaximumImageSide ||
        std::uint32_t(height) > kMaximumImageSide) {
        return std::nullopt;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    RgbaImage image;
    image.pixels = {pixels, &stbi_image_free};
    image.width = std::uint32_t(width);
    image.height = std::uint32_t(height);
    return image;
}

}  // namespace Lantern
