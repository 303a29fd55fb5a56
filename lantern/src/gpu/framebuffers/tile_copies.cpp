// Textures the game loads from images the GPU drew are served from the GPU: a tile copy holds
// the loaded region of the image's render target at render resolution, and a reinterpretation
// converts a copy into another pixel size or format the way the RDP would read the same bytes.
// The TMEM-range list remembers which TMEM words a copy fills, so that draws sampling those words
// find it. Operations are sized for all of a list first, then recorded with batched barriers.

#include "lantern/src/common/command_worker.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;
namespace Stage = rhi::RenderBarrierStage;

// Rounds up to a multiple of 32: 33 becomes 64, and 64 stays 64. The slack lets a copy whose
// scaled size varies by a few pixels keep its texture.
uint32_t alignUp32(uint32_t value) { return (value + 31) & ~31u; }
// An extent is at least 1 because a texture cannot have an empty side, so a tile with equal left
// and right still gets a copy one pixel wide. An origin may be 0.
uint32_t clampExtent(long value) { return uint32_t(std::clamp<long>(value, 1, 16384)); }
uint32_t clampOrigin(long value) { return uint32_t(std::clamp<long>(value, 0, 16384)); }

// The texture can be drawn into by the copy pass and written by the reinterpretation shader, hence
// both render target and storage flags. Its format follows usesHDR, as the colour targets' format
// does.
std::unique_ptr<rhi::RenderTexture> makeCopyTexture(CommandWorker* worker, uint32_t width, uint32_t height,
                                                    bool usesHDR) {
    rhi::RenderTextureDesc desc;
    desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.format = RenderTarget::colorBufferFormat(usesHDR);
    desc.flags = rhi::RenderTextureFlag::RENDER_TARGET | rhi::RenderTextureFlag::STORAGE |
                 rhi::RenderTextureFlag::UNORDERED_ACCESS;
    return worker->device->createTexture(desc);
}

}  // namespace

// Picks a copy not yet claimed in this frame whose texture is large enough but at most four times
// the aligned request per side. A 64 by 32 request accepts textures 64 to 256 wide and 32 to 128
// high. Setting usedFrame claims the copy, so a second request in the same frame cannot receive it
// and overwrite its contents.
uint64_t FramebufferManager::findTileCopyId(uint32_t width, uint32_t height) {
    uint64_t largest = 0;
    for (auto& [id, copy] : tileCopies) {
        largest = std::max(largest, id);
        // Copies are sized from the scaled extent; a copy of a recurring size is found again by
        // its allocated texture, which covers the request at any scale.
        if (copy.usedFrame != frameCounter && copy.texture != nullptr && copy.textureWidth >= alignUp32(width) &&
            copy.textureHeight >= alignUp32(height) && copy.textureWidth <= 4 * alignUp32(width) &&
            copy.textureHeight <= 4 * alignUp32(height)) {
            copy.width = width;
            copy.height = height;
            copy.usedFrame = frameCounter;
            return id;
        }
    }
    // This is reached after the loop has visited every copy, so largest is the highest id in use
    // and the next one is free. With no copies the first id is 1.
    const uint64_t id = largest + 1;
    TileCopy& copy = tileCopies[id];
    copy.id = id;
    copy.width = width;
    copy.height = height;
    copy.usedFrame = frameCounter;
    return id;
}

// Nothing is created here; the operation carries a copy of the tile, so performCreateTileCopy does
// not depend on the TMEM range the tile came from still existing.
FramebufferOperation FramebufferManager::makeTileCopyOperation(uint64_t tileId, const FramebufferTile& tile) {
    FramebufferOperation operation;
    operation.type = FramebufferOperation::CreateTileCopy;
    operation.address = tile.address;
    operation.tileId = tileId;
    operation.tile = tile;
    return operation;
}

