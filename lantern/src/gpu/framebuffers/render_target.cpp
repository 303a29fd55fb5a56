// Render targets record their GPU work into the command list of the worker they are given and
// never submit. Textures are created on first use and grown, never shrunk; every descriptor
// set and framebuffer is made once and reused. Guest images are drawn into a target at the
// smaller of its two scales and centred on the other axis.

#include "lantern/src/gpu/framebuffers/render_target.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;
namespace Stage = rhi::RenderBarrierStage;

rhi::RenderTextureBarrier barrierOf(rhi::RenderTexture* texture, Layout layout) { return {texture, layout}; }

// Passes no buffer barriers, only the listed texture layouts. The passes below call it before they
// draw or dispatch, because a texture has to be in the right layout by then.
void barrier(CommandWorker* worker, rhi::RenderBarrierStages stages,
             std::initializer_list<rhi::RenderTextureBarrier> list) {
    worker->commandList->barriers(stages, nullptr, 0, list.begin(), uint32_t(list.size()));
}

std::unique_ptr<rhi::RenderTextureView> viewOf(rhi::RenderTexture* texture, rhi::RenderFormat format) {
    rhi::RenderTextureViewDesc desc;
    desc.format = format;
    desc.dimension = rhi::RenderTextureViewDimension::TEXTURE_2D;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    return texture->createTextureView(desc);
}

// Keeps a rounded size usable as a texture dimension: 0 or a negative value becomes 1, and 20000
// becomes 16384.
uint32_t clampSize(long value) { return uint32_t(std::clamp<long>(value, 1, 16384)); }

// Draws three vertices with no vertex buffer bound, so the vertex shader has to derive positions
// from the vertex index. The caller binds the framebuffer, pipeline, descriptor set, viewport and
// scissor first.
void drawFullScreen(CommandWorker* worker) {
    worker->commandList->setVertexBuffers(0, nullptr, 0, nullptr);
    worker->commandList->drawInstanced(3, 1, 0, 0);
}

}  // namespace

// Hashes the raw bytes of the key, so equal fields give equal hashes only while the struct has no
// padding bytes.
uint64_t RenderTargetKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

uint64_t RenderFramebufferKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

// Only records the settings. No texture exists until a setup call or `resize`, and the sample
// count and HDR choice given here shape the textures made then.
RenderTarget::RenderTarget(uint32_t targetAddress, uint32_t targetUsage, const rhi::RenderMultisampling& record,
                           bool hdr)
    : multisampling(record), address(targetAddress), usage(targetUsage), usesHDR(hdr) {}

RenderTarget::~RenderTarget() { releaseTextures(); }

// Drops the descriptor sets, framebuffers and views before the textures they refer to. They all
// have to go together, since one left behind would be reused for a texture that is gone. Width,
// height and `textureRevision` are kept.
void RenderTarget::releaseTextures() {
    copySourceSet.reset();
    tileCopySourceSet.reset();
    resolveSet.reset();
    downsampleSet.reset();
    readbackSet.reset();
    framebuffer.reset();
    resolvedFramebuffer.reset();
    textureView.reset();
    resolvedTextureView.reset();
    dummyTexture.reset();
    downsampledTexture.reset();
    resolvedTexture.reset();
    texture.reset();
}

