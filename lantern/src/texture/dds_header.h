#pragma once
// Our reader of DDS file headers, legacy and with the DX10 extension: what kind of texture the
// file holds, its DXGI format, size, mip count and where its data starts, and the layout of
// each mip level both in the file and in the upload buffer of the texture copy.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Lantern {

// Replacement images larger than this on any side are refused before anything is decoded.
inline constexpr std::uint32_t kMaximumImageSide = 16384;

enum class DdsTextureType : std::uint8_t { Texture1D, Texture2D, Texture3D, Cubemap };

struct DdsHeaderInfo {
    std::uint32_t dxgiFormat = 0;
    DdsTextureType type = DdsTextureType::Texture2D;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipCount = 1;
    std::uint32_t arraySize = 1;
    std::uint32_t bitsPerElement = 0;  // per pixel, or per block
    std::uint32_t blockWidth = 1;
    std::uint32_t blockHeight = 1;
    std::uint32_t headerSize = 0;  // magic included
};

// Nothing for bytes that are not a DDS file, a damaged header, a format this reader does not
// know, a side above the maximum or a mip count that the size cannot have.
std::optional<DdsHeaderInfo> readDdsHeader(const std::uint8_t* bytes, std::size_t size);

struct DdsMipLayout {
    std::uint64_t fileOffset = 0;  // from the start of the file
    std::uint64_t rowBytes = 0;    // one row of pixels or blocks, in the file and in the buffer
    std::uint32_t fileRows = 0;
    std::uint64_t uploadOffset = 0;
    std::uint64_t rowPitch = 0;
    std::uint32_t uploadRows = 0;
    std::uint32_t width = 0;  // of the mip in the created texture
    std::uint32_t height = 0;
    std::uint32_t rowWidth = 0;  // the copy's row width in texels
};

struct DdsLayout {
    std::uint32_t alignedWidth = 0;
    std::uint32_t alignedHeight = 0;
    std::vector<DdsMipLayout> mips;
    std::uint64_t uploadSize = 0;
};

// The layout of every mip level for a header whose render format has `elementSize` bytes per
// pixel or block. Mip levels start at multiples of 512 bytes and rows at multiples of 256 in
// the upload buffer (of both and of the element size, for the 12-byte formats). Nothing when
// the file is shorter than its mip levels.
std::optional<DdsLayout> layoutDds(const DdsHeaderInfo& header, std::uint32_t elementSize, std::size_t fileSize);

}  // namespace Lantern
