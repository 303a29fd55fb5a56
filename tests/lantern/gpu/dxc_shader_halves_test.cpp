// Choosing the half of an embedded shader for the interface's shader format.
#include "lantern/src/gpu/shaders/dxc_shader_halves.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lantern/shaders/PostBlend1PixelShader.h"
#include "lantern/shaders/TMEMDecodeShader.h"
#include "lantern/shaders/UbershaderVertexShader.h"

namespace {

using Format = rhi::RenderShaderFormat;

TEST(ShaderHalves, SpirvIsTheEmbeddedArrayAndOtherFormatsGetNothing) {
    // The result is a pointer and a size in bytes. For SPIR-V it is the embedded array itself, not
    // a copy, hence the comparison of addresses.
    const auto spirv = Lantern::shaderHalfFor(Format::SPIRV, TMEMDecodeShader, sizeof(TMEMDecodeShader));
    EXPECT_EQ(spirv.first, static_cast<const void*>(TMEMDecodeShader));
    EXPECT_EQ(spirv.second, sizeof(TMEMDecodeShader));
    // A format without a half gives a null pointer and size zero, never the bytes of another
    // format.
    const auto unknown = Lantern::shaderHalfFor(Format::UNKNOWN, TMEMDecodeShader, sizeof(TMEMDecodeShader));
    EXPECT_EQ(unknown.first, nullptr);
    EXPECT_EQ(unknown.second, 0u);
    // An array that belongs to no shader must give null, not some other shader's container.
    const int notAShader[4] = {};
    EXPECT_EQ(Lantern::dxilHalfOf(notAShader).first, nullptr);
}

// Each shader's own DXIL container, never another's; a build without a DXIL compiler has none.
TEST(ShaderHalves, DxilIsTheShadersOwnContainerWhenBuilt) {
    const std::pair<const void*, uint64_t> spirvHalves[] = {
        {TMEMDecodeShader, sizeof(TMEMDecodeShader)},
        {UbershaderVertexShader, sizeof(UbershaderVertexShader)},
        {PostBlend1PixelShader, sizeof(PostBlend1PixelShader)},
    };
    std::vector<const void*> seen;
    for (const auto& [words, size] : spirvHalves) {
        const auto dxil = Lantern::shaderHalfFor(Format::DXIL, words, size);
#ifdef LANTERN_DXIL_SHADERS
        ASSERT_NE(dxil.first, nullptr);
        // A DXBC container header takes 32 bytes, so anything shorter cannot be one.
        ASSERT_GE(dxil.second, 32u);
        // DXIL containers still begin with the four letters DXBC.
        EXPECT_EQ(std::memcmp(dxil.first, "DXBC", 4), 0);
        // Compares with the containers found so far, so two shaders sharing one would fail here.
        for (const void* other : seen) EXPECT_NE(dxil.first, other);
        seen.push_back(dxil.first);
#else
        EXPECT_EQ(dxil.first, nullptr);
        EXPECT_EQ(dxil.second, 0u);
#endif
    }
}

}  // namespace