// The shift, mask and scale flags travel with the operation because they belong to the destination
// copy, which performReinterpretTile fills in later.
FramebufferOperation FramebufferManager::makeReinterpretTileOperation(uint64_t srcTileId, uint8_t srcSiz,
                                                                      uint8_t srcFmt, uint64_t dstTileId,
                                                                      uint8_t dstSiz, uint8_t dstFmt, bool ulScaleS,
                                                                      bool ulScaleT, const uint32_t texelShift[2],
                                                                      const uint32_t texelMask[2], uint64_t tlutHash,
                                                                      uint32_t tlutFormat) {
    FramebufferOperation operation;
    operation.type = FramebufferOperation::ReinterpretTile;
    operation.srcTileId = srcTileId;
    operation.srcSiz = srcSiz;
    operation.srcFmt = srcFmt;
    operation.dstTileId = dstTileId;
    operation.dstSiz = dstSiz;
    operation.dstFmt = dstFmt;
    operation.ulScaleS = ulScaleS ? 1 : 0;
    operation.ulScaleT = ulScaleT ? 1 : 0;
    operation.texelShift[0] = texelShift[0];
    operation.texelShift[1] = texelShift[1];
    operation.texelMask[0] = texelMask[0];
    operation.texelMask[1] = texelMask[1];
    operation.tlutHash = tlutHash;
    operation.tlutFormat = tlutFormat;
    return operation;
}

// The sizing half of a tile copy: it settles the copy's rectangle, allocates its texture and grows
// the render targets, but records no drawing. prepareTileCopy relies on the upload flags and
// rectangle left here, so it has to run afterwards for the same operation.
void FramebufferManager::performCreateTileCopy(CommandWorker* worker, const FramebufferOperation& op,
                                               const float scale[2], RenderTargetManager& targets,
                                               std::vector<RenderTarget*>& resizedTargets) {
    TileCopy& copy = tileCopies[op.tileId];
    Framebuffer* fb = find(op.address);
    if (fb == nullptr) {
        // The ignored mark makes prepareTileCopy and prepareReinterpretation pass over this copy,
        // unless performReinterpretTile clears it first.
        copy.ignored = true;
        return;
    }
    const FramebufferTile& tile = op.tile;
    // Size and origin are rounded separately from the scaled tile. At scale 2.5 a tile from 10 to
    // 42 gives a width of 80 and a left of 25.
    const uint32_t w = clampExtent(std::lround(float(tile.right - tile.left) * scale[0]));
    const uint32_t h = clampExtent(std::lround(scale[1] * float(tile.bottom - tile.top)));
    const uint32_t l = clampOrigin(std::lround(float(tile.left) * scale[0]));
    const uint32_t t = clampOrigin(std::lround(scale[1] * float(tile.top)));
    copy.id = op.tileId;
    copy.address = op.address;
    copy.width = w;
    copy.height = h;
    copy.left = l;
    copy.top = t;
    copy.ulScaleS = copy.ulScaleT = true;
    copy.texelShift[0] = copy.texelShift[1] = 0;
    copy.texelMask[0] = copy.texelMask[1] = 0xFFFFFFFFu;
    // The dither offset is the copy's origin in the scaled image, so a reinterpretation can line
    // its dither pattern up with the whole image instead of the copy's corner.
    copy.ditherOffset[0] = l;
    copy.ditherOffset[1] = t;
    copy.ditherPattern = tile.ditherPattern;
    copy.colorNeedsUpload = copy.depthNeedsUpload = copy.ignored = false;
    // A texture that is large enough is kept, even if the copy has shrunk. The framebuffer goes
    // first because it refers to the texture as its attachment.
    if (copy.textureWidth < w || copy.textureHeight < h) {
        copy.framebuffer.reset();
        copy.texture.reset();
    }
    if (copy.texture == nullptr) {
        copy.textureWidth = alignUp32(w);
        copy.textureHeight = alignUp32(h);
        copy.texture = makeCopyTexture(worker, copy.textureWidth, copy.textureHeight, targets.usesHDR);
        copy.textureIsNew = true;
    }
    if (copy.framebuffer == nullptr) {
        const rhi::RenderTexture* attachment = copy.texture.get();
        rhi::RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        copy.framebuffer = worker->device->createFramebuffer(desc);
    }
    uint32_t scaledWidth = 0;
    uint32_t scaledHeight = 0;
    int32_t misalignment = 0;
    computeScaledSize(fb->width, fb->height, scale, scaledWidth, scaledHeight, misalignment);
    RenderTarget* color = targets.get({fb->addressStart, fb->width, fb->siz, TargetUsage::Color});
    // A resized target no longer holds the image, so the flag has prepareTileCopy clear and refill
    // it before reading. The target also goes into resizedTargets to tell the caller about it.
    if (color->resize(worker, scaledWidth, scaledHeight)) {
        color->resolutionScale[0] = scale[0];
        color->resolutionScale[1] = scale[1];
        resizedTargets.push_back(color);
        copy.colorNeedsUpload = true;
    }
    // The depth target is sized like the colour target because prepareTileCopy may copy depth
    // pixels into the colour target at the same positions.
    if (fb->usedAsDepth) {
        RenderTarget* depth = targets.get({fb->addressStart, fb->width, fb->siz, TargetUsage::Depth});
        if (depth->resize(worker, scaledWidth, scaledHeight)) {
            depth->resolutionScale[0] = scale[0];
            depth->resolutionScale[1] = scale[1];
            resizedTargets.push_back(depth);
            copy.depthNeedsUpload = true;
        }
    }
}

