// The framebuffer renderer's arithmetic against hand-worked values (scissors and viewports in
// target pixels, the pair's horizontal extension, clip rectangles, texture-array growth), the GPU
// tile records of tile-copy tiles, the circuit-glow switch and table, the vertex pass's ranges and
// thread groups, and what the shared descriptor sets name from frame to frame, on the software GPU.

#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"
#include "lantern/src/gpu/framebuffers/circuit_glow.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/vertex_passes.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_records.h"
#include "lantern/src/texture/texture.h"
#include "lantern/src/texture/texture_cache.h"
#include "tests/lantern/gpu/lantern_gpu_fixture.h"

#include <gtest/gtest.h>

namespace Lantern::test {
namespace {

constexpr float kScale2[2] = {2.0f, 2.0f};
constexpr float kScale1[2] = {1.0f, 1.0f};
constexpr float kScale1By3[2] = {1.0f, 3.0f};

struct ScissorCase {
    const char* name;
    SubpixelRect rect;
    const float* scale;
    int32_t width;
    float horizontalScale;
    float extendedFraction;
    int32_t misalignment;
    uint16_t leftOrigin;
    uint16_t rightOrigin;
    PixelRect expected;
};

TEST(FramebufferRendererArithmetic, ScissorRectanglesInTargetPixels) {
    const ScissorCase cases[] = {
        {"whole pixels doubled",
         {40, 80, 440, 480},
         kScale2,
         320,
         1.0f,
         0.0f,
         0,
         NoOrigin,
         NoOrigin,
         {20, 40, 220, 240}},
        {"quarter pixels round up",
         {41, 80, 441, 480},
         kScale2,
         320,
         1.0f,
         0.0f,
         0,
         NoOrigin,
         NoOrigin,
         {22, 40, 222, 240}},
        {"null rect", {10, 10, 0, 0}, kScale2, 320, 1.0f, 0.0f, 0, NoOrigin, NoOrigin, {0, 0, 0, 0}},
        // Left origin at the left edge (0): o = 0; native pixels of 3: 100 - 100 mod 3 - 1 = 98.
        {"left origin snaps to native pixels",
         {400, 0, 800, 40},
         kScale1By3,
         320,
         1.0f,
         1.0f,
         1,
         0,
         NoOrigin,
         {98, 0, 200, 30}},
        // Extension around the centre (160): (40 - 160) * 0.75 + 160 = 70.
        {"narrowed around the centre",
         {160, 0, 1120, 40},
         kScale1,
         320,
         0.75f,
         0.0f,
         0,
         NoOrigin,
         NoOrigin,
         {70, 0, 250, 10}},
    };
    for (const ScissorCase& c : cases) {
        const PixelRect r = computeScissorRect(c.rect, c.scale, c.width, c.horizontalScale, c.extendedFraction,
                                               c.misalignment, c.leftOrigin, c.rightOrigin);
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(FramebufferRendererArithmetic, ViewportRectanglesKeepFractions) {
    const ViewportRect r = computeViewportRect({40, 80, 440, 480}, kScale2, 320, 1.0f, 0.0f, 0.0f, NoOrigin, NoOrigin);
    EXPECT_FLOAT_EQ(r.x, 20.0f);
    EXPECT_FLOAT_EQ(r.y, 40.0f);
    EXPECT_FLOAT_EQ(r.width, 200.0f);
    EXPECT_FLOAT_EQ(r.height, 200.0f);
    // A right origin at the right edge (1024) keeps that edge where it is under any extension.
    const ViewportRect right = computeViewportRect({0, 0, 1280, 40}, kScale1, 320, 0.5f, 1.0f, 0.0f, NoOrigin, 1024);
    EXPECT_FLOAT_EQ(right.x + right.width, 320.0f);
    EXPECT_FLOAT_EQ(right.x, 80.0f);
}

TEST(FramebufferRendererArithmetic, PairExtensionOnlyForNativeAspectScissors) {
    const struct {
        const char* name;
        SubpixelRect scissor;
        float expected;
    } cases[] = {
        {"4:3 scissor", {0, 0, 320 << 2, 240 << 2}, (16.0f / 9.0f) / (4.0f / 3.0f)},
        {"9 % wider", {0, 0, 349 << 2, 240 << 2}, (16.0f / 9.0f) / (4.0f / 3.0f)},
        {"12 % wider", {0, 0, 360 << 2, 240 << 2}, 1.0f},
        {"square", {0, 0, 240 << 2, 240 << 2}, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(pairExtension(c.scissor, 4.0f / 3.0f, 16.0f / 9.0f), c.expected) << c.name;
    }
}

TEST(FramebufferRendererArithmetic, ClipRectanglesAndTextureSetGrowth) {
    Viewport viewport;
    viewport.scale[0] = 160.0f;
    viewport.scale[1] = 120.0f;
    viewport.translate[0] = 160.0f;
    viewport.translate[1] = 120.0f;
    const int16_t ratios[4] = {1, 1, -1, -1};
    EXPECT_EQ(viewport.clipRect(ratios), SubpixelRect(0, 0, 320 << 2, 240 << 2));
    const int16_t swapped[4] = {-1, -1, 1, 1};
    EXPECT_EQ(viewport.clipRect(swapped), SubpixelRect(0, 0, 320 << 2, 240 << 2)) << "corners are ordered";

    EXPECT_EQ(grownTextureSetSize(100), 151u) << "100 indices need 101 entries; the set gets half again";
    EXPECT_EQ(grownTextureSetSize(0), 1u);
}

TEST(CircuitGlow, OnlyTheSingleCharacterOneSwitchesItOn) {
    const struct {
        const char* value;
        bool enables;
    } cases[] = {{"1", true}, {"1 ", false}, {" 1", false},   {"0", false},
                 {"", false}, {"11", false}, {"true", false}, {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(circuitGlowValueEnables(c.value), c.enables) << (c.value != nullptr ? c.value : "(unset)");
    }
    EXPECT_EQ(circuitGlowFlags(0x790543CD95241BC6ull), 0x100u);
    EXPECT_EQ(circuitGlowFlags(0xF6BB1DA5822F0706ull), 0x15100u);
    EXPECT_EQ(circuitGlowFlags(0x790543CD95241BC7ull), 0u);
}

TEST(VertexPasses, ThreadGroupsCoverEveryVertex) {
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}, {100, 2}, {128, 2}, {129, 3}};
    for (const auto& c : cases) EXPECT_EQ(vertexGroupCount(c[0]), c[1]) << c[0] << " vertices";
}

class FramebufferRendererTest : public LanternGpuTest {
protected:
    void TearDown() override {
        manager.tileCopies.clear();
        LanternGpuTest::TearDown();
    }

    // A tile copy of the framebuffer manager under `id`, with its own texture.
    TileCopy& addTileCopy(uint64_t id, uint32_t width, uint32_t height, bool ulScaleS) {
        TileCopy& copy = manager.tileCopies[id];
        copy.id = id;
        copy.texture = makeTexture(64, 32, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::NONE);
        copy.textureWidth = 64;
        copy.textureHeight = 32;
        copy.width = width;
        copy.height = height;
        copy.ulScaleS = ulScaleS;
        copy.ulScaleT = true;
        copy.texelShift[0] = 3;
        copy.texelMask[1] = 0xFF;
        return copy;
    }

    static DrawCallTile tileCopyTile(uint64_t id, uint16_t width, uint16_t height, bool reinterpret) {
        DrawCallTile tile;
        tile.valid = 1;
        tile.fromTileCopy = 1;
        tile.hash = id;
        tile.copyWidth = width;
        tile.copyHeight = height;
        tile.reinterpret = reinterpret ? 1 : 0;
        return tile;
    }

    FramebufferManager manager;
};

TEST_F(FramebufferRendererTest, TileCopyTilesTakeFreeIndicesThenGrowTheTable) {
    FramebufferRenderer renderer(worker.get(), true, 1, library.get());
    addTileCopy(7, 640, 240, false);
    addTileCopy(8, 64, 64, true);
    renderer.updateTextureCache(nullptr);
    renderer.textureCount = 12;
    renderer.freeTextureIndices = {5};

    DrawCallTile tiles[4] = {
        tileCopyTile(7, 320, 240, false), tileCopyTile(8, 32, 16, true), tileCopyTile(99, 32, 32, false), {}};
    GPUTile gpuTiles[4] = {};
    gpuTiles[2].flags = 0x1234;  // no copy has id 99: the record stays as it was
    gpuTiles[3].flags = 0x0F0F;  // not valid: untouched
    renderer.setupTextureTiles(tiles, 4, gpuTiles, manager, nullptr, 1);

    EXPECT_FLOAT_EQ(gpuTiles[0].tcScale[0], 2.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].tcScale[1], 1.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale[0], 1.0f) << "ulScaleS off";
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale[1], 1.0f);
    EXPECT_EQ(gpuTiles[0].textureIndex, 5u) << "the free index first";
    EXPECT_EQ(gpuTiles[0].texelShift[0], 3u);
    EXPECT_EQ(gpuTiles[0].texelMask[1], 0xFFu);
    EXPECT_FLOAT_EQ(gpuTiles[0].textureDimensions[0], 64.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].textureDimensions[2], 1.0f);
    EXPECT_EQ(gpuTiles[0].flags, 0x7u) << "copy without reinterpretation";

