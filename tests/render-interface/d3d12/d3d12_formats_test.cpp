/*
 * Checks how render formats translate to DXGI formats, and which formats the depth-stencil and
 * shader views of a resource then use. Three tests go through toDXGI: by named pairs, by the one
 * combined depth and stencil format, and by walking the enum from end to end. The last test feeds
 * DXGI formats straight to the two view helpers, including the typeless format that toDXGI gives
 * for depth with stencil.
 */
#include "render-interface/d3d12/d3d12_formats.h"

#include <gtest/gtest.h>

#include <set>

namespace rhi {
namespace {

TEST(D3D12Formats, NamedFormatsMapToTheDXGIFormatOfTheSameName) {
    const struct {
        RenderFormat format;
        DXGI_FORMAT dxgi;
    } cases[] = {
        {RenderFormat::UNKNOWN, DXGI_FORMAT_UNKNOWN},
        {RenderFormat::R32G32B32A32_TYPELESS, DXGI_FORMAT_R32G32B32A32_TYPELESS},
        {RenderFormat::R16G16B16A16_UNORM, DXGI_FORMAT_R16G16B16A16_UNORM},
        {RenderFormat::R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},
        {RenderFormat::B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM},
        {RenderFormat::D32_FLOAT, DXGI_FORMAT_D32_FLOAT},
        {RenderFormat::R32_FLOAT, DXGI_FORMAT_R32_FLOAT},
        {RenderFormat::D16_UNORM, DXGI_FORMAT_D16_UNORM},
        {RenderFormat::R8_SINT, DXGI_FORMAT_R8_SINT},
        {RenderFormat::BC1_TYPELESS, DXGI_FORMAT_BC1_TYPELESS},
        {RenderFormat::BC5_SNORM, DXGI_FORMAT_BC5_SNORM},
        {RenderFormat::BC6H_SF16, DXGI_FORMAT_BC6H_SF16},
        {RenderFormat::BC7_UNORM_SRGB, DXGI_FORMAT_BC7_UNORM_SRGB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDXGI(c.format), c.dxgi) << "format " << static_cast<uint32_t>(c.format);
    }
}

TEST(D3D12Formats, DepthWithStencilStaysTypelessSoBothViewKindsCanReadIt) {
    EXPECT_EQ(toDXGI(RenderFormat::D32_FLOAT_S8_UINT), DXGI_FORMAT_R32G8X24_TYPELESS);
}

TEST(D3D12Formats, EveryFormatHasItsOwnDXGIFormatAndOthersAreInvalid) {
    std::set<DXGI_FORMAT> seen;
    // Casting each number below RenderFormatCount relies on the enum running from 0 without gaps;
    // a format added without a mapping shows up as UINT32_MAX here.
    for (uint32_t value = 0; value < RenderFormatCount; value++) {
        const DXGI_FORMAT dxgi = toDXGI(static_cast<RenderFormat>(value));
        EXPECT_NE(static_cast<uint32_t>(dxgi), UINT32_MAX) << value;
        // insert reports false in second when the value was already there, so two formats mapped
        // to one DXGI format fail at the later one.
        EXPECT_TRUE(seen.insert(dxgi).second) << "format " << value << " shares its DXGI format";
    }
    // The count is the first value past the enum, so this pins the boundary itself. The invalid
    // answer is UINT32_MAX rather than DXGI_FORMAT_UNKNOWN, because UNKNOWN is the proper answer
    // for RenderFormat::UNKNOWN.
    EXPECT_EQ(static_cast<uint32_t>(toDXGI(static_cast<RenderFormat>(RenderFormatCount))), UINT32_MAX);
    EXPECT_EQ(static_cast<uint32_t>(toDXGI(static_cast<RenderFormat>(1000))), UINT32_MAX);
}

TEST(D3D12Formats, ViewsOfDepthFormatsReadThemTyped) {
    const struct {
        DXGI_FORMAT resource;
        DXGI_FORMAT depthStencilView;
        DXGI_FORMAT shaderView;
    } cases[] = {
        {DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT},
        {DXGI_FORMAT_R32G8X24_TYPELESS, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS},
        {DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_D16_UNORM},
        {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(depthStencilViewFormat(c.resource), c.depthStencilView) << c.resource;
        EXPECT_EQ(shaderViewFormat(c.resource), c.shaderView) << c.resource;
    }
}

}  // namespace
}  // namespace rhi
