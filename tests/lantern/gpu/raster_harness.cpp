// The raster harness binds what every raster pipeline reads: the frame set with its records,
// the texture arrays (2D textures and raw TMEM, every element written), and the framebuffer
// pair's set with a dummy background depth. Positions are given in the console's pixels, so
// each key's quad covers exactly its column.

#include "tests/lantern/gpu/raster_harness.h"

#include "lantern/src/gpu/shaders/shader_library.h"

#include <cstring>

namespace Lantern::test {

namespace {

using Layout = rhi::RenderTextureLayout;

// The count is in elements, not bytes, and the buffer must be large enough for them. It must also
// be mappable by the CPU, which the UPLOAD heap that makeBuffer uses by default provides.
template <typename T>
void write(rhi::RenderBuffer* buffer, const T* data, size_t count) {
    void* mapped = buffer->map();
    std::memcpy(mapped, data, sizeof(T) * count);
    buffer->unmap();
}

}  // namespace

// Builds everything that stays the same between draws: pipelines, descriptor sets, placeholder
// textures and the fixed-size buffers. The ubershader comes first because its pipeline layout is
// used by specialize and draw. Buffers whose size follows the number of draws are left to draw
// itself.
RasterHarness::RasterHarness(LanternGpuTest& owner, rhi::RenderDevice* renderDevice, CommandWorker* commandWorker,
                             ShaderLibrary* shaderLibrary)
    : test(owner), device(renderDevice), worker(commandWorker), library(shaderLibrary) {
    ubershader = std::make_unique<RasterUbershader>(device, rhi::RenderShaderFormat::SPIRV, rhi::RenderMultisampling(),
                                                    library, 2);
    ubershader->waitForPipelines();
    // Parsed once here; specialize then passes the same modules by address to each shader it
    // builds.
    EXPECT_TRUE(parseSpecializationModules(modules));
    frameSet = std::make_unique<RasterFrameDescriptorSet>(library, false, device);
    texturesSet = std::make_unique<RasterTexturesDescriptorSet>(device, 0);
    tmemSet = std::make_unique<RasterTexturesDescriptorSet>(device, 0);
    drawSet = std::make_unique<RasterDrawDescriptorSet>(device);

    // Zero in all four channels, alpha included, so both tiles have defined texels even when a
    // test never calls setTexture.
    const std::array<Rgba8, 16> black = {};
    for (auto& texture : textures) {
        texture = test.makeTexture(4, 4, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::NONE);
        test.uploadTexture(texture.get(), black.data(), 4, 4, rhi::RenderFormat::R8G8B8A8_UNORM);
    }
    tmemTexture = test.makeTexture(4096, 1, rhi::RenderFormat::R8_UINT, rhi::RenderTextureFlag::NONE,
                                   rhi::RenderTextureDimension::TEXTURE_1D);
    const std::vector<uint8_t> zeros(4096, 0);
    test.uploadTexture(tmemTexture.get(), zeros.data(), 4096, 1, rhi::RenderFormat::R8_UINT);
    dummyDepth = test.makeTexture(4, 4, rhi::RenderFormat::D32_FLOAT, rhi::RenderTextureFlag::DEPTH_TARGET);
    // The layouts here must agree with those given to the descriptor sets below, since the sets
    // record the layout a texture will be in when it is read.
    const rhi::RenderTextureBarrier barriers[4] = {{textures[0].get(), Layout::SHADER_READ},
                                                   {textures[1].get(), Layout::SHADER_READ},
                                                   {tmemTexture.get(), Layout::SHADER_READ},
                                                   {dummyDepth.get(), Layout::DEPTH_READ}};
    worker->commandList->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 4);
    // Element 1 gets the second texture and every other element the first, so textureIndex 0 and 1
    // reach tiles 0 and 1, and any other index falls back to tile 0's texture.
    for (uint32_t i = 0; i < RasterTextureArraySize; i++) {
        texturesSet->set->setTexture(texturesSet->gTextures + i, textures[i == 1 ? 1 : 0].get(), Layout::SHADER_READ);
        tmemSet->set->setTexture(tmemSet->gTextures + i, tmemTexture.get(), Layout::SHADER_READ);
    }
    // The colour input is tile 0's texture, not the target being drawn. A shader that samples
    // gColor therefore sees those texels and not the memory colour passed to draw.
    drawSet->set->setTexture(drawSet->gColor, textures[0].get(), Layout::SHADER_READ);
    drawSet->set->setTexture(drawSet->gBackgroundDepth, dummyDepth.get(), Layout::DEPTH_READ);