    EXPECT_FLOAT_EQ(gpuTiles[1].ulScale[0], 2.0f) << "ulScaleS on";
    EXPECT_FLOAT_EQ(gpuTiles[1].tcScale[1], 4.0f);
    EXPECT_EQ(gpuTiles[1].textureIndex, 12u) << "then one past the table";
    EXPECT_EQ(gpuTiles[1].flags, 0x6u);
    EXPECT_EQ(renderer.textureCount, 13u);

    EXPECT_EQ(gpuTiles[2].flags, 0x34u) << "only the low byte survives";
    EXPECT_EQ(gpuTiles[3].flags, 0x0F0Fu);
    ASSERT_EQ(renderer.tileTextureBindings.size(), 2u);
    EXPECT_EQ(renderer.tileTextureBindings[1].index, 12u);
    EXPECT_EQ(renderer.tileTextureBarriers.size(), 2u);

    renderer.updateTextureCache(nullptr);
    EXPECT_TRUE(renderer.tileTextureBindings.empty()) << "a new frame starts without tile-copy bindings";
}

TEST_F(FramebufferRendererTest, TheVertexPassTransformsEachVertexOncePerFrame) {
    Workload workload;
    workload.reset();
    DrawData& data = workload.drawData;
    auto addVertices = [&](uint32_t count) {
        for (uint32_t i = 0; i < count; i++) {
            data.srcPos.insert(data.srcPos.end(), {float(i), 0.0f, 0.0f});
            data.srcVel.insert(data.srcVel.end(), {0.0f, 0.0f, 0.0f});
            data.srcTc.insert(data.srcTc.end(), {0.0f, 0.0f});
            data.srcTcVel.insert(data.srcTcVel.end(), {0.0f, 0.0f});
            data.srcCol.insert(data.srcCol.end(), {255, 255, 255, 255});
            data.srcViewProjIndices.push_back(0);
            data.srcWorldIndices.push_back(0);
            data.srcFogIndices.push_back(0);
            data.srcLightIndices.push_back(0);
            data.srcLightCounts.push_back(0);
            data.srcLookAtIndices.push_back(0);
        }
        data.updateRangeEnds();
        workload.createDrawBuffers(worker.get());
        BufferTransferQueue queue(device.get());
        workload.uploadDrawData(worker.get(), &queue);
        queue.waitForIdle();
        data.advanceRangeStarts();
    };
    addVertices(100);
    FramebufferRendererDescriptors descriptors(device.get());

    VertexTransformPass pass;
    pass.setup(descriptors, workload, 0.0f, 1.0f);
    EXPECT_EQ(pass.constants.vertexStart, 0u);
    EXPECT_EQ(pass.constants.vertexCount, 100u);
    EXPECT_EQ(vertexGroupCount(pass.constants.vertexCount), 2u);
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenPos].written, 1600u);
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenTc].written, 800u);

    addVertices(28);
    VertexTransformPass later;
    later.setup(descriptors, workload, 0.0f, 1.0f);
    EXPECT_EQ(later.constants.vertexStart, 100u) << "only the vertices added since";
    EXPECT_EQ(later.constants.vertexCount, 28u);
}