// Brings the colour target up to date and queues one draw from it in tileCopyBatch. The copy draw
// itself is recorded by recordPrepared, while uploads, the depth copy and the resolve are issued
// from here and so come before it.
void FramebufferManager::prepareTileCopy(CommandWorker* worker, const FramebufferOperation& op,
                                         const RAMChangeList& changes, TexturePool& pool, RenderTargetManager& targets,
                                         uint64_t timestamp, const ShaderLibrary* library) {
    TileCopy& copy = tileCopies[op.tileId];
    Framebuffer* fb = find(op.address);
    if (copy.ignored || fb == nullptr || copy.texture == nullptr) return;
    TileCopyBatch& work = tileCopyBatch;
    RenderTarget* color = targets.get({fb->addressStart, fb->width, fb->siz, TargetUsage::Color});
    if (color->isEmpty()) return;
    if (copy.colorNeedsUpload) {
        // The clear gives defined contents to the areas that the upload does not cover; a null
        // entry means there is nothing to upload and the target stays cleared.
        color->clearColorTarget(worker);
        TexturePoolEntry* entry =
            fb->uploadRAMChanges(worker, changes, pool, TargetUsage::Color, fb->fmt, timestamp, 0, fb->height, library);
        if (entry != nullptr) color->copyFromTexture(worker, entry, fb->width, fb->height, 0, library);
    }
    // When depth was written last, the newest pixels are in the depth target, while the copy is
    // taken from the colour target. They have to be moved across first.
    if (fb->lastWriteKind == TargetUsage::Depth) {
        RenderTarget* depth = targets.get({fb->addressStart, fb->width, fb->siz, TargetUsage::Depth});
        if (!depth->isEmpty()) {
            if (copy.depthNeedsUpload) {
                depth->clearDepthTarget(worker);
                TexturePoolEntry* entry = fb->uploadRAMChanges(worker, changes, pool, TargetUsage::Depth, 5, timestamp,
                                                               0, fb->height, library);
                if (entry != nullptr) depth->copyFromTexture(worker, entry, fb->width, fb->height, 0, library);
            }
            // Copying just the modified rectangle preserves colour pixels outside it. Clearing the
            // region afterwards keeps the next copy from transferring the same depth pixels again,
            // over colour drawn since.
            const QuarterRect& r = fb->modifiedRect;
            if (!r.isEmpty()) {
                color->copyFromTarget(worker, depth, r.leftPixel(), r.topPixel(),
                                      uint32_t(r.rightPixel() - r.leftPixel()),
                                      uint32_t(r.bottomPixel() - r.topPixel()), library);
            }
            fb->clearModifiedRegion();
        }
    }
    // The draw samples the resolved texture, so the resolve must follow the uploads and the depth
    // copy or those pixels would be absent from it.
    color->resolveTarget(worker, library);
    work.sourceTextures.push_back(color->getResolvedTexture());
    // The flag is dropped once the texture is queued, so the discard in recordPrepared happens
    // once and later batches keep its contents.
    if (copy.textureIsNew) {
        work.newTextures.push_back(copy.texture.get());
        copy.textureIsNew = false;
    }
    // The set belongs to the target rather than to the copy, so several copies from one image
    // share it and recordPrepared can skip rebinding it.
    if (color->tileCopySourceSet == nullptr) {
        color->tileCopySourceSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        color->tileCopySourceSet->set->setTexture(color->tileCopySourceSet->gInput, color->getResolvedTexture(),
                                                  Layout::SHADER_READ, color->getResolvedTextureView());
    }
    TileCopyDraw draw;
    draw.source = color->getResolvedTexture();
    draw.destination = copy.texture.get();
    draw.framebuffer = copy.framebuffer.get();
    draw.set = color->tileCopySourceSet->set.get();
    draw.left = float(copy.left);
    draw.top = float(copy.top);
    // Cuts the copy off at the target's edge: with a target 640 wide, left 600 and width 80 leave
    // 40. The subtraction is done in floats so that a left of 700 gives -60, which the check below
    // rejects, instead of wrapping to a huge unsigned value.
    draw.width = float(std::min(color->width, copy.left + copy.width)) - float(copy.left);
    draw.height = float(std::min(color->height, copy.top + copy.height)) - float(copy.top);
    if (draw.width > 0.0f && draw.height > 0.0f) work.draws.push_back(draw);
}

