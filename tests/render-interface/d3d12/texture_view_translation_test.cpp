/*
 * Checks two translations from texture view descriptions to D3D12: component swizzles against the
 * values D3D12's own macros give, and requested subresource ranges against what the texture holds.
 * Each test walks a table of inputs and expected results.
 */
#include "render-interface/d3d12/texture_view_translation.h"

#include "render-interface/d3d12/d3d12_headers.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(TextureViewTranslation, SwizzlesEncodeAsTheHeadersOwnMacroDoes) {
    using S = RenderSwizzle;
    const struct {
        RenderComponentMapping mapping;
        uint32_t expected;
    } cases[] = {
        {{S::IDENTITY, S::IDENTITY, S::IDENTITY, S::IDENTITY}, D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING},
        {{S::R, S::G, S::B, S::A}, D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING},
        {{S::A, S::B, S::G, S::R}, D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(3, 2, 1, 0)},
        {{S::R, S::R, S::R, S::ONE},
         D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(0, 0, 0, D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1)},
        {{S::ZERO, S::IDENTITY, S::ONE, S::G},
         D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_0, 1,
                                                 D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1, 1)},
    };
    // IDENTITY depends on its position: in the second slot it encodes as 1, the same as G, so the
    // last row expects 1 both there and in the fourth slot.
    for (const auto& c : cases) {
        EXPECT_EQ(encodeComponentMapping(c.mapping), c.expected);
    }
    // Pins the bit layout itself: 0 | 1<<3 | 2<<6 | 3<<9, plus the marker bit 1<<12, gives 0x1688.
    EXPECT_EQ(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING, 0x1688u);
}

TEST(TextureViewTranslation, AViewCoversOnlyTheMipsAndLayersTheTextureHas) {
    const struct {
        uint32_t total, first, asked, covered;
    } cases[] = {
        {5, 2, 10, 3},                                       // 10 mips from mip 2 of a 5-mip texture: mips 2 to 4
        {5, 0, 1, 1},  {5, 4, 1, 1},          {5, 5, 1, 0},  // starting past the last mip covers none
        {5, 9, 3, 0},  {1, 0, UINT32_MAX, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coveredSubresources(c.total, c.first, c.asked), c.covered)
            << c.total << " " << c.first << " " << c.asked;
    }
}

}  // namespace
}  // namespace rhi