TEST_F(FramebufferRendererTest, StoredFramebuffersFollowTheTargetsTheyWereMadeFor) {
    // An interpolated frame draws into a target lent under the shown framebuffer's key: the
    // storage must hand out a framebuffer of that target, not the one made for the key before.
    RenderTarget own(0x100000, TargetUsage::Color, rhi::RenderMultisampling(), false);
    RenderTarget lent(0x100000, TargetUsage::Color, rhi::RenderMultisampling(), false);
    RenderTarget depth(0, TargetUsage::Depth, rhi::RenderMultisampling(), false);
    own.resize(worker.get(), 8, 8);
    lent.resize(worker.get(), 8, 8);
    depth.setupDepth(worker.get(), 8, 8);
    RenderFramebufferStorage storage(device.get());
    const RenderFramebufferKey key = {{0x100000, 8, 2, TargetUsage::Color}, {0, 0, 0, TargetUsage::Depth}, 0};
    const RenderFramebufferStorage::Entry& first = storage.get(key, &own, &depth);
    const RenderFramebufferStorage::Entry& second = storage.get(key, &lent, &depth);
    EXPECT_EQ(first.colorTarget, &own);
    EXPECT_EQ(second.colorTarget, &lent);
    EXPECT_NE(first.framebuffer.get(), second.framebuffer.get());
    EXPECT_EQ(&storage.get(key, &own, &depth), &first);  // cached, not rebuilt
    storage.removeTarget(&lent);
    EXPECT_EQ(storage.entries.size(), 1u);
}