// Sizes the destination from the source copy's scaled width and height, so the operation that
// creates or resizes the source must have been performed first.
void FramebufferManager::performReinterpretTile(CommandWorker* worker, const FramebufferOperation& op, bool usesHDR) {
    TileCopy& source = tileCopies[op.srcTileId];
    if (source.texture == nullptr) {
        source.ignored = true;
        return;
    }
    uint32_t w = source.width;
    const uint32_t h = source.height;
    float sampleScale = 1.0f;
    // The row's bytes stay the same while the pixel size changes, and one step of siz doubles it.
    // A source 64 wide going from siz 1 to 2 becomes 32 wide with a sampleScale of 2; going from
    // siz 2 to 0 it becomes 256 wide with 0.25.
    if (op.srcSiz < op.dstSiz) {
        w >>= (op.dstSiz - op.srcSiz);
        sampleScale = float(1u << (op.dstSiz - op.srcSiz));
    } else if (op.srcSiz > op.dstSiz) {
        w <<= (op.srcSiz - op.dstSiz);
        sampleScale = 1.0f / float(1u << (op.srcSiz - op.dstSiz));
    }
    w = clampExtent(long(w));
    const uint32_t clampedHeight = clampExtent(long(h));
    TileCopy& destination = tileCopies[op.dstTileId];
    destination.id = op.dstTileId;
    destination.ulScaleS = op.ulScaleS != 0;
    destination.ulScaleT = op.ulScaleT != 0;
    destination.texelShift[0] = op.texelShift[0];
    destination.texelShift[1] = op.texelShift[1];
    destination.texelMask[0] = op.texelMask[0];
    destination.texelMask[1] = op.texelMask[1];
    destination.width = w;
    destination.height = clampedHeight;
    destination.sampleScale = sampleScale;
    // The dither settings are carried over because the destination shows the same part of the
    // image; prepareReinterpretation reads them from the destination.
    destination.ditherOffset[0] = source.ditherOffset[0];
    destination.ditherOffset[1] = source.ditherOffset[1];
    destination.ditherPattern = source.ditherPattern;
    source.ignored = false;
    // As with tile copies, a texture is replaced when either side is too small, and the new one is
    // marked for its first discard.
    if (destination.textureWidth < w || destination.textureHeight < clampedHeight) {
        destination.framebuffer.reset();
        destination.texture.reset();
    }
    if (destination.texture == nullptr) {
        destination.textureWidth = alignUp32(w);
        destination.textureHeight = alignUp32(clampedHeight);
        destination.texture = makeCopyTexture(worker, destination.textureWidth, destination.textureHeight, usesHDR);
        destination.textureIsNew = true;
    }
}

