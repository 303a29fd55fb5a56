/*
 * Checks the translation of sampler descriptions into D3D12 samplers and, from those, into static
 * samplers for a root signature. samplerFilter is tested alone, and toD3D12SamplerDesc is then
 * tested for the fields that depend on a switch, such as anisotropy and comparison. The last test
 * chains both steps, feeding the translated sampler into toStaticSampler.
 */
#include "render-interface/d3d12/sampler_translation.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

RenderSamplerDesc samplerWith(RenderFilter minFilter, RenderFilter magFilter, RenderMipmapMode mip, bool compare) {
    RenderSamplerDesc desc;
    desc.minFilter = minFilter;
    desc.magFilter = magFilter;
    desc.mipmapMode = mip;
    desc.comparisonEnabled = compare;
    return desc;
}

TEST(SamplerTranslation, FilterIsTheSumOfTheLinearAndComparisonBits) {
    using F = RenderFilter;
    using M = RenderMipmapMode;
    // D3D12 filters are bit sums: 0x10 for linear minification, 0x4 for linear magnification, 0x1
    // for linear mips and 0x80 for comparison. The last row gives 0x10 + 0x4 + 0x80 = 0x94. The
    // mixed rows catch swapped minification and magnification bits, which the first two rows
    // cannot.
    const struct {
        RenderSamplerDesc desc;
        D3D12_FILTER filter;
    } cases[] = {
        {samplerWith(F::NEAREST, F::NEAREST, M::NEAREST, false), D3D12_FILTER_MIN_MAG_MIP_POINT},
        {samplerWith(F::LINEAR, F::LINEAR, M::LINEAR, false), D3D12_FILTER_MIN_MAG_MIP_LINEAR},
        {samplerWith(F::NEAREST, F::LINEAR, M::NEAREST, false), D3D12_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT},
        {samplerWith(F::LINEAR, F::NEAREST, M::LINEAR, false), D3D12_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR},
        {samplerWith(F::LINEAR, F::LINEAR, M::NEAREST, true), D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(samplerFilter(c.desc), c.filter);
    }
}

TEST(SamplerTranslation, AnisotropyOverridesTheFiltersAndSetsTheMaximum) {
    RenderSamplerDesc desc =
        samplerWith(RenderFilter::NEAREST, RenderFilter::NEAREST, RenderMipmapMode::NEAREST, false);
    desc.anisotropyEnabled = true;
    desc.maxAnisotropy = 8;
    // The three filters are still NEAREST, so this value can come from the anisotropy switch
    // alone.
    EXPECT_EQ(toD3D12SamplerDesc(desc).Filter, D3D12_FILTER_ANISOTROPIC);
    EXPECT_EQ(toD3D12SamplerDesc(desc).MaxAnisotropy, 8u);
    desc.comparisonEnabled = true;
    EXPECT_EQ(toD3D12SamplerDesc(desc).Filter, D3D12_FILTER_COMPARISON_ANISOTROPIC);
    // maxAnisotropy still holds 8, but with the switch off it is ignored and the result is 1.
    desc.anisotropyEnabled = false;
    EXPECT_EQ(toD3D12SamplerDesc(desc).MaxAnisotropy, 1u);
}

TEST(SamplerTranslation, ComparisonFunctionOnlyWhenComparing) {
    RenderSamplerDesc desc;
    desc.comparisonFunc = RenderComparisonFunction::GREATER;
    // GREATER is already set but has no effect until comparison is enabled.
    EXPECT_EQ(toD3D12SamplerDesc(desc).ComparisonFunc, D3D12_COMPARISON_FUNC_NEVER);
    desc.comparisonEnabled = true;
    EXPECT_EQ(toD3D12SamplerDesc(desc).ComparisonFunc, D3D12_COMPARISON_FUNC_GREATER);
}

TEST(SamplerTranslation, BorderColoursAndStaticSamplerFields) {
    // A normal sampler takes four border components, a static one just three fixed colours, so a
    // row gives both forms. UNKNOWN falls back to transparent black in each.
    const struct {
        RenderBorderColor color;
        float rgba[4];
        D3D12_STATIC_BORDER_COLOR baked;
    } cases[] = {
        {RenderBorderColor::TRANSPARENT_BLACK, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {RenderBorderColor::OPAQUE_BLACK, {0, 0, 0, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK},
        {RenderBorderColor::OPAQUE_WHITE, {1, 1, 1, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE},
        {RenderBorderColor::UNKNOWN, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
    };
    for (const auto& c : cases) {
        RenderSamplerDesc desc;
        desc.borderColor = c.color;
        desc.addressU = RenderTextureAddressMode::BORDER;
        desc.minLOD = 1.0f;
        desc.maxLOD = 4.0f;
        const D3D12_SAMPLER_DESC sampler = toD3D12SamplerDesc(desc);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(sampler.BorderColor[i], c.rgba[i]) << static_cast<uint32_t>(c.color) << " component " << i;
        }
        // The colour is passed beside the translated sampler because a static sampler needs the
        // named colour, not the components. The last two arguments are the shader register and the
        // register space.
        const D3D12_STATIC_SAMPLER_DESC baked = toStaticSampler(sampler, c.color, RenderShaderVisibility::VERTEX, 5, 2);
        EXPECT_EQ(baked.BorderColor, c.baked);
        EXPECT_EQ(baked.AddressU, D3D12_TEXTURE_ADDRESS_MODE_BORDER);
        EXPECT_EQ(baked.Filter, sampler.Filter);
        EXPECT_EQ(baked.MinLOD, 1.0f);
        EXPECT_EQ(baked.MaxLOD, 4.0f);
        EXPECT_EQ(baked.ShaderRegister, 5u);
        EXPECT_EQ(baked.RegisterSpace, 2u);
        EXPECT_EQ(baked.ShaderVisibility, D3D12_SHADER_VISIBILITY_VERTEX);
    }
}

}  // namespace
}  // namespace rhi