TEST_F(FramebufferRendererTest, TextureArrayElementsOfTexturesGoneSinceTheLastFrameNameTheDummy) {
    // An element names its texture until it is written again, and the driver reads the elements
    // when the list runs: a texture the cache evicted, or a tile copy of an earlier frame, may be
    // destroyed by the time the next frame binds the arrays.
    FramebufferRenderer renderer(worker.get(), true, 1, library.get());
    renderer.resetFramebuffers(worker.get(), false, 0.0f, rhi::RenderMultisampling());
    TextureCache cache(worker.get(), worker.get(), 1, library.get());
    auto cachedTexture = [&] {
        auto texture = std::make_unique<Texture>();
        texture->texture = makeTexture(4, 4, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::NONE);
        texture->width = texture->height = 4;
        return texture;
    };
    cache.textureTable.addTexture(1, 0, cachedTexture());
    cache.textureTable.addTexture(2, 0, cachedTexture());
    rhi::RenderTexture* kept = cache.textureTable.textures[0]->texture.get();
    rhi::RenderTexture* evicted = cache.textureTable.textures[1]->texture.get();
    Workload workload;
    workload.reset();

    renderer.updateTextureCache(&cache);
    rhi::RenderTexture* copied = addTileCopy(7, 64, 32, false).texture.get();
    const DrawCallTile tile = tileCopyTile(7, 64, 32, false);
    GPUTile gpuTile = {};
    renderer.setupTextureTiles(&tile, 1, &gpuTile, manager, nullptr, 1);
    renderer.upload(worker.get(), workload);
    renderer.waitForUploads();
    ASSERT_EQ(gpuTile.textureIndex, 2u);
    ASSERT_GE(renderer.boundTextures.size(), 3u);
    EXPECT_EQ(renderer.boundTextures[0], kept);
    EXPECT_EQ(renderer.boundTextures[1], evicted);
    EXPECT_EQ(renderer.boundTextures[2], copied);

    // Hash 1 is used again, hash 2 is evicted; the next frame draws from no tile copy.
    uint32_t index = 0;
    ASSERT_TRUE(cache.findTextureIndex(1, 50, index));
    std::vector<uint64_t> evictedHashes;
    ASSERT_TRUE(cache.evictUnusedTextures(50, evictedHashes));
    ASSERT_EQ(evictedHashes, std::vector<uint64_t>{2});
    manager.tileCopies.clear();
    renderer.updateTextureCache(&cache);
    renderer.upload(worker.get(), workload);
    renderer.waitForUploads();
    EXPECT_EQ(renderer.boundTextures[0], kept);
    EXPECT_EQ(renderer.boundTextures[1], renderer.dummySampledTexture.get()) << "evicted";
    EXPECT_EQ(renderer.boundTextures[2], renderer.dummySampledTexture.get()) << "last frame's tile copy";
}