// Turns the operation into a dispatch with its own constants and descriptor set. It needs the
// sizes and textures set up by performReinterpretTile and records no dispatch itself.
void FramebufferManager::prepareReinterpretation(CommandWorker* worker, const FramebufferOperation& op,
                                                 PaletteSource* palettes, bool usesHDR) {
    TileCopy& source = tileCopies[op.srcTileId];
    if (source.ignored || source.texture == nullptr) return;
    TileCopy& destination = tileCopies[op.dstTileId];
    if (destination.texture == nullptr) return;
    TileCopyBatch& work = tileCopyBatch;
    ReinterpretDispatch dispatch;
    FbReinterpretCB& c = dispatch.constants;
    c.resolution[0] = destination.width;
    c.resolution[1] = destination.height;
    c.sampleScale = destination.sampleScale;
    c.srcSiz = op.srcSiz;
    c.srcFmt = op.srcFmt;
    c.dstSiz = op.dstSiz;
    c.dstFmt = op.dstFmt;
    // Zero is reserved for no palette, so the format is passed one higher: tlutFormat 0 arrives in
    // the shader constants as 1.
    c.tlutFormat = op.tlutHash != 0 ? op.tlutFormat + 1 : 0;
    c.ditherPattern = destination.ditherPattern;
    // Adding the destination id gives copies converted at the same timestamp different seeds.
    c.ditherRandomSeed = uint32_t(writeTimestamp + op.dstTileId);
    c.ditherOffset[0] = destination.ditherOffset[0];
    c.ditherOffset[1] = destination.ditherOffset[1];
    c.usesHDR = usesHDR ? 1 : 0;
    if (destination.textureIsNew) {
        work.newTextures.push_back(destination.texture.get());
        destination.textureIsNew = false;
    }
    // Sets are pooled and handed out by count, growing when the pool runs out. Each dispatch takes
    // a fresh one because the commands run later: rewriting a set already given to a queued
    // dispatch would change that dispatch's textures.
    if (reinterpretSets.size() <= reinterpretSetCount) {
        reinterpretSets.push_back(std::make_unique<TextureCombineDescriptorSet>(worker->device));
    }
    TextureCombineDescriptorSet& set = *reinterpretSets[reinterpretSetCount++];
    set.set->setTexture(set.gInputColor, source.texture.get(), Layout::SHADER_READ);
    set.set->setTexture(set.gOutput, destination.texture.get(), Layout::GENERAL);
    rhi::RenderTexture* palette = nullptr;
    if (op.tlutHash != 0 && palettes != nullptr) palette = palettes->findPalette(op.tlutHash, frameCounter);
    if (palette == nullptr) {
        // A palette the texture cache does not hold reads as the dummy palette (all zero).
        if (dummyPaletteTexture == nullptr) {
            rhi::RenderTextureDesc desc;
            desc.dimension = rhi::RenderTextureDimension::TEXTURE_1D;
            desc.width = 4;
            desc.height = 1;
            desc.format = rhi::RenderFormat::R8_UINT;
            dummyPaletteTexture = worker->device->createTexture(desc);
            // The dummy is created once and kept, so its move to the readable layout is recorded
            // here and not repeated for later dispatches.
            const rhi::RenderTextureBarrier barrier = {dummyPaletteTexture.get(), Layout::SHADER_READ};
            worker->commandList->barriers(Stage::COMPUTE, nullptr, 0, &barrier, 1);
        }
        palette = dummyPaletteTexture.get();
    }
    set.set->setTexture(set.gInputTLUT, palette, Layout::SHADER_READ);
    dispatch.source = source.texture.get();
    dispatch.destination = destination.texture.get();
    dispatch.set = set.set.get();
    work.dispatches.push_back(dispatch);
}