    frameParams = makeBuffer(256, rhi::RenderBufferFlag::CONSTANT);
    const uint32_t frame[3] = {1, 0, 0};
    write(frameParams.get(), frame, 3);
    // The allocation is 256 bytes but only the three 32-bit values written above, 12 bytes, are
    // bound. FbParams below likewise binds 20 bytes for the five floats that draw writes.
    frameSet->set->setBuffer(frameSet->FrParams, frameParams.get(), 12);
    fbParams = makeBuffer(256, rhi::RenderBufferFlag::CONSTANT);
    drawSet->set->setBuffer(drawSet->FbParams, fbParams.get(), 20);
    // Room for both tiles. The contents come from rdpTiles and gpuTiles at each draw, so changing
    // those arrays is enough to change what the next draw sees.
    tileBuffer = makeBuffer(sizeof(RDPTile) * 2, rhi::RenderBufferFlag::STORAGE);
    gpuTileBuffer = makeBuffer(sizeof(GPUTile) * 2, rhi::RenderBufferFlag::STORAGE);
    // Default records for two 4x4 textures, each tile k pointing at array element k. setTexture
    // later replaces only the RDPTile half; the GPUTile half keeps these values for the harness's
    // lifetime.
    for (uint32_t k = 0; k < 2; k++) {
        gpuTiles[k].tcScale[0] = gpuTiles[k].tcScale[1] = 1.0f;
        gpuTiles[k].texelMask[0] = gpuTiles[k].texelMask[1] = 0xFFFFFFFFu;
        gpuTiles[k].textureIndex = k;
        gpuTiles[k].textureDimensions[0] = gpuTiles[k].textureDimensions[1] = 4.0f;
        rdpTiles[k].shifts = rdpTiles[k].shiftt = 1.0f;
        rdpTiles[k].masks = rdpTiles[k].maskt = 4;
    }
    // Runs the recorded barriers now, so the textures are already in their read layouts when the
    // first draw is recorded.
    test.submitAndWait();
}

// Members are destroyed in reverse order of declaration, which would free the textures and buffers
// before the descriptor sets that refer to them. Resetting the sets by hand turns that round, and
// the ubershader goes after the sets.
RasterHarness::~RasterHarness() {
    frameSet.reset();
    texturesSet.reset();
    tmemSet.reset();
    drawSet.reset();
    ubershader.reset();
}

// Sizes below 256 bytes are raised to 256: the texture coordinates of a single draw need 6 * 2 * 4
// = 48 bytes and still get 256. Callers bind the size they use, not the size allocated.
std::unique_ptr<rhi::RenderBuffer> RasterHarness::makeBuffer(uint64_t size, rhi::RenderBufferFlags flags,
                                                             rhi::RenderHeapType heap) {
    rhi::RenderBufferDesc desc;
    desc.size = std::max<uint64_t>(size, 256);
    desc.heapType = heap;
    desc.flags = flags;
    return device->createBuffer(desc);
}

// The tile must be 0 or 1, as it indexes two-element arrays. The texels are uploaded at once,
// while the tile record is only kept on the CPU until the next draw copies it. Both stay in force
// for all later draws until replaced.
void RasterHarness::setTexture(uint32_t tile, const std::array<Rgba8, 16>& texels, const RDPTile& rdpTile) {
    test.uploadTexture(textures[tile].get(), texels.data(), 4, 4, rhi::RenderFormat::R8G8B8A8_UNORM);
    // Brings the texture back to the layout the descriptor sets were written with, so the sets
    // need no update after an upload.
    const rhi::RenderTextureBarrier barrier = {textures[tile].get(), Layout::SHADER_READ};
    worker->commandList->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    rdpTiles[tile] = rdpTile;
    test.submitAndWait();
}

// Derives the fixed-function state from the key's mode bits. With omL 0x30, depth is tested and
// written; with 0xC30, bits 10 and 11 make 3, so the test goes off but the write stays. An omH of
// 0x200000 gives 2, copy, which turns off both. Coverage depends on its own bit alone, even in
// copy.
const rhi::RenderPipeline* RasterHarness::ubershaderPipeline(const ShaderKey& key) const {
    const bool copy = ((key.omH >> 20) & 3) == 2;
    const bool depthTest = !copy && (key.omL & 0x10) != 0 && ((key.omL >> 10) & 3) != 3;
    const bool depthWrite = !copy && (key.omL & 0x20) != 0;
    const bool coverage = (key.omL & 0x100) != 0;
    return ubershader->getPipeline(depthTest, depthWrite, coverage);
}

