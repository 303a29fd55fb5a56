// A DDS file is the magic "DDS ", a 124-byte header with a 32-byte pixel format and, when the
// pixel format's four-character code is "DX10", a 20-byte extension that names the DXGI format
// and the resource dimension. Older files describe their format by a four-character code or
// by bit masks; the tables below turn the common ones into DXGI codes. Mip levels follow the
// header one after the other, level 0 first.
#include "lantern/src/texture/dds_header.h"

#include <algorithm>
#include <numeric>

#include "lantern/src/texture/dxgi_formats.h"

namespace Lantern {

namespace {

// Reads the fixed-position fields of a DDS file into a DdsHeaderInfo, then works out where each
// mip level lies in the file and in an upload buffer. readDdsHeader takes the format from the DX10
// extension or, through legacyFormat, from the two tables; both routes end in dxgiLayout, where
// zero bits refuse an unknown code. layoutDds runs on that header afterwards and leans on its
// checks: nonzero sides and block sizes, and a mip count small enough for the shifts. No state is
// kept between calls, and failure is an empty optional.
constexpr std::uint32_t fourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
           std::uint32_t(std::uint8_t(d)) << 24;
}

// The first character lands in the lowest byte, so this is 0x20534444, the same order in which
// readU32 assembles the file's bytes.
constexpr std::uint32_t kMagic = fourCC('D', 'D', 'S', ' ');
constexpr std::size_t kLegacyHeaderSize = 4 + 124;
constexpr std::size_t kExtendedHeaderSize = kLegacyHeaderSize + 20;

// Header flags and capabilities.
constexpr std::uint32_t kFlagMipMapCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kCaps2Cubemap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Pixel format flags.
constexpr std::uint32_t kPixelAlphaPixels = 0x1;
constexpr std::uint32_t kPixelAlpha = 0x2;
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRGB = 0x40;
constexpr std::uint32_t kPixelLuminance = 0x20000;
constexpr std::uint32_t kPixelBumpDuDv = 0x80000;

// DX10 extension.
constexpr std::uint32_t kDimension1D = 2;
constexpr std::uint32_t kDimension2D = 3;
constexpr std::uint32_t kDimension3D = 4;
constexpr std::uint32_t kMiscTextureCube = 0x4;

// The code is either four packed characters or a plain small number; the lookup compares both the
// same way.
struct FourCCRow {
    std::uint32_t code;
    std::uint32_t dxgi;
};

// Several codes may share one format: DXT2 and DXT3 both give 74, so the premultiplied alpha that
// DXT2 implies is not passed on. A new row also needs its DXGI number in the table behind
// dxgiLayout, or readDdsHeader refuses the file.
constexpr FourCCRow kFourCCFormats[] = {
    {fourCC('D', 'X', 'T', '1'), 71},
    {fourCC('D', 'X', 'T', '2'), 74},
    {fourCC('D', 'X', 'T', '3'), 74},
    {fourCC('D', 'X', 'T', '4'), 77},
    {fourCC('D', 'X', 'T', '5'), 77},
    {fourCC('A', 'T', 'I', '1'), 80},
    {fourCC('B', 'C', '4', 'U'), 80},
    {fourCC('B', 'C', '4', 'S'), 81},
    {fourCC('A', 'T', 'I', '2'), 83},
    {fourCC('B', 'C', '5', 'U'), 83},
    {fourCC('B', 'C', '5', 'S'), 84},
    // Direct3D 9 format numbers stored as the code.
    {36, 11},
    {110, 13},
    {111, 54},
    {112, 34},
    {113, 10},
    {114, 41},
    {115, 16},
    {116, 2},
};

struct MaskRow {
    std::uint32_t flag;  // the pixel format flag that must be set
    std::uint32_t bits;
    std::uint32_t red, green, blue, alpha;
    std::uint32_t dxgi;
};

// Matching is exact on the bit count and all four masks, so layouts with and without alpha need
// separate rows. Blue-first 32-bit pixels give 87 with an alpha mask and 88 without one.
constexpr MaskRow kMaskFormats[] = {
    {kPixelRGB, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 28},
    {kPixelRGB, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00000000, 28},
    {kPixelRGB, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 87},
    {kPixelRGB, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000, 88},
    {kPixelRGB, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000, 24},
    {kPixelRGB, 32, 0x0000FFFF, 0xFFFF0000, 0x00000000, 0x00000000, 35},
    {kPixelRGB, 32, 0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000, 41},
    {kPixelRGB, 16, 0xF800, 0x07E0, 0x001F, 0x0000, 85},
    {kPixelRGB, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 86},
    {kPixelRGB, 16, 0x7C00, 0x03E0, 0x001F, 0x0000, 86},
    {kPixelLuminance, 8, 0xFF, 0, 0, 0, 61},
    {kPixelLuminance, 16, 0xFFFF, 0, 0, 0, 56},
    {kPixelLuminance, 16, 0x00FF, 0, 0, 0xFF00, 49},
    {kPixelAlpha, 8, 0, 0, 0, 0xFF, 65},
    {kPixelBumpDuDv, 16, 0x00FF, 0xFF00, 0, 0, 51},
    {kPixelBumpDuDv, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 31},
    {kPixelBumpDuDv, 32, 0x0000FFFF, 0xFFFF0000, 0, 0, 37},
};

// Built byte by byte, so neither the alignment of the buffer nor the host's byte order matters.
// The caller must have checked that offset + 3 is inside the buffer.
std::uint32_t readU32(const std::uint8_t* bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

// The DXGI code of a legacy pixel format, 0 when there is none.
std::uint32_t legacyFormat(const std::uint8_t* pixelFormat) {
    const std::uint32_t flags = readU32(pixelFormat, 4);
    const std::uint32_t code = readU32(pixelFormat, 8);
    // The four-character code takes precedence: when its flag is set and the code is not in the
    // table, the masks are not tried.
    if ((flags & kPixelFourCC) != 0) {
        for (const FourCCRow& row : kFourCCFormats) {
            if (row.code == code) return row.dxgi;
        }
        return 0;
    }
    const std::uint32_t bits = readU32(pixelFormat, 12);
    const std::uint32_t red = readU32(pixelFormat, 16);
    const std::uint32_t green = readU32(pixelFormat, 20);
    const std::uint32_t blue = readU32(pixelFormat, 24);
    // Without either alpha flag the stored mask is ignored. Flags 0x40 with an alpha mask of
    // 0xFF000000 therefore match the row for 88, not the one for 87.
    const std::uint32_t alpha = (flags & (kPixelAlphaPixels | kPixelAlpha)) != 0 ? readU32(pixelFormat, 28) : 0;
    for (const MaskRow& row : kMaskFormats) {
        // Only the row's own flag has to be present, so flags 0x41 still match a kPixelRGB row.
        if ((flags & row.flag) != 0 && row.bits == bits && row.red == red && row.green == green && row.blue == blue &&
            row.alpha == alpha) {
            return row.dxgi;
        }
    }
    return 0;
}

// Counts the halvings of the largest side down to 1, plus the full level: 256x64x1 takes eight
// halvings and gives 9.
std::uint32_t mipCountLimit(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth});
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        levels++;
    }
    return levels;
}

