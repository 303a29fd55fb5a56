// Two tables over the DXGI format numbers: which render format each one becomes, and how its
// data is laid out. The render interface names its formats after the DXGI ones, but numbers
// them densely, so the conversion is a table and not an offset.
#include "lantern/src/texture/dxgi_formats.h"

#include <array>

namespace Lantern {

namespace {

using rhi::RenderFormat;

// Answers two questions about a DXGI number from one table: which render format it becomes, and
// how many bits and what block size its data takes. Both public functions go through findRow and
// differ only in what they do with the row. The answers are independent: a format can have a known
// layout and still no render format, so a caller that needs to create a texture has to check
// toRenderFormat as well as dxgiLayout. The table is constant, so calls share no changing state
// and may come in any order.
struct FormatRow {
    std::uint32_t dxgi;
    RenderFormat format;
    std::uint32_t bits;  // per pixel, or per 4x4 block when the block flag is set
    bool block;
};

// Rows are found by their number, not their position, so order is free (85 and 86 stand before 70)
// and gaps simply count as unknown. Numbers must stay unique, since the first match wins. Rows
// with UNKNOWN are there for their layout: 88 still reports 32 bits per pixel, so a DDS header
// using it can be read and measured. Each bit count is a multiple of 8, so a row of elements fills
// whole bytes.
constexpr FormatRow kFormats[] = {
    {1, RenderFormat::R32G32B32A32_TYPELESS, 128, false},
    {2, RenderFormat::R32G32B32A32_FLOAT, 128, false},
    {3, RenderFormat::R32G32B32A32_UINT, 128, false},
    {4, RenderFormat::R32G32B32A32_SINT, 128, false},
    {5, RenderFormat::R32G32B32_TYPELESS, 96, false},
    {6, RenderFormat::R32G32B32_FLOAT, 96, false},
    {7, RenderFormat::R32G32B32_UINT, 96, false},
    {8, RenderFormat::R32G32B32_SINT, 96, false},
    {9, RenderFormat::R16G16B16A16_TYPELESS, 64, false},
    {10, RenderFormat::R16G16B16A16_FLOAT, 64, false},
    {11, RenderFormat::R16G16B16A16_UNORM, 64, false},
    {12, RenderFormat::R16G16B16A16_UINT, 64, false},
    {13, RenderFormat::R16G16B16A16_SNORM, 64, false},
    {14, RenderFormat::R16G16B16A16_SINT, 64, false},
    {15, RenderFormat::R32G32_TYPELESS, 64, false},
    {16, RenderFormat::R32G32_FLOAT, 64, false},
    {17, RenderFormat::R32G32_UINT, 64, false},
    {18, RenderFormat::R32G32_SINT, 64, false},
    {27, RenderFormat::R8G8B8A8_TYPELESS, 32, false},
    {28, RenderFormat::R8G8B8A8_UNORM, 32, false},
    {29, RenderFormat::UNKNOWN, 32, false},  // R8G8B8A8_UNORM_SRGB
    {30, RenderFormat::R8G8B8A8_UINT, 32, false},
    {31, RenderFormat::R8G8B8A8_SNORM, 32, false},
    {32, RenderFormat::R8G8B8A8_SINT, 32, false},
    {33, RenderFormat::R16G16_TYPELESS, 32, false},
    {34, RenderFormat::R16G16_FLOAT, 32, false},
    {35, RenderFormat::R16G16_UNORM, 32, false},
    {36, RenderFormat::R16G16_UINT, 32, false},
    {37, RenderFormat::R16G16_SNORM, 32, false},
    {38, RenderFormat::R16G16_SINT, 32, false},
    {39, RenderFormat::R32_TYPELESS, 32, false},
    {40, RenderFormat::D32_FLOAT, 32, false},
    {41, RenderFormat::R32_FLOAT, 32, false},
    {42, RenderFormat::R32_UINT, 32, false},
    {43, RenderFormat::R32_SINT, 32, false},
    {48, RenderFormat::R8G8_TYPELESS, 16, false},
    {49, RenderFormat::R8G8_UNORM, 16, false},
    {50, RenderFormat::R8G8_UINT, 16, false},
    {51, RenderFormat::R8G8_SNORM, 16, false},
    {52, RenderFormat::R8G8_SINT, 16, false},
    {53, RenderFormat::R16_TYPELESS, 16, false},
    {54, RenderFormat::R16_FLOAT, 16, false},
    {55, RenderFormat::D16_UNORM, 16, false},
    {56, RenderFormat::R16_UNORM, 16, false},
    {57, RenderFormat::R16_UINT, 16, false},
    {58, RenderFormat::R16_SNORM, 16, false},
    {59, RenderFormat::R16_SINT, 16, false},
    {60, RenderFormat::R8_TYPELESS, 8, false},
    {61, RenderFormat::R8_UNORM, 8, false},
    {62, RenderFormat::R8_UINT, 8, false},
    {63, RenderFormat::R8_SNORM, 8, false},
    {64, RenderFormat::R8_SINT, 8, false},
    {65, RenderFormat::UNKNOWN, 8, false},   // A8_UNORM
    {85, RenderFormat::UNKNOWN, 16, false},  // B5G6R5_UNORM
    {86, RenderFormat::UNKNOWN, 16, false},  // B5G5R5A1_UNORM
    {70, RenderFormat::BC1_TYPELESS, 64, true},
    {71, RenderFormat::BC1_UNORM, 64, true},
    {72, RenderFormat::BC1_UNORM_SRGB, 64, true},
    {73, RenderFormat::BC2_TYPELESS, 128, true},
    {74, RenderFormat::BC2_UNORM, 128, true},
    {75, RenderFormat::BC2_UNORM_SRGB, 128, true},
    {76, RenderFormat::BC3_TYPELESS, 128, true},
    {77, RenderFormat::BC3_UNORM, 128, true},
    {78, RenderFormat::BC3_UNORM_SRGB, 128, true},
    {79, RenderFormat::BC4_TYPELESS, 64, true},
    {80, RenderFormat::BC4_UNORM, 64, true},
    {81, RenderFormat::BC4_SNORM, 64, true},
    {82, RenderFormat::BC5_TYPELESS, 128, true},
    {83, RenderFormat::BC5_UNORM, 128, true},
    {84, RenderFormat::BC5_SNORM, 128, true},
    {87, RenderFormat::B8G8R8A8_UNORM, 32, false},
    {88, RenderFormat::UNKNOWN, 32, false},  // B8G8R8X8_UNORM
    {91, RenderFormat::UNKNOWN, 32, false},  // B8G8R8A8_UNORM_SRGB
    {94, RenderFormat::BC6H_TYPELESS, 128, true},
    {95, RenderFormat::BC6H_UF16, 128, true},
    {96, RenderFormat::BC6H_SF16, 128, true},
    {97, RenderFormat::BC7_TYPELESS, 128, true},
    {98, RenderFormat::BC7_UNORM, 128, true},
    {99, RenderFormat::BC7_UNORM_SRGB, 128, true},
};

// A linear search; the pointer refers to the constant table and stays valid for the whole run.
// Null means the number has no row.
const FormatRow* findRow(std::uint32_t dxgiFormat) {
    for (const FormatRow& row : kFormats) {
        if (row.dxgi == dxgiFormat) return &row;
    }
    return nullptr;
}

}  // namespace

// UNKNOWN has two causes that the caller cannot tell apart here: no row at all, or a row whose
// format the render interface lacks. dxgiLayout separates them, giving zero bits only in the first
// case.
rhi::RenderFormat toRenderFormat(std::uint32_t dxgiFormat) {
    const FormatRow* row = findRow(dxgiFormat);
    return row == nullptr ? RenderFormat::UNKNOWN : row->format;
}

DxgiLayout dxgiLayout(std::uint32_t dxgiFormat) {
    const FormatRow* row = findRow(dxgiFormat);
    // The struct's defaults apply: zero bits but a 1x1 block, so code that divides by the block
    // size does not meet a zero even for an unknown format.
    if (row == nullptr) return {};
    // For 71 this gives 64 bits per 4x4 block, so a 16x16 image is 16 blocks or 128 bytes; for 28
    // it gives 32 bits per single pixel, and the same image takes 1024 bytes.
    return row->block ? DxgiLayout{row->bits, 4, 4} : DxgiLayout{row->bits, 1, 1};
}

}  // namespace Lantern