void RenderTarget::createTexture(CommandWorker* worker, uint32_t newWidth, uint32_t newHeight, bool depth) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    // The downsampled texture went with the others, so its factor returns to 0, the value for
    // none.
    downsampledFactor = 0;
    format = depth ? depthBufferFormat() : colorBufferFormat(usesHDR);
    // These are the values the clear methods use, depth 1 or opaque black. A clear can be faster
    // when it matches the value given at creation, so change both together.
    rhi::RenderClearValue clear;
    clear.format = format;
    if (depth) {
        clear.depthStencil.depth = 1.0f;
        clear.depthStencil.stencil = 0;
    } else {
        clear.color[0] = clear.color[1] = clear.color[2] = 0.0f;
        clear.color[3] = 1.0f;
    }
    rhi::RenderTextureDesc desc;
    desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.multisampling = multisampling;
    desc.format = format;
    // The description points at the local `clear`, which has to stay alive through both texture
    // creations below.
    desc.optimizedClearValue = &clear;
    desc.flags = depth ? rhi::RenderTextureFlag::DEPTH_TARGET : rhi::RenderTextureFlag::RENDER_TARGET;
    desc.committed = true;
    texture = worker->device->createTexture(desc);
    textureView = viewOf(texture.get(), format);
    texture->setName((depth ? "Render Target Depth #" : "Render Target Color #") + std::to_string(address));
    textureRevision++;
    // Only multisampled colour gets a second texture to resolve into, made from the same
    // description with default multisampling, so size and format match. Other targets have none,
    // and `getResolvedTexture` then returns the main texture.
    if (!depth && multisampling.sampleCount >= 2) {
        desc.multisampling = rhi::RenderMultisampling();
        resolvedTexture = worker->device->createTexture(desc);
        resolvedTextureView = viewOf(resolvedTexture.get(), format);
        resolvedTexture->setName("Render Target Color Resolved #" + std::to_string(address));
    }
}

void RenderTarget::setupColor(CommandWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    createTexture(worker, newWidth, newHeight, false);
}

void RenderTarget::setupDepth(CommandWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    createTexture(worker, newWidth, newHeight, true);
}

// Each axis grows on its own: a 640x480 target asked for 320x960 is recreated at 640x960. A
// request that fits keeps the content. The size survives `releaseTextures`, so a texture made here
// after it is at least as large as the old one.
bool RenderTarget::resize(CommandWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    if (texture != nullptr && width >= newWidth && height >= newHeight) return false;
    const uint32_t w = std::max(width, newWidth);
    const uint32_t h = std::max(height, newHeight);
    if (usage == TargetUsage::Depth) {
        setupDepth(worker, w, h);
    } else {
        setupColor(worker, w, h);
    }
    return true;
}

// Makes the colour-only framebuffer on first use. `getDepthFramebuffer` fills the same field, and
// whichever runs first decides what is bound until the textures are released, so a depth target
// must go through the other method.
void RenderTarget::getFramebuffer(CommandWorker* worker) {
    if (framebuffer != nullptr) return;
    const rhi::RenderTexture* attachment = texture.get();
    rhi::RenderFramebufferDesc desc;
    desc.colorAttachments = &attachment;
    desc.colorAttachmentsCount = 1;
    framebuffer = worker->device->createFramebuffer(desc);
}

// The depth passes bind this colour texture beside the depth one. It takes the same size and
// sample count so that both fit in one framebuffer.
void RenderTarget::createDummyTexture(CommandWorker* worker) {
    if (dummyTexture != nullptr) return;
    rhi::RenderTextureDesc desc;
    desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.multisampling = multisampling;
    desc.format = colorBufferFormat(usesHDR);
    desc.flags = rhi::RenderTextureFlag::RENDER_TARGET;
    dummyTexture = worker->device->createTexture(desc);
    dummyTexture->setName("Render Target Dummy");
}

// The dummy is made ahead of the early return because callers name it in their barriers right
// after this call.
void RenderTarget::getDepthFramebuffer(CommandWorker* worker) {
    createDummyTexture(worker);
    if (framebuffer != nullptr) return;
    const rhi::RenderTexture* attachment = dummyTexture.get();
    rhi::RenderFramebufferDesc desc;
    desc.colorAttachments = &attachment;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = texture.get();
    framebuffer = worker->device->createFramebuffer(desc);
}

void RenderTarget::clearColorTarget(CommandWorker* worker) {
    getFramebuffer(worker);
    barrier(worker, Stage::GRAPHICS, {barrierOf(texture.get(), Layout::COLOR_WRITE)});
    worker->commandList->setFramebuffer(framebuffer.get());
    worker->commandList->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
    // The resolved copy, if there is one, is now out of date until `resolveTarget` runs.
    resolvePending = true;
}