// Divides instead of masking bits, because the alignment need not be a power of two (768 for
// 12-byte elements). It must not be zero.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::uint64_t divideUp(std::uint64_t value, std::uint64_t divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

std::optional<DdsHeaderInfo> readDdsHeader(const std::uint8_t* bytes, std::size_t size) {
    // The size test has to come first: it short-circuits the reads after it and covers every fixed
    // offset used below, up to byte 127.
    if (size < kLegacyHeaderSize || readU32(bytes, 0) != kMagic || readU32(bytes, 4) != 124) return std::nullopt;
    const std::uint32_t flags = readU32(bytes, 8);
    DdsHeaderInfo info;
    info.height = readU32(bytes, 12);
    info.width = readU32(bytes, 16);
    const std::uint32_t depth = readU32(bytes, 24);
    const std::uint32_t mipCount = readU32(bytes, 28);
    const std::uint8_t* pixelFormat = bytes + 4 + 72;
    const std::uint32_t caps2 = readU32(bytes, 4 + 108);
    // A missing flag or a stored count of 0 both mean just the full-size level.
    info.mipCount = (flags & kFlagMipMapCount) != 0 && mipCount != 0 ? mipCount : 1;

    const bool extended =
        (readU32(pixelFormat, 4) & kPixelFourCC) != 0 && readU32(pixelFormat, 8) == fourCC('D', 'X', '1', '0');
    if (extended) {
        // The extension's fields start at byte 128, past what the first size test covered.
        if (size < kExtendedHeaderSize) return std::nullopt;
        info.headerSize = kExtendedHeaderSize;
        info.dxgiFormat = readU32(bytes, kLegacyHeaderSize);
        const std::uint32_t dimension = readU32(bytes, kLegacyHeaderSize + 4);
        const std::uint32_t misc = readU32(bytes, kLegacyHeaderSize + 8);
        info.arraySize = std::max<std::uint32_t>(readU32(bytes, kLegacyHeaderSize + 12), 1);
        switch (dimension) {
            case kDimension1D:
                info.type = DdsTextureType::Texture1D;
                break;
            case kDimension2D:
                // The cube flag counts only for the 2D dimension; 1D and 3D files ignore it.
                info.type = (misc & kMiscTextureCube) != 0 ? DdsTextureType::Cubemap : DdsTextureType::Texture2D;
                break;
            case kDimension3D:
                info.type = DdsTextureType::Texture3D;
                break;
            default:
                return std::nullopt;
        }
    } else {
        info.headerSize = kLegacyHeaderSize;
        info.dxgiFormat = legacyFormat(pixelFormat);
        // With both bits set the cubemap wins; with neither, the type keeps its Texture2D default.
        if ((caps2 & kCaps2Cubemap) != 0) {
            info.type = DdsTextureType::Cubemap;
        } else if ((caps2 & kCaps2Volume) != 0) {
            info.type = DdsTextureType::Texture3D;
        }
    }
    // Other types keep depth 1, so a stray depth field in a 2D file cannot raise the mip limit
    // below.
    if (info.type == DdsTextureType::Texture3D) {
        info.depth = (flags & kFlagDepth) != 0 && depth != 0 ? depth : 1;
    }
    // A 1D texture may store height 0, which the zero-side check below would otherwise refuse.
    if (info.type == DdsTextureType::Texture1D) info.height = std::max<std::uint32_t>(info.height, 1);

    // legacyFormat's 0 has no row in the format table either, so one test catches unknown codes
    // from both routes.
    const DxgiLayout layout = dxgiLayout(info.dxgiFormat);
    if (layout.bitsPerElement == 0) return std::nullopt;
    info.bitsPerElement = layout.bitsPerElement;
    info.blockWidth = layout.blockWidth;
    info.blockHeight = layout.blockHeight;

    if (info.width == 0 || info.height == 0 || info.width > kMaximumImageSide || info.height > kMaximumImageSide ||
        info.depth > kMaximumImageSide) {
        return std::nullopt;
    }
    // With sides capped at 16384 the limit is at most 15 levels, so layoutDds never shifts by more
    // than 14.
    if (info.mipCount > mipCountLimit(info.width, info.height, info.depth)) return std::nullopt;
    return info;
}

