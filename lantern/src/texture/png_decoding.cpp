// PNG decoding through stb_image, compiled here for PNG alone and with its functions kept
// private to this file. Its own dimension limit is set to the renderer's largest image side,
// and the header is read first so that an image that claims a huge size is refused before
// any pixel memory is asked for. 16-bit images come out as their high bytes. Image data that
// the decoder could not gather or inflate safely (see imageDataFits) is refused before it sees
// the file.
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

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkHeader = 8;    // length, type
constexpr std::size_t kChunkFraming = 12;  // length, type, CRC
// A deflate stream cannot grow its input by more than this factor (two bits per 258 bytes).
constexpr std::uint64_t kDeflateMaximumRatio = 1032;

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The inflated bytes a non-interlaced image of the header's size needs (one filter byte and
// the packed pixels per row; interlacing only adds to it), or 0 for a header the decoder will
// refuse anyway.
std::uint64_t inflatedBytesNeeded(const std::uint8_t* header, std::uint32_t length) {
    if (length < 13) return 0;
    const std::uint64_t width = bigEndian32(header);
    const std::uint64_t height = bigEndian32(header + 4);
    const std::uint32_t depth = header[8];
    std::uint32_t channels = 0;
    switch (header[9]) {
        case 0:  // grey
        case 3:  // palette
            channels = 1;
            break;
        case 4:  // grey and alpha
            channels = 2;
            break;
        case 2:  // RGB
            channels = 3;
            break;
        case 6:  // RGBA
            channels = 4;
            break;
        default:
            return 0;
    }
    return height * (1 + (width * channels * depth + 7) / 8);
}

// Whether the image data is something the decoder can gather and inflate safely. It gathers
// the chunks' data into a buffer it grows as they come: to the length a chunk declares before
// reading it (so a length past the file's end would have it ask for up to 4 GiB), and not at
// all for an empty first chunk (whose nothing it would copy to no buffer). It then sizes its
// buffers to the header's image before inflating, so an image larger than its data could ever
// inflate to (a gigabyte from a few bytes) is refused here too.
bool imageDataFits(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t needed = 0;
    std::uint64_t imageData = 0;
    bool first = true;
    std::size_t at = kSignatureBytes;
    // A chunk whose length and type are there is looked at, whether or not the rest is.
    while (size - at >= kChunkHeader) {
        const std::uint32_t length = bigEndian32(bytes + at);
        const bool fits = size - at >= kChunkFraming && length <= size - at - kChunkFraming;
        if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) {
            if (!fits || (first && length == 0)) return false;
            first = false;
            imageData += length;
        }
        if (!fits) break;  // cut short: the decoder refuses it
        if (at == kSignatureBytes && std::memcmp(bytes + at + 4, "IHDR", 4) == 0) {
            needed = inflatedBytesNeeded(bytes + at + 8, length);
        }
        at += kChunkFraming + length;
    }
    return needed <= imageData * kDeflateMaximumRatio + 1024;
}

}  // namespace

std::optional<RgbaImage> decodePng(const std::uint8_t* bytes, std::size_t size) {
    if (size > INT_MAX || size < 8 || !imageDataFits(bytes, size)) return std::nullopt;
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
