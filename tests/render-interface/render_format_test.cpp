/*
 * Pins the element size, the numeric value and the block-compression test of render formats. Sizes
 * are checked row by row from one table, while the numbers and the bounds of the compressed range
 * are checked singly. The value 75, one past BC7_UNORM_SRGB, serves as out-of-range input for both
 * the size and the compression checks.
 */
#include "render-interface/render_format.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

struct ElementSizeCase {
    RenderFormat format;
    // Bytes of one texel, or of one 4x4 block for the BC formats: 8 for BC1 and BC4, 16 for the
    // others. UNKNOWN and values outside the enumeration expect 1 rather than 0.
    uint32_t bytes;
};

// Every group boundary of the table and the cases where typeless and typed siblings or
// depth formats could be mixed up.
const ElementSizeCase ElementSizeCases[] = {
    {RenderFormat::UNKNOWN, 1},
    {RenderFormat::R32G32B32A32_TYPELESS, 16},
    {RenderFormat::R32G32B32A32_SINT, 16},
    {RenderFormat::R32G32B32_TYPELESS, 12},
    {RenderFormat::R32G32B32_SINT, 12},
    {RenderFormat::R16G16B16A16_TYPELESS, 8},
    {RenderFormat::R16G16B16A16_SINT, 8},
    {RenderFormat::R32G32_TYPELESS, 8},
    {RenderFormat::R32G32_SINT, 8},
    {RenderFormat::R8G8B8A8_TYPELESS, 4},
    {RenderFormat::R8G8B8A8_UNORM, 4},
    {RenderFormat::B8G8R8A8_UNORM, 4},
    {RenderFormat::R16G16_SINT, 4},
    {RenderFormat::R32_TYPELESS, 4},
    {RenderFormat::D32_FLOAT, 4},
    {RenderFormat::D32_FLOAT_S8_UINT, 8},
    {RenderFormat::R32_FLOAT, 4},
    {RenderFormat::R32_SINT, 4},
    {RenderFormat::R8G8_TYPELESS, 2},
    {RenderFormat::R8G8_SINT, 2},
    {RenderFormat::R16_TYPELESS, 2},
    {RenderFormat::D16_UNORM, 2},
    {RenderFormat::R16_SINT, 2},
    {RenderFormat::R8_TYPELESS, 1},
    {RenderFormat::R8_SINT, 1},
    {RenderFormat::BC1_TYPELESS, 8},
    {RenderFormat::BC1_UNORM_SRGB, 8},
    {RenderFormat::BC2_TYPELESS, 16},
    {RenderFormat::BC3_UNORM_SRGB, 16},
    {RenderFormat::BC4_TYPELESS, 8},
    {RenderFormat::BC4_SNORM, 8},
    {RenderFormat::BC5_TYPELESS, 16},
    {RenderFormat::BC6H_TYPELESS, 16},
    {RenderFormat::BC7_TYPELESS, 16},
    {RenderFormat::BC7_UNORM_SRGB, 16},
    {static_cast<RenderFormat>(75), 1},
    {static_cast<RenderFormat>(0xFFFFFFFF), 1},
};

TEST(RenderFormat, ElementSizesFollowTheFormatTable) {
    for (const ElementSizeCase& c : ElementSizeCases) {
        // The failing row is reported by its number, because the values cast from 75 and
        // 0xFFFFFFFF have no enumerator to name them.
        EXPECT_EQ(formatElementSize(c.format), c.bytes) << "format " << static_cast<uint32_t>(c.format);
    }
}

// A change that renumbers one of these formats fails here. The last two checks also fix the ends
// of the BC formats at 54 and 74.
TEST(RenderFormat, FormatNumbersAreThoseOfTheInterface) {
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::B8G8R8A8_UNORM), 24u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::D32_FLOAT), 32u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::D16_UNORM), 44u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::BC1_TYPELESS), 54u);
    EXPECT_EQ(static_cast<uint32_t>(RenderFormat::BC7_UNORM_SRGB), 74u);
}

TEST(RenderFormat, OnlyBlockCompressedFormatsCountInBlocks) {
    EXPECT_FALSE(formatIsBlockCompressed(RenderFormat::R8_SINT));
    EXPECT_TRUE(formatIsBlockCompressed(RenderFormat::BC1_TYPELESS));
    EXPECT_TRUE(formatIsBlockCompressed(RenderFormat::BC7_UNORM_SRGB));
    EXPECT_FALSE(formatIsBlockCompressed(static_cast<RenderFormat>(75)));
}

}  // namespace
}  // namespace rhi