TEST_F(FramebufferRendererTest, ATextureKeptOnlyAsItsTmemBytesLeavesTheDummyInTheSampledArray) {
    // A tile that can sample past TMEM (a 4-bit sprite cut from a sheet loaded as whole rows) is
    // uploaded as its TMEM bytes alone, a one-dimensional texture, and read through the TMEM
    // array. The sampled array's elements are read as two-dimensional: naming the TMEM there is
    // a validation error at every draw. An element naming a destroyed texture is one too.
    FramebufferRenderer renderer(worker.get(), true, 1, library.get());
    renderer.resetFramebuffers(worker.get(), false, 0.0f, rhi::RenderMultisampling());
    TextureCache cache(worker.get(), worker.get(), 1, library.get());
    auto tmemOnly = std::make_unique<Texture>();
    tmemOnly->tmem = makeTexture(4096, 1, rhi::RenderFormat::R8_UINT, rhi::RenderTextureFlag::NONE,
                                 rhi::RenderTextureDimension::TEXTURE_1D);
    tmemOnly->width = 336;
    tmemOnly->height = 12;
    auto decoded = std::make_unique<Texture>();
    decoded->tmem = makeTexture(4096, 1, rhi::RenderFormat::R8_UINT, rhi::RenderTextureFlag::NONE,
                                rhi::RenderTextureDimension::TEXTURE_1D);
    decoded->texture = makeTexture(4, 4, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::NONE);
    decoded->width = decoded->height = 4;
    rhi::RenderTexture* decodedImage = decoded->texture.get();
    rhi::RenderTexture* bytes = tmemOnly->tmem.get();
    cache.textureTable.addTexture(1, 0, std::move(tmemOnly));
    cache.textureTable.addTexture(2, 0, std::move(decoded));
    Workload workload;
    workload.reset();

    renderer.updateTextureCache(&cache);
    renderer.upload(worker.get(), workload);
    renderer.waitForUploads();
    ASSERT_GE(renderer.boundTextures.size(), 2u);
    EXPECT_EQ(renderer.boundTextures[0], renderer.dummySampledTexture.get()) << "the TMEM alone";
    EXPECT_EQ(renderer.boundTMEMTextures[0], bytes);
    EXPECT_EQ(renderer.boundTextures[1], decodedImage) << "decoded";

    // Once the cache evicts it, its TMEM element goes back to the dummy too: the texture may be
    // destroyed before the next frame's draws read the element.
    uint32_t index = 0;
    ASSERT_TRUE(cache.findTextureIndex(2, 50, index));
    std::vector<uint64_t> evictedHashes;
    ASSERT_TRUE(cache.evictUnusedTextures(50, evictedHashes));
    ASSERT_EQ(evictedHashes, std::vector<uint64_t>{1});
    renderer.updateTextureCache(&cache);
    renderer.upload(worker.get(), workload);
    renderer.waitForUploads();
    EXPECT_EQ(renderer.boundTextures[0], renderer.dummySampledTexture.get());
    EXPECT_EQ(renderer.boundTMEMTextures[0], renderer.dummyTMEMTexture.get()) << "evicted";
    EXPECT_EQ(renderer.boundTextures[1], decodedImage);
}

TEST_F(FramebufferRendererTest, TheDepthTestSetOnlyServesASlotThatHasAllItsBuffers) {
    // The set is shared by the workload slots; a slot without its face lists must not run the
    // depth tests on the buffers another slot left in it.
    FramebufferRenderer renderer(worker.get(), true, 1, library.get());
    renderer.resetFramebuffers(worker.get(), false, 0.0f, rhi::RenderMultisampling());
    Workload complete;
    complete.reset();
    complete.drawData.updateRangeEnds();
    complete.createDrawBuffers(worker.get());
    BufferTransferQueue queue(device.get());
    complete.uploadDrawData(worker.get(), &queue);
    queue.waitForIdle();
    Workload bare;
    bare.reset();

    renderer.upload(worker.get(), complete);
    renderer.waitForUploads();
    EXPECT_TRUE(renderer.depthTestBound);
    renderer.upload(worker.get(), bare);
    renderer.waitForUploads();
    EXPECT_FALSE(renderer.depthTestBound) << "the set still names the other slot's buffers";
}

}  // namespace
}  // namespace Lantern::test
