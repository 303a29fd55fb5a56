/*
 * Compares what bufferResourceDesc, bufferInitialState and textureResourceDesc compute from plain
 * requests with the D3D12 values expected for them. Buffers run through a table, and both buffer
 * functions receive the same row's request, so size, flags and first state are checked together.
 * Textures use one request that is changed halfway, which shows how the same numbers are read
 * under another dimension. Nothing here creates a resource or needs a device.
 */
#include "render-interface/d3d12/resource_descriptions.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(ResourceDescriptions, BuffersSizesFlagsAndFirstStates) {
    namespace B = RenderBufferFlag;
    using H = RenderHeapType;
    // Heap type and usage flags decide a row's result. D3D12 fixes the first state for two heaps:
    // upload memory starts as GENERIC_READ and readback memory as COPY_DEST. An acceleration
    // structure has a fixed state too and needs the unordered-access flag. The rounding touches
    // constant buffers: 100 becomes 256, 512 is already two units, and a vertex buffer of 100
    // stays 100.
    const struct {
        const char* name;
        RenderBufferDesc desc;
        uint64_t width;
        D3D12_RESOURCE_FLAGS flags;
        D3D12_RESOURCE_STATES state;
    } cases[] = {
        {"a constant buffer is raised to 256 bytes",
         {100, H::DEFAULT, B::CONSTANT},
         256,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_COMMON},
        {"a vertex buffer keeps its size",
         {100, H::DEFAULT, B::VERTEX},
         100,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_COMMON},
        {"a constant buffer of whole units stays",
         {512, H::DEFAULT, B::CONSTANT},
         512,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_COMMON},
        {"an upload buffer is read",
         {64, H::UPLOAD, B::VERTEX},
         64,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_GENERIC_READ},
        {"a readback buffer is copied into",
         {64, H::READBACK, B::NONE},
         64,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_COPY_DEST},
        {"an acceleration structure",
         {64, H::DEFAULT, B::ACCELERATION_STRUCTURE},
         64,
         D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {"a shader-written buffer",
         {64, H::DEFAULT, B::STORAGE | B::UNORDERED_ACCESS},
         64,
         D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS,
         D3D12_RESOURCE_STATE_COMMON},
        {"a storage-only buffer allows no unordered access",
         {64, H::DEFAULT, B::STORAGE},
         64,
         D3D12_RESOURCE_FLAG_NONE,
         D3D12_RESOURCE_STATE_COMMON},
        {"build scratch memory",
         {64, H::DEFAULT, B::ACCELERATION_STRUCTURE_SCRATCH},
         64,
         D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS,
         D3D12_RESOURCE_STATE_COMMON},
    };
    for (const auto& c : cases) {
        const D3D12_RESOURCE_DESC resource = bufferResourceDesc(c.desc);
        EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_BUFFER) << c.name;
        EXPECT_EQ(resource.Width, c.width) << c.name;
        // D3D12 takes buffers in row-major layout alone; another value here would make resource
        // creation fail.
        EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR) << c.name;
        EXPECT_EQ(resource.Flags, c.flags) << c.name;
        EXPECT_EQ(bufferInitialState(c.desc), c.state) << c.name;
    }
}

// D3D12 keeps depth and array size in one shared field. Depth 8 and array size 3 are different
// numbers, so the result reveals which one was read: 8 for the 3D texture, 3 once the dimension
// becomes 2D.
TEST(ResourceDescriptions, TexturesReadDepthOnlyIn3DAndArraySizeOtherwise) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_3D;
    desc.width = 64;
    desc.height = 32;
    desc.depth = 8;
    desc.arraySize = 3;
    desc.mipLevels = 4;
    desc.format = RenderFormat::R16G16B16A16_FLOAT;
    desc.flags = RenderTextureFlag::UNORDERED_ACCESS | RenderTextureFlag::STORAGE | RenderTextureFlag::CUBE;
    D3D12_RESOURCE_DESC resource = textureResourceDesc(desc);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE3D);
    EXPECT_EQ(resource.DepthOrArraySize, 8);
    EXPECT_EQ(resource.MipLevels, 4);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS) << "storage and cube change nothing";
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_UNKNOWN);

    // Depth, array size, mip count and format carry over from the first half, so the dimension
    // alone turns the 8 into a 3.
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.multisampling.sampleCount = 4;
    desc.textureArrangement = RenderTextureArrangement::ROW_MAJOR;
    desc.flags = RenderTextureFlag::RENDER_TARGET | RenderTextureFlag::DEPTH_TARGET;
    resource = textureResourceDesc(desc);
    EXPECT_EQ(resource.DepthOrArraySize, 3);
    EXPECT_EQ(resource.SampleDesc.Count, 4u);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(resource.Flags,
              static_cast<D3D12_RESOURCE_FLAGS>(static_cast<uint32_t>(D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET) |
                                                static_cast<uint32_t>(D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL)));
}

}  // namespace
}  // namespace rhi