// Built on the ubershader's pipeline layout, so the sets and push constants that draw binds fit
// either kind of pipeline. The caller owns the result and must keep it alive through any draw that
// uses its pipeline.
std::unique_ptr<RasterShader> RasterHarness::specialize(const ShaderKey& key) {
    return std::make_unique<RasterShader>(device, key, ubershader->pipelineLayout.get(), rhi::RenderShaderFormat::SPIRV,
                                          rhi::RenderMultisampling(), nullptr, &modules);
}

// Pixel i of the result belongs to draws[i]. The list must not be empty, because its length is the
// width of the targets. Per-draw records and vertices are gathered first, then uploaded and bound,
// and then one quad per entry is recorded.
std::vector<Rgba8> RasterHarness::draw(const std::vector<RasterDraw>& draws, const float memory[4], float memoryDepth) {
    const uint32_t width = uint32_t(draws.size());
    auto color = test.makeTexture(width, 1, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::RENDER_TARGET);
    auto depth = test.makeTexture(width, 1, rhi::RenderFormat::D32_FLOAT, rhi::RenderTextureFlag::DEPTH_TARGET);
    const rhi::RenderTexture* attachment = color.get();
    rhi::RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = &attachment;
    framebufferDesc.colorAttachmentsCount = 1;
    framebufferDesc.depthAttachment = depth.get();
    auto framebuffer = device->createFramebuffer(framebufferDesc);

    std::vector<RDPParams> params;
    std::vector<RenderParams> renderParams;
    std::vector<RenderIndices> indices;
    std::vector<float> positions, texcoords, colors;
    for (uint32_t i = 0; i < width; i++) {
        const RasterDraw& d = draws[i];
        params.push_back(d.params);
        renderParams.push_back({d.key.ccL, d.key.ccH, d.key.omL, d.key.omH, d.key.flags});
        indices.push_back({i, 0, 0, 2, 0});
        // Two triangles cover the column: entry 2 spans x from 2 to 3 over the single row. Each
        // entry adds exactly six vertices, which the start vertex in the draw loop relies on.
        const float x0 = float(i), x1 = float(i + 1);
        const float corners[6][2] = {{x0, 0}, {x1, 0}, {x0, 1}, {x1, 0}, {x1, 1}, {x0, 1}};
        for (const auto& corner : corners) {
            positions.insert(positions.end(), {corner[0], corner[1], d.depth, 1.0f});
            // The exact comparison works because the corner's x is a copy of x0 or x1. Both
            // coordinates vary from left to right only, and with w at 1 they interpolate linearly,
            // so the pixel centre gets the midpoint: 0 on the left and 4 on the right sample at 2.
            const float t = corner[0] == x0 ? 0.0f : 1.0f;
            texcoords.push_back(d.uv[0][0] + (d.uv[1][0] - d.uv[0][0]) * t);
            texcoords.push_back(d.uv[0][1] + (d.uv[1][1] - d.uv[0][1]) * t);
            colors.insert(colors.end(), {d.shade[0], d.shade[1], d.shade[2], d.shade[3]});
        }
    }
    auto rdpParams = makeBuffer(sizeof(RDPParams) * width, rhi::RenderBufferFlag::STORAGE);
    auto dynamicParams = makeBuffer(sizeof(RenderParams) * width, rhi::RenderBufferFlag::STORAGE);
    auto indexBuffer = makeBuffer(sizeof(RenderIndices) * width, rhi::RenderBufferFlag::STORAGE);
    auto positionBuffer = makeBuffer(positions.size() * 4, rhi::RenderBufferFlag::VERTEX);
    auto texcoordBuffer = makeBuffer(texcoords.size() * 4, rhi::RenderBufferFlag::VERTEX);
    auto colorBuffer = makeBuffer(colors.size() * 4, rhi::RenderBufferFlag::VERTEX);
    write(rdpParams.get(), params.data(), params.size());
    write(dynamicParams.get(), renderParams.data(), renderParams.size());
    write(indexBuffer.get(), indices.data(), indices.size());
    write(positionBuffer.get(), positions.data(), positions.size());
    write(texcoordBuffer.get(), texcoords.data(), texcoords.size());
    write(colorBuffer.get(), colors.data(), colors.size());
    // Copied on every call, which is how records stored by setTexture reach the GPU.
    write(tileBuffer.get(), rdpTiles, 2);
    write(gpuTileBuffer.get(), gpuTiles, 2);
    // Starts with the target's width and height. The width changes with the number of draws, so
    // this is rewritten each time.
    const float fb[5] = {float(width), 1.0f, 1.0f, 1.0f, 0.0f};
    write(fbParams.get(), fb, 5);
    const rhi::RenderBufferStructuredView rdpView = {sizeof(RDPParams), 0};
    const rhi::RenderBufferStructuredView tileView = {sizeof(RDPTile), 0};
    const rhi::RenderBufferStructuredView gpuTileView = {sizeof(GPUTile), 0};
    const rhi::RenderBufferStructuredView indexView = {sizeof(RenderIndices), 0};
    const rhi::RenderBufferStructuredView paramsView = {sizeof(RenderParams), 0};
    // Three of these buffers are new in each call and those of the previous call were freed on its
    // return, so the set must be pointed at the new ones before it is bound.
    frameSet->set->setBuffer(frameSet->instanceRDPParams, rdpParams.get(), sizeof(RDPParams) * width, &rdpView);
    frameSet->set->setBuffer(frameSet->RDPTiles, tileBuffer.get(), sizeof(RDPTile) * 2, &tileView);
    frameSet->set->setBuffer(frameSet->GPUTiles, gpuTileBuffer.get(), sizeof(GPUTile) * 2, &gpuTileView);
    frameSet->set->setBuffer(frameSet->instanceRenderIndices, indexBuffer.get(), sizeof(RenderIndices) * width,
                             &indexView);
    frameSet->set->setBuffer(frameSet->DynamicRenderParams, dynamicParams.get(), sizeof(RenderParams) * width,
                             &paramsView);

    rhi::RenderCommandList* list = worker->commandList.get();
    const rhi::RenderTextureBarrier targets[2] = {{color.get(), Layout::COLOR_WRITE},
                                                  {depth.get(), Layout::DEPTH_WRITE}};
    // Both targets must be in write layouts before the clears below touch them.
    list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, targets, 2);
    list->setFramebuffer(framebuffer.get());
    // The clear puts the memory colour under every column, so blending has a known value to work
    // on.
    list->clearColor(0, {memory[0], memory[1], memory[2], memory[3]});
    list->clearDepth(true, false, memoryDepth, 0);
    list->setGraphicsPipelineLayout(ubershader->pipelineLayout.get());
    list->setGraphicsDescriptorSet(frameSet->set.get(), 0);
    list->setGraphicsDescriptorSet(texturesSet->set.get(), 1);
    list->setGraphicsDescriptorSet(tmemSet->set.get(), 2);
    list->setGraphicsDescriptorSet(drawSet->set.get(), 3);
    const rhi::RenderViewport viewport = {0.0f, 0.0f, float(width), 1.0f, 0.0f, 1.0f};
    const rhi::RenderRect scissor = {0, 0, int32_t(width), 1};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    const rhi::RenderVertexBufferView views[3] = {{positionBuffer->at(0), uint32_t(positions.size() * 4)},
                                                  {texcoordBuffer->at(0), uint32_t(texcoords.size() * 4)},
                                                  {colorBuffer->at(0), uint32_t(colors.size() * 4)}};
    // The order of the views, positions then texture coordinates then colours, must match the
    // slots from rasterInputSlots.
    list->setVertexBuffers(0, views, 3, rasterInputSlots());
    for (uint32_t i = 0; i < width; i++) {
        // Chosen per entry, so one call can draw the same key through the ubershader and through a
        // specialized pipeline in neighbouring columns and compare the two pixels.
        const rhi::RenderPipeline* pipeline =
            draws[i].pipeline != nullptr ? draws[i].pipeline : ubershaderPipeline(draws[i].key);
        list->setPipeline(pipeline);
        // The first value selects the entry's records in the instance buffers. 0x3F800000 is the
        // bit pattern of 1.0f, written as an integer because the array is unsigned.
        const uint32_t constants[8] = {i, 0, 0, 0, 0x3F800000u, 0x3F800000u, 0, 0};
        list->setGraphicsPushConstants(0, constants, 0, sizeof(constants));
        // Entry 2 starts at vertex 12. The start instance stays 0, so the shader learns the entry
        // from the push constant.
        list->drawInstanced(6, 1, 6 * i, 0);
    }
    // Nothing above submits the list, so the read-back has to execute it. The buffers, framebuffer
    // and targets are locals and must stay in scope until it returns.
    const std::vector<uint8_t> bytes = test.readTexture(color.get(), width, 1, rhi::RenderFormat::R8G8B8A8_UNORM);
    std::vector<Rgba8> pixels(width);
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return pixels;
}

}  // namespace Lantern::test
