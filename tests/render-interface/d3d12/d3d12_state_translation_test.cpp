/*
 * Checks that render-interface enumeration values passed to the overloaded toD3D12 come back as
 * the matching Direct3D 12 constants. The cases sample the enumerations instead of walking them in
 * full, with weight on the values where a plain cast would go wrong. UNKNOWN and numbers cast in
 * from outside an enumeration must still give a valid constant, so the tests also pin the fallback
 * chosen for them.
 */
#include "render-interface/d3d12/d3d12_state_translation.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

// Direct3D 12 numbers SRC_ALPHA_SAT 11 and BLEND_FACTOR 14, leaving 12 and 13 unused, so cases on
// both sides of that gap catch a translation that merely casts.
TEST(D3D12StateTranslation, BlendFactorsPastSourceAlphaSaturateSkipTwoNumbers) {
    const struct {
        RenderBlend blend;
        D3D12_BLEND d3d12;
    } cases[] = {
        {RenderBlend::ZERO, D3D12_BLEND_ZERO},
        {RenderBlend::ONE, D3D12_BLEND_ONE},
        {RenderBlend::INV_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA},
        {RenderBlend::SRC_ALPHA_SAT, D3D12_BLEND_SRC_ALPHA_SAT},
        {RenderBlend::BLEND_FACTOR, D3D12_BLEND_BLEND_FACTOR},
        {RenderBlend::INV_BLEND_FACTOR, D3D12_BLEND_INV_BLEND_FACTOR},
        {RenderBlend::SRC1_COLOR, D3D12_BLEND_SRC1_COLOR},
        {RenderBlend::INV_SRC1_ALPHA, D3D12_BLEND_INV_SRC1_ALPHA},
        {RenderBlend::UNKNOWN, D3D12_BLEND_ZERO},
        {static_cast<RenderBlend>(18), D3D12_BLEND_ZERO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toD3D12(c.blend), c.d3d12) << static_cast<uint32_t>(c.blend);
    }
}

// D3D12_LOGIC_OP_CLEAR is 0, so a fallback to zero would wipe the target; UNKNOWN has to give
// NOOP, which leaves it alone.
TEST(D3D12StateTranslation, LogicOperationsCountFromZero) {
    EXPECT_EQ(toD3D12(RenderLogicOperation::CLEAR), D3D12_LOGIC_OP_CLEAR);
    EXPECT_EQ(toD3D12(RenderLogicOperation::COPY), D3D12_LOGIC_OP_COPY);
    EXPECT_EQ(toD3D12(RenderLogicOperation::XOR), D3D12_LOGIC_OP_XOR);
    EXPECT_EQ(toD3D12(RenderLogicOperation::OR_INVERTED), D3D12_LOGIC_OP_OR_INVERTED);
    EXPECT_EQ(toD3D12(RenderLogicOperation::UNKNOWN), D3D12_LOGIC_OP_NOOP);
}

TEST(D3D12StateTranslation, ValuesOutsideAnEnumerationTakeTheHarmlessMember) {
    EXPECT_EQ(toD3D12(RenderComparisonFunction::GREATER_EQUAL), D3D12_COMPARISON_FUNC_GREATER_EQUAL);
    EXPECT_EQ(toD3D12(static_cast<RenderComparisonFunction>(9)), D3D12_COMPARISON_FUNC_NEVER);
    // The plain DECR wraps from 0 to 255 and the SAT forms clamp, so these two cases catch a swap
    // of wrapping and clamping.
    EXPECT_EQ(toD3D12(RenderStencilOp::DECREMENT_AND_WRAP), D3D12_STENCIL_OP_DECR);
    EXPECT_EQ(toD3D12(RenderStencilOp::INCREMENT_AND_CLAMP), D3D12_STENCIL_OP_INCR_SAT);
    EXPECT_EQ(toD3D12(RenderStencilOp::UNKNOWN), D3D12_STENCIL_OP_KEEP);
    EXPECT_EQ(toD3D12(RenderBlendOperation::MAX), D3D12_BLEND_OP_MAX);
    EXPECT_EQ(toD3D12(static_cast<RenderBlendOperation>(6)), D3D12_BLEND_OP_ADD);
    EXPECT_EQ(toD3D12(RenderTextureAddressMode::MIRROR_ONCE), D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE);
    EXPECT_EQ(toD3D12(RenderTextureAddressMode::UNKNOWN), D3D12_TEXTURE_ADDRESS_MODE_WRAP);
    EXPECT_EQ(toD3D12(RenderShaderVisibility::PIXEL), D3D12_SHADER_VISIBILITY_PIXEL);
    EXPECT_EQ(toD3D12(RenderShaderVisibility::UNKNOWN), D3D12_SHADER_VISIBILITY_ALL);
    EXPECT_EQ(toD3D12(RenderBorderColor::OPAQUE_WHITE), D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
    EXPECT_EQ(toD3D12(RenderBorderColor::UNKNOWN), D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK);
}

}  // namespace
}  // namespace rhi