std::optional<DdsLayout> layoutDds(const DdsHeaderInfo& header, std::uint32_t elementSize, std::size_t fileSize) {
    DdsLayout layout;
    // The created texture needs whole blocks at the top level: a 9x9 image in 4x4 blocks becomes
    // 12x12.
    layout.alignedWidth = std::uint32_t(alignUp(header.width, header.blockWidth));
    layout.alignedHeight = std::uint32_t(alignUp(header.height, header.blockHeight));
    // Copies need rows and offsets that are whole elements as well as the usual alignment.
    const std::uint64_t pitchAlignment = std::lcm<std::uint64_t>(256, elementSize);
    // For 12-byte elements the pitch alignment is 768 and this one 1536; for 8- or 16-byte
    // elements they stay 256 and 512. An element size of 0 would make both 0, and alignUp divides
    // by them.
    const std::uint64_t offsetAlignment = std::lcm<std::uint64_t>(512, elementSize);
    std::uint64_t fileOffset = header.headerSize;
    std::uint64_t running = 0;
    for (std::uint32_t mip = 0; mip < header.mipCount; mip++) {
        DdsMipLayout level;
        // The file side halves the true size, not the aligned one. Width 10 at mip 1 is 5 pixels,
        // or 2 blocks, which is 16 bytes per row at 64 bits per block.
        const std::uint64_t blocksAcross = divideUp(std::max(header.width >> mip, 1u), header.blockWidth);
        level.rowBytes = divideUp(blocksAcross * header.bitsPerElement, 8);
        level.fileRows = std::uint32_t(divideUp(std::max(header.height >> mip, 1u), header.blockHeight));
        level.fileOffset = fileOffset;
        // Depth halves with each level too, so a volume of depth 8 stores 8, 4, 2 and 1 slices.
        const std::uint64_t slices = header.type == DdsTextureType::Texture3D ? std::max(header.depth >> mip, 1u) : 1;
        fileOffset += level.rowBytes * level.fileRows * slices;

        level.uploadOffset = alignUp(running, offsetAlignment);
        level.rowPitch = alignUp(level.rowBytes, pitchAlignment);
        // Based on the aligned height, so it can exceed fileRows: height 9 in 4x4 blocks aligns to
        // 12, and mip 1 has 2 rows here but 1 in the file.
        level.uploadRows = std::uint32_t(divideUp(std::max(layout.alignedHeight >> mip, 1u), header.blockHeight));
        running = level.uploadOffset + level.rowPitch * level.uploadRows;
        level.width = std::max(layout.alignedWidth >> mip, 1u);
        level.height = std::max(layout.alignedHeight >> mip, 1u);
        // The pitch expressed in texels: 256 bytes of 8-byte 4x4 blocks are 32 blocks, hence 128.
        level.rowWidth = std::uint32_t(header.blockWidth * divideUp(level.rowPitch, elementSize));
        layout.mips.push_back(level);
    }
    // After the loop fileOffset is the end of the last level. A longer file passes.
    if (fileOffset > fileSize) return std::nullopt;
    layout.uploadSize = running;
    return layout;
}

}  // namespace Lantern