// Records the batch in a fixed order: discards, copy draws, then reinterpretations. The draws come
// first because a dispatch may read a copy filled in the same batch. Grouping the barriers by
// phase avoids a layout change between individual draws.
void FramebufferManager::recordPrepared(CommandWorker* worker, const ShaderLibrary* library) {
    TileCopyBatch& work = tileCopyBatch;
    rhi::RenderCommandList* list = worker->commandList.get();
    std::vector<rhi::RenderTextureBarrier> barriers;
    if (!work.newTextures.empty()) {
        for (rhi::RenderTexture* texture : work.newTextures) barriers.push_back({texture, Layout::COLOR_WRITE});
        list->barriers(Stage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
        // New textures have no defined contents, so they are discarded in the colour-write layout
        // before a draw or dispatch touches them.
        for (rhi::RenderTexture* texture : work.newTextures) list->discardTexture(texture);
    }
    if (!work.draws.empty()) {
        barriers.clear();
        for (const TileCopyDraw& draw : work.draws) barriers.push_back({draw.destination, Layout::COLOR_WRITE});
        for (rhi::RenderTexture* source : work.sourceTextures) barriers.push_back({source, Layout::SHADER_READ});
        list->barriers(Stage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
        list->setPipeline(library->textureCopy.pipeline.get());
        list->setGraphicsPipelineLayout(library->textureCopy.layout.get());
        // No vertex buffer is bound; the three vertices of each draw have to come from the vertex
        // shader.
        list->setVertexBuffers(0, nullptr, 0, nullptr);
        rhi::RenderDescriptorSet* boundSet = nullptr;
        for (const TileCopyDraw& draw : work.draws) {
            list->setFramebuffer(draw.framebuffer);
            // The viewport starts at 0, 0, so the region lands in the destination's top left
            // corner wherever it lay in the source. The source position goes to the shader through
            // the push constants instead.
            const rhi::RenderViewport viewport = {0.0f, 0.0f, draw.width, draw.height, 0.0f, 1.0f};
            const rhi::RenderRect scissor = {0, 0, int32_t(std::lround(draw.width)), int32_t(std::lround(draw.height))};
            list->setViewports(&viewport, 1);
            list->setScissors(&scissor, 1);
            // Consecutive draws from the same target share a set, so it is bound again just when
            // the source changes.
            if (draw.set != boundSet) {
                list->setGraphicsDescriptorSet(draw.set, 0);
                boundSet = draw.set;
            }
            const float constants[4] = {draw.left, draw.top, draw.width, draw.height};
            list->setGraphicsPushConstants(0, constants, 0, sizeof(constants));
            list->drawInstanced(3, 1, 0, 0);
        }
        barriers.clear();
        // Both stages are named because a finished copy may be sampled by raster draws or read by
        // the dispatches below.
        for (const TileCopyDraw& draw : work.draws) barriers.push_back({draw.destination, Layout::SHADER_READ});
        list->barriers(Stage::GRAPHICS | Stage::COMPUTE, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    }
    if (!work.dispatches.empty()) {
        barriers.clear();
        for (const ReinterpretDispatch& dispatch : work.dispatches) {
            barriers.push_back({dispatch.destination, Layout::GENERAL});
            barriers.push_back({dispatch.source, Layout::SHADER_READ});
        }
        list->barriers(Stage::COMPUTE, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
        list->setPipeline(library->reinterpret.pipeline.get());
        list->setComputePipelineLayout(library->reinterpret.layout.get());
        for (const ReinterpretDispatch& dispatch : work.dispatches) {
            list->setComputeDescriptorSet(dispatch.set, 0);
            list->setComputePushConstants(0, &dispatch.constants, 0, sizeof(dispatch.constants));
            // Rounding up to groups of 8 covers the last partial group: a width of 100 needs 13
            // groups, where plain division would give 12 and leave four columns unwritten.
            list->dispatch((dispatch.constants.resolution[0] + 7) / 8, (dispatch.constants.resolution[1] + 7) / 8, 1);
        }
        barriers.clear();
        for (const ReinterpretDispatch& dispatch : work.dispatches) {
            barriers.push_back({dispatch.destination, Layout::SHADER_READ});
        }
        list->barriers(Stage::GRAPHICS | Stage::COMPUTE, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    }
    // The batch holds raw pointers and would be recorded a second time by the next call if it were
    // not emptied.
    work.clear();
}

// New ranges go to the front so that findTileCopyForRange meets the latest load first. Just the
// tile's address is filled in; newEntries hands back pointers into the list through which the
// caller can complete the entries. They are good only while those entries remain in the list.
void FramebufferManager::addTMEMRange(uint32_t tileAddress, uint32_t tmemAddress, uint32_t length, uint32_t mask,
                                      bool alsoUpperHalf, bool used, std::vector<TMEMRange*>* newEntries) {
    if (newEntries != nullptr) newEntries->clear();
    TMEMRange range;
    range.start = tmemAddress & mask;
    range.end = range.start + length;
    range.tile.address = tileAddress;
    range.used = used;
    tmemRanges.push_front(range);
    if (newEntries != nullptr) newEntries->push_back(&tmemRanges.front());
    // A 32-bit texture is split over both halves of TMEM, so its load gets a second range 256
    // words higher: 0 to 64 is paired with 256 to 320. The lower range comes first in newEntries.
    if (alsoUpperHalf) {
        range.start += 256;
        range.end += 256;
        tmemRanges.push_front(range);
        if (newEntries != nullptr) newEntries->push_back(&tmemRanges.front());
    }
}

// Removes the words from a up to but not including e from the remembered ranges, by erasing,
// trimming or splitting them. A range that merely touches an end, such as 0 to 30 against 30 to
// 40, is left alone.
void FramebufferManager::invalidateRange(uint32_t a, uint32_t e) {
    for (auto it = tmemRanges.begin(); it != tmemRanges.end();) {
        TMEMRange& entry = *it;
        const uint32_t s = entry.start;
        const uint32_t t = entry.end;
        if (!(s < e && a < t)) {
            ++it;
            continue;
        }
        if (s >= a && t <= e) {
            it = tmemRanges.erase(it);
            continue;
        }
        // The front of the entry is overwritten: 40 to 80 cut by 20 to 50 leaves 50 to 80. A
        // trimmed entry loses its tile, since the rectangle no longer describes the words that
        // remain, but keeps its used flag and so still counts as an overlap.
        if (s > a && t > e) {
            entry.tile = FramebufferTile();
            entry.start = e;
        } else if (s < a && t < e) {
            entry.tile = FramebufferTile();
            entry.end = a;
        } else {
            entry.tile = FramebufferTile();
            // Cutting 30 to 40 out of 0 to 100 leaves 0 to 30 here and 40 to 100 in a new entry.
            // That entry is appended at the back and visited later in this loop, where it is
            // skipped because it starts at e.
            if (t > e) {
                TMEMRange rest;
                rest.start = e;
                rest.end = t;
                rest.tileCopyId = entry.tileCopyId;
                rest.used = entry.used;
                tmemRanges.push_back(rest);
            }
            entry.end = a;
        }
        // An entry that began exactly at a has nothing left in front of the cut, so it is erased
        // and just the appended remainder survives.
        if (entry.start >= entry.end) {
            it = tmemRanges.erase(it);
        } else {
            ++it;
        }
    }
}

void FramebufferManager::invalidateTMEMRange(uint32_t tmemAddress, uint32_t length, uint32_t mask) {
    const uint32_t a = tmemAddress & mask;
    const uint32_t e = a + length;
    // A load running past the end of TMEM wraps to its start. With a mask of 511, 20 words from
    // 500 clear 500 to 512 and then 0 to 8. The second part stops at a, so a length beyond the
    // whole memory does not clear the first part twice.
    if (e > mask + 1) {
        invalidateRange(a, mask + 1);
        invalidateRange(0, std::min(e - mask - 1, a));
        return;
    }
    invalidateRange(a, e);
}

// The first entry with a tile that covers the whole requested range decides the result. If its
// layout does not fit, the search ends without a copy, because an older entry would describe words
// loaded before it. overlapsUsedRange is reported even when no copy matches, covering the entries
// visited up to that point.
TileCopyMatch FramebufferManager::findTileCopyForRange(uint32_t start, uint32_t end, uint32_t lineWidth, uint8_t siz,
                                                       uint8_t fmt, bool usesPalette, uint32_t paletteIndex) {
    TileCopyMatch result;
    const bool rgba32 = siz == 3 && fmt == 0;
    for (const TMEMRange& entry : tmemRanges) {
        if (!result.overlapsUsedRange && entry.used && entry.start < end && start < entry.end) {
            result.overlapsUsedRange = true;
        }
        if (entry.tile.isEmptyRect()) continue;
        if (!(entry.start <= start && entry.end >= end)) continue;
        uint32_t w = entry.tile.right - entry.tile.left;
        uint32_t lines = entry.tile.lineWidth;
        const uint8_t sourceSiz = entry.tile.siz;
        bool reinterpret = fmt != entry.tile.fmt;
        // At siz 2, formats 0 and 5 are treated as interchangeable, so a copy of one can be
        // sampled as the other without conversion.
        if (sourceSiz == 2 && siz == 2 && ((entry.tile.fmt == 5 && fmt == 0) || (entry.tile.fmt == 0 && fmt == 5))) {
            reinterpret = false;
        }
        if (sourceSiz == 1) reinterpret = true;
        if (lineWidth != lines) {
            // A differing line width is accepted when the change of pixel size fully accounts for
            // it. A siz 2 source with 64 pixels per line matches a siz 1 read with 128, and its
            // width doubles; the opposite case halves both width and line width. Other differences
            // mean the rows would not line up.
            if (lines < lineWidth && siz < sourceSiz && (lines << (sourceSiz - siz)) == lineWidth) {
                w <<= (sourceSiz - siz);
            } else if (lines > lineWidth && siz > sourceSiz && lines == (lineWidth << (siz - sourceSiz))) {
                lines >>= (siz - sourceSiz);
                w >>= (siz - sourceSiz);
            } else {
                return result;
            }
            reinterpret = true;
        } else if (siz != sourceSiz) {
            return result;
        }
        // The upper half must still be in the list under the same copy id. If a later load has
        // overwritten it, the copy no longer matches what TMEM holds.
        if (rgba32) {
            const bool upper = std::any_of(tmemRanges.begin(), tmemRanges.end(), [&](const TMEMRange& other) {
                return other.tileCopyId == entry.tileCopyId && other.start == entry.start + 256 &&
                       other.end == entry.end + 256;
            });
            if (!upper) return result;
        }
        result.tileCopyId = entry.tileCopyId;
        result.width = w;
        result.height = entry.tile.bottom - entry.tile.top;
        result.lineWidth = lines;
        result.siz = sourceSiz;
        result.fmt = entry.tile.fmt;
        result.reinterpret = reinterpret;
        return result;
    }
    // The texels may be free of used ranges while the palette is not, so the palette's words are
    // tested too. With siz 0 a palette takes 16 words of the upper half: index 3 covers 304 to
    // 320.
    if (usesPalette && !result.overlapsUsedRange) {
        uint32_t paletteStart = 256;
        uint32_t paletteEnd = 512;
        if (rgba32) {
            paletteStart = start + 256;
            paletteEnd = end + 256;
        } else if (siz == 0) {
            paletteStart = 256 + 16 * paletteIndex;
            paletteEnd = 272 + 16 * paletteIndex;
        }
        for (const TMEMRange& entry : tmemRanges) {
            if (entry.used && entry.start < paletteEnd && paletteStart < entry.end) {
                result.overlapsUsedRange = true;
                break;
            }
        }
    }
    return result;
}

// The ranges and their tiles stay, so later draws can still find the copies; overlap is then
// reported just for ranges marked used afterwards.
void FramebufferManager::clearTMEMRangeFlags() {
    for (TMEMRange& entry : tmemRanges) entry.used = false;
}

}  // namespace Lantern