// Both attachments need their write layouts although only depth is cleared.
void RenderTarget::clearDepthTarget(CommandWorker* worker) {
    getDepthFramebuffer(worker);
    barrier(worker, Stage::GRAPHICS,
            {barrierOf(texture.get(), Layout::DEPTH_WRITE), barrierOf(dummyTexture.get(), Layout::COLOR_WRITE)});
    worker->commandList->setFramebuffer(framebuffer.get());
    worker->commandList->clearDepth(true, false, 1.0f, 0);
    resolvePending = true;
}

// Draws a converted guest image from guest row `rowStart` down. The entry must already have its
// texture, boolean texture and `readSet`. The program follows from `format`, which is only known
// once the target's textures were created.
void RenderTarget::copyFromTexture(CommandWorker* worker, TexturePoolEntry* entry, uint32_t copyWidth,
                                   uint32_t copyHeight, uint32_t rowStart, const ShaderLibrary* library) {
    rhi::RenderCommandList* list = worker->commandList.get();
    const bool depth = format == depthBufferFormat();
    const ShaderProgram& program = depth ? library->changesDrawDepth : library->changesDrawColor;
    if (depth) {
        getDepthFramebuffer(worker);
        barrier(worker, Stage::GRAPHICS,
                {barrierOf(texture.get(), Layout::DEPTH_WRITE), barrierOf(dummyTexture.get(), Layout::COLOR_WRITE),
                 barrierOf(entry->texture.get(), Layout::SHADER_READ),
                 barrierOf(entry->booleanTexture.get(), Layout::SHADER_READ)});
    } else {
        getFramebuffer(worker);
        barrier(worker, Stage::GRAPHICS,
                {barrierOf(texture.get(), Layout::COLOR_WRITE), barrierOf(entry->texture.get(), Layout::SHADER_READ),
                 barrierOf(entry->booleanTexture.get(), Layout::SHADER_READ)});
    }
    const float sx = resolutionScale[0];
    const float sy = resolutionScale[1];
    const float w = float(copyWidth);
    const float h = float(copyHeight);
    rhi::RenderViewport viewport;
    // The smaller scale serves both axes, which keeps the proportions, and the spare space is
    // split evenly. With scales 4 and 2, a 320x240 image at row 10 gets x = 640 - 320 = 320, y =
    // 20 and a size of 640x480 inside a width of 1280.
    if (sx > sy) {
        viewport.x = (w * sx) / 2.0f - (w * sy) * 0.5f;
        viewport.y = float(rowStart) * sy;
        viewport.width = w * sy;
        viewport.height = h * sy;
    } else {
        // With scales 2 and 4, a 320x240 image at row 0 is drawn at 640x480 and starts at y = 480
        // - 240 = 240 within a height of 960. With equal scales the two halves cancel and y is
        // just the scaled row.
        viewport.x = 0.0f;
        viewport.width = w * sx;
        viewport.height = h * sx;
        viewport.y = float(rowStart) * sy + (h * sy) * 0.5f - (h * sx) * 0.5f;
    }
    // Rounded outwards so that partly covered edge pixels stay inside: a viewport from 0.5 to 3.5
    // gives a scissor from 0 to 4.
    const rhi::RenderRect scissor = {int32_t(std::floor(viewport.x)), int32_t(std::floor(viewport.y)),
                                     int32_t(std::ceil(viewport.x + viewport.width)),
                                     int32_t(std::ceil(viewport.y + viewport.height))};
    const uint32_t constants[2] = {copyWidth, copyHeight};
    list->setFramebuffer(framebuffer.get());
    list->setPipeline(program.pipeline.get());
    list->setGraphicsPipelineLayout(program.layout.get());
    list->setGraphicsPushConstants(0, constants, 0, sizeof(constants));
    list->setGraphicsDescriptorSet(entry->readSet->set.get(), 0);
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    drawFullScreen(worker);
    resolvePending = true;
}

// Converts between the two kinds of target: a depth target is filled by a colour-to-depth program,
// any other by a depth-to-colour one, so `source` has to be of the opposite kind. Position and
// size are pixels of this target and are not scaled here.
void RenderTarget::copyFromTarget(CommandWorker* worker, RenderTarget* source, int32_t x, int32_t y, uint32_t copyWidth,
                                  uint32_t copyHeight, const ShaderLibrary* library) {
    rhi::RenderCommandList* list = worker->commandList.get();
    const bool sourceMultisampled = source->multisampling.sampleCount >= 2;
    // The set lives on the source because it names the source's texture and must be dropped with
    // it. It reads the main texture, not the resolved one, so no resolve is needed first, but a
    // multisampled source calls for the multisampled program.
    if (source->copySourceSet == nullptr) {
        source->copySourceSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        source->copySourceSet->set->setTexture(source->copySourceSet->gInput, source->texture.get(),
                                               Layout::SHADER_READ, source->textureView.get());
    }
    const ShaderProgram* program = nullptr;
    if (usage == TargetUsage::Depth) {
        program =
            sourceMultisampled && library->colorToDepthMS.exists() ? &library->colorToDepthMS : &library->colorToDepth;
        getDepthFramebuffer(worker);
        barrier(worker, Stage::GRAPHICS,
                {barrierOf(texture.get(), Layout::DEPTH_WRITE), barrierOf(dummyTexture.get(), Layout::COLOR_WRITE),
                 barrierOf(source->texture.get(), Layout::SHADER_READ)});
    } else {
        program =
            sourceMultisampled && library->depthToColorMS.exists() ? &library->depthToColorMS : &library->depthToColor;
        getFramebuffer(worker);
        barrier(worker, Stage::GRAPHICS,
                {barrierOf(texture.get(), Layout::COLOR_WRITE), barrierOf(source->texture.get(), Layout::SHADER_READ)});
    }
    const rhi::RenderViewport viewport = {float(x), float(y), float(copyWidth), float(copyHeight), 0.0f, 1.0f};
    const rhi::RenderRect scissor = {x, y, x + int32_t(copyWidth), y + int32_t(copyHeight)};
    // Describes the target being written, not the source.
    const uint32_t constants = usesHDR ? 1 : 0;
    list->setFramebuffer(framebuffer.get());
    list->setPipeline(program->pipeline.get());
    list->setGraphicsPipelineLayout(program->layout.get());
    list->setGraphicsDescriptorSet(source->copySourceSet->set.get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    drawFullScreen(worker);
    resolvePending = true;
}

void RenderTarget::copyScaleFrom(const RenderTarget* source) {
    resolutionScale[0] = source->resolutionScale[0];
    resolutionScale[1] = source->resolutionScale[1];
    downsampleMultiplier = source->downsampleMultiplier;
    misalignmentX = source->misalignmentX;
    filterMisalignment = source->filterMisalignment;
}

// Copies the area both targets share, from the top left corner: a 1280x960 source and a 640x960
// target give a 640x960 draw.
void RenderTarget::resolveFromTarget(CommandWorker* worker, RenderTarget* source, const ShaderLibrary* library) {
    // Region resolves are not offered by the render interface here; the shader path copies.
    barrier(worker, Stage::GRAPHICS,
            {barrierOf(source->texture.get(), Layout::SHADER_READ), barrierOf(texture.get(), Layout::COLOR_WRITE)});
    if (source->resolveSet == nullptr) {
        source->resolveSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
        source->resolveSet->set->setTexture(source->resolveSet->gInput, source->texture.get(), Layout::SHADER_READ,
                                            source->textureView.get());
    }
    drawResolve(worker, source->resolveSet->set.get(), 0, 0, std::min(source->width, width),
                std::min(source->height, height), library, source->multisampling.sampleCount >= 2);
    // The pixels now have the source's scale, so later work on this target has to use the source's
    // values.
    copyScaleFrom(source);
}

void RenderTarget::resolveTarget(CommandWorker* worker, const ShaderLibrary* library) {
    // Nothing to do when no pass has written since the last resolve, or when there is no resolved
    // texture. In the second case the flag simply stays set.
    if (!resolvePending || resolvedTexture == nullptr) return;
    if (library->hardwareResolve != 0) {
        barrier(
            worker, Stage::COPY,
            {barrierOf(texture.get(), Layout::RESOLVE_SOURCE), barrierOf(resolvedTexture.get(), Layout::RESOLVE_DEST)});
        worker->commandList->resolveTexture(resolvedTexture.get(), texture.get());
    } else {
        barrier(worker, Stage::GRAPHICS,
                {barrierOf(texture.get(), Layout::SHADER_READ), barrierOf(resolvedTexture.get(), Layout::COLOR_WRITE)});
        if (resolveSet == nullptr) {
            resolveSet = std::make_unique<TextureCopyDescriptorSet>(worker->device);
            resolveSet->set->setTexture(resolveSet->gInput, texture.get(), Layout::SHADER_READ, textureView.get());
        }
        drawResolve(worker, resolveSet->set.get(), 0, 0, width, height, library, true);
    }
    // Cleared on both paths. Each pass that writes `texture` has to set it again, or the next
    // resolve would be skipped and readers would get old pixels.
    resolvePending = false;
}

// Records no texture barriers, so these are up to the caller. It draws into the resolved texture
// if the target has one, otherwise into the main texture.
void RenderTarget::drawResolve(CommandWorker* worker, rhi::RenderDescriptorSet* set, int32_t x, int32_t y,
                               uint32_t drawWidth, uint32_t drawHeight, const ShaderLibrary* library,
                               bool multisampledSource) {
    rhi::RenderCommandList* list = worker->commandList.get();
    if (resolvedTexture != nullptr) {
        if (resolvedFramebuffer == nullptr) {
            const rhi::RenderTexture* attachment = resolvedTexture.get();
            rhi::RenderFramebufferDesc desc;
            desc.colorAttachments = &attachment;
            desc.colorAttachmentsCount = 1;
            resolvedFramebuffer = worker->device->createFramebuffer(desc);
        }
        list->setFramebuffer(resolvedFramebuffer.get());
    } else {
        getFramebuffer(worker);
        list->setFramebuffer(framebuffer.get());
    }
    const ShaderProgram& program =
        multisampledSource && library->textureCopyMS.exists() ? library->textureCopyMS : library->textureCopy;
    const rhi::RenderViewport viewport = {float(x), float(y), float(drawWidth), float(drawHeight), 0.0f, 1.0f};
    const rhi::RenderRect scissor = {x, y, x + int32_t(drawWidth), y + int32_t(drawHeight)};
    const float constants[4] = {float(x), float(y), float(drawWidth), float(drawHeight)};
    list->setPipeline(program.pipeline.get());
    list->setGraphicsPipelineLayout(program.layout.get());
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    list->setGraphicsDescriptorSet(set, 0);
    list->setGraphicsPushConstants(0, constants, 0, sizeof(constants));
    drawFullScreen(worker);
}

// Resolving comes first because the filter reads the resolved texture, which may lag behind the
// last draw.
void RenderTarget::downsampleTarget(CommandWorker* worker, const ShaderLibrary* library) {
    resolveTarget(worker, library);
    // Another multiplier means another output size, so the old output is dropped and rebuilt
    // below.
    if (downsampleMultiplier != downsampledFactor) {
        downsampledTexture.reset();
        downsampledFactor = 0;
    }
    // The lower limits prevent a division by zero and an empty output: 1280x960 with factor 2
    // gives 640x480, and a width of 1 still gives 1.
    const uint32_t factor = std::max(1u, downsampleMultiplier);
    const uint32_t outputWidth = std::max(1u, width / factor);
    const uint32_t outputHeight = std::max(1u, height / factor);
    if (downsampledTexture == nullptr) {
        rhi::RenderTextureDesc desc;
        desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
        desc.width = outputWidth;
        desc.height = outputHeight;
        desc.format = colorBufferFormat(usesHDR);
        desc.flags = rhi::RenderTextureFlag::STORAGE | rhi::RenderTextureFlag::UNORDERED_ACCESS;
        downsampledTexture = worker->device->createTexture(desc);
        downsampledTexture->setName("Render Target Downsampled");
        downsampledFactor = factor;
    }
    if (downsampleSet == nullptr) downsampleSet = std::make_unique<TextureInOutDescriptorSet>(worker->device);
    // Written on each call, as the set outlives a change of factor while the output texture does
    // not.
    downsampleSet->set->setTexture(downsampleSet->textureIn, getResolvedTexture(), Layout::SHADER_READ,
                                   getResolvedTextureView());
    downsampleSet->set->setTexture(downsampleSet->textureOut, downsampledTexture.get(), Layout::GENERAL);
    const int32_t constants[6] = {
        int32_t(width), int32_t(height), int32_t(factor), int32_t(factor), int32_t(filterMisalignment), 0};
    barrier(
        worker, Stage::COMPUTE,
        {barrierOf(getResolvedTexture(), Layout::SHADER_READ), barrierOf(downsampledTexture.get(), Layout::GENERAL)});
    rhi::RenderCommandList* list = worker->commandList.get();
    list->setPipeline(library->boxFilter.pipeline.get());
    list->setComputePipelineLayout(library->boxFilter.layout.get());
    list->setComputePushConstants(0, constants, 0, sizeof(constants));
    list->setComputeDescriptorSet(downsampleSet->set.get(), 0);
    // Rounds up so that a last, partial group of 8 pixels also runs: 640x480 takes 80x60 groups,
    // and a width of 641 takes 81. The 8 has to match the group size of the shader.
    list->dispatch((std::max(outputWidth, 1u) + 7) / 8, (std::max(outputHeight, 1u) + 7) / 8, 1);
}

// Rounds the scaled width to a whole, even number and works the scale back from it: for width 320
// and scale 1.503, 480.96 rounds to 481, becomes 482, and the scale ends as 1.50625. The vertical
// scale is left alone. `width` must not be zero.
void adjustResolutionScale(uint32_t width, float scale[2]) {
    long s = std::clamp<long>(std::lround(float(width) * scale[0]), 1, 16384);
    // Adds 1 to odd values only. The upper limit is even, so the result cannot pass 16384.
    s += s & 1;
    scale[0] = float(s) / float(width);
}

// `square` is the width at the vertical scale, so `half` is the margin on each side when an image
// of that width is centred. For 320x240 with scales 4 and 3, the size is 1280x720, `square` is 960
// and `half` is 160.
void computeScaledSize(uint32_t width, uint32_t height, const float scale[2], uint32_t& scaledWidth,
                       uint32_t& scaledHeight, int32_t& misalignmentX) {
    const uint32_t square = clampSize(std::lround(scale[1] * float(width)));
    scaledWidth = clampSize(std::lround(scale[0] * float(width)));
    scaledHeight = clampSize(std::lround(scale[1] * float(height)));
    const int32_t half = std::abs(int32_t(scaledWidth) - int32_t(square)) / 2;
    // At least 1, so that the remainders below are defined for scales under 0.5.
    const int32_t n = std::max<int32_t>(1, int32_t(std::lround(scale[1])));
    // The distance from the margin to the next multiple of `n`: 160 with `n` = 3 leaves 1, so the
    // result is 2, and 162 divides by 3. The outer remainder turns a full `n` into 0 when the
    // margin already fits.
    misalignmentX = (n - half % n) % n;
}

RenderTargetManager::~RenderTargetManager() { clear(); }

// Looks for a lent target first, then for the manager's own, created on a miss. A new target has
// no textures, so the caller has to size it before drawing. The pointer survives growth of the
// map, which holds targets through `unique_ptr`.
RenderTarget* RenderTargetManager::get(const RenderTargetKey& key, bool ignoreOverrides) {
    const uint64_t hash = key.hash();
    if (!ignoreOverrides) {
        const auto found = overrides.find(hash);
        if (found != overrides.end()) return found->second;
    }
    std::unique_ptr<RenderTarget>& slot = targets[hash];
    // Takes the multisampling and HDR settings of this moment; changing them later does not reach
    // targets that already exist.
    if (slot == nullptr) slot = std::make_unique<RenderTarget>(key.address, key.usage, multisampling, usesHDR);
    return slot.get();
}

// Replaces an earlier override of the key. The manager does not own the target, which has to stay
// alive until `removeKey` or another `assign`.
void RenderTargetManager::assign(const RenderTargetKey& key, RenderTarget* target) { overrides[key.hash()] = target; }

// Ends the loan only: the next `get` returns the manager's own target again. A key without an
// override is ignored.
void RenderTargetManager::removeKey(const RenderTargetKey& key) { overrides.erase(key.hash()); }

void RenderTargetManager::clear() { targets.clear(); }

// Builds the framebuffers on the first call for a key and pair of targets, from the textures the
// targets have at that moment. A later hit does not compare revisions, so `removeTarget` has to
// run when a target's textures are recreated.
RenderFramebufferStorage::Entry& RenderFramebufferStorage::get(const RenderFramebufferKey& key,
                                                               RenderTarget* colorTarget, RenderTarget* depthTarget) {
    // One key can name different targets: an interpolated frame is drawn into a target lent
    // under the displayed framebuffer's key, and its framebuffer must not be the one cached for
    // the framebuffer's own target.
    const uint64_t slot = key.hash() ^ (uint64_t(reinterpret_cast<uintptr_t>(colorTarget)) * 0x9E3779B97F4A7C15ull) ^
                          (uint64_t(reinterpret_cast<uintptr_t>(depthTarget)) * 0xC2B2AE3D27D4EB4Full);
    Entry& entry = entries[slot];
    // A new slot is recognised by both pointers being null. A pair with at least one target is
    // therefore built once, a pair of nulls on each call.
    if (entry.colorTarget != nullptr || entry.depthTarget != nullptr) return entry;
    entry.key = key;
    entry.colorTarget = colorTarget;
    entry.depthTarget = depthTarget;
    entry.colorRevision = colorTarget != nullptr ? colorTarget->textureRevision : 0;
    entry.depthRevision = depthTarget != nullptr ? depthTarget->textureRevision : 0;
    // `desc` points at this local, which has to live until both framebuffers are made. Without a
    // colour texture the count is 0 and only depth is bound.
    const rhi::RenderTexture* attachment = colorTarget != nullptr ? colorTarget->texture.get() : nullptr;
    rhi::RenderFramebufferDesc desc;
    desc.colorAttachments = attachment != nullptr ? &attachment : nullptr;
    desc.colorAttachmentsCount = attachment != nullptr ? 1 : 0;
    desc.depthAttachment = depthTarget != nullptr ? depthTarget->texture.get() : nullptr;
    entry.framebuffer = device->createFramebuffer(desc);
    // The same attachments with depth bound read-only, for passes that test against depth without
    // writing it. It stays null when there is no depth target.
    if (depthTarget != nullptr) {
        desc.depthAttachmentReadOnly = true;
        entry.depthReadOnlyFramebuffer = device->createFramebuffer(desc);
    }
    return entry;
}

// Scans all entries, since a slot number cannot be turned back into its targets and one target may
// belong to several pairs. References from `get` to the erased entries become invalid.
void RenderFramebufferStorage::removeTarget(const RenderTarget* target) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.colorTarget == target || it->second.depthTarget == target) {
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Lantern
