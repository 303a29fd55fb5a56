// The recorded frame says what to draw where in the console's terms: pairs of colour and depth
// images, projections and draw calls with RDP state words. The framebuffer renderer turns that
// into the raster pipelines' terms: per-draw index records, draw commands with scissors and
// screen transforms in target pixels (widened for the extended aspect ratio around each draw's
// origin), and a command list that changes state only where consecutive draws differ.

#include "lantern/src/gpu/framebuffers/framebuffer_renderer.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/gpu/framebuffers/vertex_passes.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/raster_descriptor_sets.h"
#include "lantern/src/gpu/shaders/raster_shader.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/texture/texture.h"
#include "lantern/src/texture/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;

// RDP cycle types as cycleOf returns them: in fill mode a rectangle becomes a clear, and in copy
// mode depth compare and update are off.
constexpr uint32_t FillCycle = 3;
// bindStructured rounds this down to a multiple of the element size, so it must stay at least as
// large as the largest element bound through it, or the view would be empty.
constexpr uint64_t EmptyBufferSize = 256;
constexpr uint32_t CopyCycle = 2;

// Bits 20 and 21 of the high mode word: 0x00300000 gives 3, the fill cycle.
uint32_t cycleOf(uint32_t omH) { return (omH >> 20) & 3; }
bool zCompare(uint32_t omL) { return (omL & 0x10) != 0; }
bool zUpdate(uint32_t omL) { return (omL & 0x20) != 0; }
// The depth mode is a two-bit field, and decal is the value with both bits set, so testing one bit
// would also match other modes.
bool zModeDecal(uint32_t omL) { return ((omL >> 10) & 3) == 3; }

// Position of a side's origin in native pixels, blended towards the extended screen.
float originPosition(int32_t width, uint16_t origin, float extendedFraction) {
    // Without an origin the side scales about the exact middle, half pixel included: a width of
    // 321 gives 160.5, where the integer division below would give 160.
    if (origin >= NoOrigin) return float(width) * 0.5f;
    // Origins count 1024ths of the width, so 0 is the left edge, 512 the middle and 1024 the right
    // edge. With width 320, origin 256 and a fraction of 0.5 the result is 160 * 0.5 + 80 * 0.5 =
    // 120; at fraction 0 every origin falls back to the middle.
    return float(width / 2) * (1.0f - extendedFraction) + float(width * int32_t(origin) / 1024) * extendedFraction;
}

// Makes a texture with a single mip level. No layout is set here, so a caller has to transition
// the texture before its first use; the ready flags of the dummies keep track of that.
std::unique_ptr<rhi::RenderTexture> makeTexture(rhi::RenderDevice* device, uint32_t width, uint32_t height,
                                                rhi::RenderFormat format, rhi::RenderTextureFlags flags,
                                                const rhi::RenderMultisampling& multisampling, const char* name,
                                                rhi::RenderTextureDimension dimension) {
    rhi::RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.multisampling = multisampling;
    desc.format = format;
    desc.flags = flags;
    auto texture = device->createTexture(desc);
    texture->setName(name);
    return texture;
}

}  // namespace

// Each side is the translation minus ratio times scale, in quarter pixels. With translate 160,
// scale 160 and ratios 1 and -1 the sides are 0 and 1280, that is 0 to 320 pixels. The ratios and
// the scale may have either sign, so the minimum and maximum put the sides in order.
SubpixelRect Viewport::clipRect(const int16_t r[4]) const {
    const int32_t a = int32_t(lroundf((translate[0] - float(r[0]) * scale[0]) * 4.0f));
    const int32_t b = int32_t(lroundf((translate[1] - float(r[1]) * scale[1]) * 4.0f));
    const int32_t c = int32_t(lroundf((translate[0] - float(r[2]) * scale[0]) * 4.0f));
    const int32_t d = int32_t(lroundf((translate[1] - float(r[3]) * scale[1]) * 4.0f));
    return SubpixelRect(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d));
}

// Scales each side about its own origin, then into target pixels. With width 320, no origins, a
// horizontal scale of 0.75 and a resolution scale of 2, the left side 0 becomes (0 - 160) * 0.75 +
// 160 = 40, so 80, and the right side 320 becomes 280, so 560. A null rectangle gives a default
// PixelRect.
PixelRect computeScissorRect(const SubpixelRect& rect, const float scale[2], int32_t width, float horizontalScale,
                             float extendedFraction, int32_t misalignment, uint16_t leftOrigin, uint16_t rightOrigin) {
    if (rect.isNull()) return {};
    const int32_t h = width / 2;
    auto origin = [&](uint16_t value) {
        if (value >= NoOrigin) return h;
        return int32_t(
            lroundf(float(h) * (1.0f - extendedFraction) + float(width * int32_t(value) / 1024) * extendedFraction));
    };
    // The two sides may hang on different origins, so a rectangle can stretch between, say, the
    // left and the right edge of the extended screen.
    const int32_t leftO = origin(leftOrigin);
    const int32_t rightO = origin(rightOrigin);
    PixelRect result;
    // Left rounds down and right rounds up, so a pixel column that is partly covered stays inside
    // the scissor. Top and bottom go to the nearest row.
    result.left = int32_t(std::floor(scale[0] * (float(rect.left(true) - leftO) * horizontalScale + float(leftO))));
    result.right = int32_t(std::ceil(scale[0] * (float(rect.right(true) - rightO) * horizontalScale + float(rightO))));
    result.top = int32_t(lroundf(scale[1] * float(rect.top(true))));
    result.bottom = int32_t(lroundf(scale[1] * float(rect.bottom(true))));
    // The snapping step is one native pixel in target pixels. The lower bound of 1 keeps the
    // remainder below from dividing by zero when the scale rounds to 0.
    const int32_t n = std::max<int32_t>(1, int32_t(lroundf(scale[1])));
    // A side with an origin is snapped to a whole native pixel and then shifted by the
    // misalignment: with a step of 4 and a misalignment of 1, 83 becomes 80 and then 79. The
    // remainder has the sign of the value, so negative sides move towards zero, -5 to -4.
    if (leftOrigin < NoOrigin) result.left = result.left - (result.left % n) - misalignment;
    if (rightOrigin < NoOrigin) result.right = result.right - (result.right % n) - misalignment;
    return result;
}

// The same placement as computeScissorRect but in floats, for viewports and rectangle transforms:
// all four sides go to the nearest pixel instead of outwards, and snapping uses the vertical scale
// unrounded. The depth range is the full 0 to 1.
ViewportRect computeViewportRect(const SubpixelRect& rect, const float scale[2], int32_t width, float horizontalScale,
                                 float extendedFraction, float misalignment, uint16_t leftOrigin,
                                 uint16_t rightOrigin) {
    const float pl = originPosition(width, leftOrigin, extendedFraction);
    const float pr = originPosition(width, rightOrigin, extendedFraction);
    float left = roundf(scale[0] * ((float(rect.left(true)) - pl) * horizontalScale + pl));
    float right = roundf(scale[0] * ((float(rect.right(true)) - pr) * horizontalScale + pr));
    const float top = roundf(scale[1] * float(rect.top(true)));
    const float bottom = roundf(scale[1] * float(rect.bottom(true)));
    if (leftOrigin < NoOrigin) left = left - fmodf(left, scale[1]) - misalignment;
    if (rightOrigin < NoOrigin) right = right - fmodf(right, scale[1]) - misalignment;
    return {left, top, right - left, bottom - top, 0.0f, 1.0f};
}

// Tells whether a pair is a full-screen picture that should be extended: its scissor area must
// have the native aspect to within a tenth. A 320 by 240 area with a native aspect of 4/3 and a
// target of 16/9 gives 4/3; a 320 by 120 area has twice the native aspect and gives 1, no
// extension.
float pairExtension(const SubpixelRect& scissorArea, float nativeAspect, float targetAspect) {
    const float width = float(scissorArea.width(true, true));
    const float height = float(scissorArea.height(true, true));
    // An empty scissor area or an unset aspect counts as not extended, which also keeps the
    // divisions below from a zero divisor.
    if (height <= 0.0f || nativeAspect <= 0.0f) return 1.0f;
    const float a = (width / height) / nativeAspect;
    return std::fabs(a - 1.0f) < 0.1f ? targetAspect / nativeAspect : 1.0f;
}

// Half as many again, rounded so that the result is at least textureCount + 1 even for small
// counts: 0 gives 1, 1 gives 3 and 100 gives 151. growTextureDescriptorSet relies on this, since
// it rebuilds the sets whenever they hold fewer than count + 1.
uint32_t grownTextureSetSize(uint32_t textureCount) { return (textureCount * 3 + 3) / 2; }

FramebufferPairRecord::FramebufferPairRecord() = default;
// Both sets name the parameter buffer, so they go before it.
FramebufferPairRecord::~FramebufferPairRecord() {
    fbSetDummyDepth.reset();
    fbSet.reset();
    fbParamsBuffer.reset();
}

// The library pointer is kept for later shader lookups and must outlive the renderer. The empty
// buffer stands in for frame lists that have no GPU copy, because every binding of the frame set
// must name a buffer.
FramebufferRenderer::FramebufferRenderer(CommandWorker* worker, bool, uint32_t api, const ShaderLibrary* library)
    : shaderLibrary(library), graphicsAPI(api) {
    transferQueue = std::make_unique<BufferTransferQueue>(worker->device);
    frameSet = std::make_unique<RasterFrameDescriptorSet>(library, false, worker->device);
    rhi::RenderBufferDesc desc;
    desc.size = EmptyBufferSize;
    desc.heapType = rhi::RenderHeapType::DEFAULT;
    desc.flags = rhi::RenderBufferFlag::STORAGE;
    emptyBuffer = worker->device->createBuffer(desc);
}

// waitForUploads is not called here, so the owner must make sure that the uploads and the command
// lists using these objects have finished. The upload destinations are let go before the transfer
// queue that filled them.
FramebufferRenderer::~FramebufferRenderer() {
    destroyDummyTargets();
    dummySampledTexture.reset();
    dummyTMEMTexture.reset();
    pairRecords.clear();
    depthTestSet.reset();
    tmemSet.reset();
    texturesSet.reset();
    frameSet.reset();
    emptyBuffer.reset();
    renderIndicesBuffer = {};
    frameParamsBuffer = {};
    transferQueue.reset();
}

// The dummy targets carry the sample count they were made with, and resetFramebuffers makes them
// only when they are null. A change of multisampling therefore takes effect on them only after
// this call. Clearing the ready flags makes recordSetup transition the new textures.
void FramebufferRenderer::destroyDummyTargets() {
    dummyTargetDestroys++;
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    dummyColorReady = false;
    dummyDepthReady = false;
}

// Starts a frame, before the first addFramebufferPair: the command and index lists restart
// together, since a command's position in one is its position in the other. It also makes the
// dummies that bindPairTextures and the texture arrays need.
void FramebufferRenderer::resetFramebuffers(CommandWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                                            const rhi::RenderMultisampling& multisampling) {
    drawCommands.clear();
    renderIndices.clear();
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    // Only the count restarts. The pair records keep their buffers and descriptor sets, and
    // nextPairRecord hands them out again in the same order.
    pairCount = 0;
    rhi::RenderDevice* device = worker->device;
    // The dummy has the sample count and colour format of real targets. It is bound as gColor for
    // pairs that have no colour image.
    if (dummyColorTexture == nullptr) {
        dummyColorTexture =
            makeTexture(device, 4, 4, shaderLibrary->colorFormat(), rhi::RenderTextureFlag::RENDER_TARGET,
                        multisampling, "Framebuffer Renderer Color Dummy", rhi::RenderTextureDimension::TEXTURE_2D);
        dummyColorReady = false;
    }
    if (dummyDepthTexture == nullptr) {
        dummyDepthTexture =
            makeTexture(device, 4, 4, rhi::RenderFormat::D32_FLOAT, rhi::RenderTextureFlag::DEPTH_TARGET, multisampling,
                        "Framebuffer Renderer Depth Dummy", rhi::RenderTextureDimension::TEXTURE_2D);
        dummyDepthReady = false;
    }
    createDummySampledTextures(worker);
}

void FramebufferRenderer::createDummySampledTextures(CommandWorker* worker) {
    // One pointer and one ready flag speak for both textures, as they are made, transitioned and
    // released together.
    if (dummySampledTexture != nullptr) return;
    // The texture arrays are fixed in size and every element must hold something.
    rhi::RenderDevice* device = worker->device;
    dummySampledTexture = makeTexture(device, 4, 4, rhi::RenderFormat::R8G8B8A8_UNORM, rhi::RenderTextureFlag::NONE,
                                      rhi::RenderMultisampling(), "Framebuffer Renderer Texture Dummy",
                                      rhi::RenderTextureDimension::TEXTURE_2D);
    // One texel for each byte of the console's 4096 bytes of TMEM, one-dimensional like the TMEM
    // textures of the cache it stands in for.
    dummyTMEMTexture = makeTexture(device, 4096, 1, rhi::RenderFormat::R8_UINT, rhi::RenderTextureFlag::NONE,
                                   rhi::RenderMultisampling(), "Framebuffer Renderer TMEM Dummy",
                                   rhi::RenderTextureDimension::TEXTURE_1D);
    dummySampledReady = false;
}

// Takes a snapshot of the cache's table for this frame, so that the descriptor update in upload
// works without holding the cache's lock. It also drops the previous frame's tile texture bindings
// and barriers, so new ones have to be added after this call.
void FramebufferRenderer::updateTextureCache(TextureCache* textureCache) {
    tileTextureBindings.clear();
    tileTextureBarriers.clear();
    // Without a cache the count becomes 0, and releaseStaleTextureIndices then returns the
    // elements bound so far to the dummies.
    if (textureCache == nullptr) {
        textureVersions.clear();
        cacheTextures.clear();
        cacheReplacements.clear();
        freeTextureIndices.clear();
        textureCount = 0;
        return;
    }
    // The versions, textures, replacements and count must come from the same moment, so they are
    // copied under a single lock.
    std::lock_guard lock(textureCache->textureTableMutex);
    const TextureTable& table = textureCache->textureTable;
    textureVersions = table.versions;
    cacheTextures.resize(table.textures.size());
    // These are plain pointers without ownership: the cache must keep the textures alive while a
    // frame that was set up from this snapshot still uses them.
    for (size_t i = 0; i < table.textures.size(); i++) cacheTextures[i] = table.textures[i].get();
    cacheReplacements = table.replacements;
    freeTextureIndices = table.freeIndices;
    textureCount = table.indexCount();
    // growTextureDescriptorSet compares this with the count it last bound, and skips the walk over
    // the versions when nothing changed.
    cacheChangeCount = table.changeCount;
    replacementsEnabled = table.replacementsEnabled;
}

// One pair's draws as addFramebufferPair places them: the pair's viewport and the horizontal
// extension of its native picture, and what carries from one draw call to the next.
struct FramebufferRenderer::PairDraws {
    // Members are initialised in the order of their declaration, and width, inverseExtension and
    // centre use members before them, so that order matters. centre is the spare width on each
    // side of a picture scaled evenly by the vertical scale: 320 native pixels at scales 4 and 3
    // give 640 - 480 = 160.
    explicit PairDraws(const FramebufferPairSetup& setup)
        : setup(setup),
          pair(setup.workload->framebufferPairs[setup.pairIndex]),
          data(setup.workload->drawData),
          hasColorTarget(setup.storageEntry->colorTarget != nullptr),
          scale(setup.resolutionScale),
          nativeWidth(int32_t(setup.nativeWidth)),
          width(float(setup.nativeWidth) * scale[0]),
          height(float(setup.scaledHeight)),
          inverseExtension(1.0f / pairExtension(pair.scissorArea, setup.nativeAspect, setup.targetAspect)),
          centre(width / 2.0f - float(setup.nativeWidth) * scale[1] / 2.0f),
          misalignment(int32_t(setup.misalignmentX)) {}

    // References into the setup and its workload, so this object must not outlive the
    // addFramebufferPair call that made it.
    const FramebufferPairSetup& setup;
    const FramebufferPair& pair;
    const DrawData& data;
    bool hasColorTarget;
    const float* scale;
    int32_t nativeWidth;
    float width;   // of the pair's viewport
    float height;  // of the pair's viewport
    float inverseExtension;
    float centre;
    int32_t misalignment;
    // The draw calls added so far, the open depth-test section (-1: none) and the indices it
    // has tested, and the viewport rectangle of the last perspective or orthographic projection.
    uint32_t added = 0;
    // An index into drawCommands, not a pointer, because the vector may move its storage while
    // later draws are added to the open section.
    int32_t openDepthTest = -1;
    // Runs on over all depth-test sections of the pair, so each section's draws read their own
    // stretch of the tested index buffer.
    uint32_t testedCount = 0;
    ViewportRect projectionRect = {};
    std::vector<uint32_t> commandIndices;
};

// How the draws of one projection are placed on the pair's target.
struct FramebufferRenderer::ProjectionPlacement {
    // Scale and offset act in clip units, where the target spans -1 to 1. horizontalScale is the
    // matching factor for scissors, which are computed in pixels, so both must be chosen together.
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {};
    float horizontalScale = 1.0f;
};

// Turns one recorded pair into draw commands and fills the record that recordFramebuffer later
// plays back under the same index. It needs resetFramebuffers first, and the pairs must all be
// added before upload, which sends the index records to the GPU.
void FramebufferRenderer::addFramebufferPair(const FramebufferPairSetup& setup) {
    FramebufferPairRecord& record = nextPairRecord(setup.worker->device);
    writeFramebufferParams(record, setup);
    bindPairTextures(record, *setup.storageEntry);
    const RasterUbershader& ubershader = *setup.shaderCache->ubershader;
    // The layout and the extra-pass pipelines are held once for the renderer, not per pair, so the
    // last pair added decides what recording uses. Pairs of one frame are expected to share a
    // shader cache.
    pipelineLayout = ubershader.pipelineLayout.get();
    extraPassPipelines = {ubershader.postBlendAddPipeline.get(), ubershader.postBlendSubtractPipeline.get(),
                          ubershader.postBlendSubtractPipeline2.get()};
    // Kept as a pointer, so the storage entry must stay in place until recordFramebuffer has run
    // for this pair.
    record.storageEntry = setup.storageEntry;
    PairDraws draws(setup);
    // The record's last list lends its storage to this frame's, so that a pair's command indices
    // grow once and then stay allocated from frame to frame.
    if (!record.commandLists.empty()) {
        draws.commandIndices = std::move(record.commandLists.front());
        // Clearing a vector keeps its capacity, which is the point of moving the old list here.
        draws.commandIndices.clear();
    }
    record.commandLists.clear();
    record.listRefs.clear();
    record.viewport = {0.0f, 0.0f, draws.width, draws.height, 0.0f, 1.0f};
    draws.projectionRect = record.viewport;
    // maxDrawCalls is a limit for the whole pair: draws.added counts on from one projection to the
    // next, and fills and depth-test markers count as well.
    for (uint32_t p = 0; p < draws.pair.projectionCount && draws.added < setup.maxDrawCalls; p++) {
        const Projection& projection = draws.pair.projections[p];
        // A projection with null bounds is skipped whole, and its draw calls do not count towards
        // the limit.
        if (projection.bounds.isNull()) continue;
        // Besides returning the placement, this stores the projection's viewport rectangle in
        // draws, where drawScissor reads it, so it must come before the projection's first draw.
        const ProjectionPlacement placement = placeProjection(projection, draws);
        for (uint32_t k = 0; k < projection.drawCallCount && draws.added < setup.maxDrawCalls; k++, draws.added++) {
            addDrawCommand(projection.drawCalls[k], projection, placement, draws, record);
        }
    }
    // A pair without draws gets no list. recordFramebuffer still sets its target and marks it for
    // resolving.
    if (!draws.commandIndices.empty()) {
        record.listRefs.push_back(uint32_t(record.commandLists.size()));
        record.commandLists.push_back(std::move(draws.commandIndices));
    }
    setVertexViews(*setup.workload);
}

// Records are made when a frame has more pairs than the frames before it, and are then reused.
// They are held by pointer, so a returned reference stays valid when the vector grows.
FramebufferPairRecord& FramebufferRenderer::nextPairRecord(rhi::RenderDevice* device) {
    pairCount++;
    if (pairRecords.size() < pairCount) {
        auto record = std::make_unique<FramebufferPairRecord>();
        rhi::RenderBufferDesc desc;
        desc.size = 256;
        // The CPU writes this buffer directly through map, once per frame and pair, so the GPU
        // must have finished with the record's previous use before it is handed out again.
        desc.heapType = rhi::RenderHeapType::UPLOAD;
        desc.flags = rhi::RenderBufferFlag::CONSTANT;
        record->fbParamsBuffer = device->createBuffer(desc);
        record->fbSet = std::make_unique<RasterDrawDescriptorSet>(device);
        record->fbSetDummyDepth = std::make_unique<RasterDrawDescriptorSet>(device);
        pairRecords.push_back(std::move(record));
    }
    return *pairRecords[pairCount - 1];
}

void FramebufferRenderer::writeFramebufferParams(FramebufferPairRecord& record, const FramebufferPairSetup& setup) {
    const float* scale = setup.resolutionScale;
    // The target size goes in native pixels: a scaled width of 1280 at a scale of 4 is passed as
    // 320. The scale itself follows, for the way back to target pixels.
    const FramebufferParams params = {{float(setup.scaledWidth) / scale[0], float(setup.scaledHeight) / scale[1]},
                                      {scale[0], scale[1]},
                                      setup.misalignmentX};
    void* mapped = record.fbParamsBuffer->map();
    std::memcpy(mapped, &params, sizeof(params));
    record.fbParamsBuffer->unmap();
}

// Fills two sets that differ in the depth they name. fbSet has the pair's own depth and goes with
// the read-only depth state; fbSetDummyDepth names the dummy, so that no bound set refers to the
// real depth while draws write it.
void FramebufferRenderer::bindPairTextures(FramebufferPairRecord& record,
                                           const RenderFramebufferStorage::Entry& entry) {
    for (RasterDrawDescriptorSet* set : {record.fbSet.get(), record.fbSetDummyDepth.get()}) {
        set->set->setBuffer(set->FbParams, record.fbParamsBuffer.get(), sizeof(FramebufferParams));
        if (entry.colorTarget != nullptr) {
            // Shaders read the resolved texture, not the multisampled target that is being drawn
            // into.
            set->set->setTexture(set->gColor, entry.colorTarget->getResolvedTexture(), Layout::SHADER_READ,
                                 entry.colorTarget->getResolvedTextureView());
        } else {
            set->set->setTexture(set->gColor, dummyColorTexture.get(), Layout::SHADER_READ);
        }
    }
    if (entry.depthTarget != nullptr && entry.depthTarget->texture != nullptr) {
        record.fbSet->set->setTexture(record.fbSet->gBackgroundDepth, entry.depthTarget->texture.get(),
                                      Layout::DEPTH_READ, entry.depthTarget->textureView.get());
    } else {
        record.fbSet->set->setTexture(record.fbSet->gBackgroundDepth, dummyDepthTexture.get(), Layout::DEPTH_READ);
    }
    record.fbSetDummyDepth->set->setTexture(record.fbSetDummyDepth->gBackgroundDepth, dummyDepthTexture.get(),
                                            Layout::DEPTH_READ);
}

// Works out how a projection's vertices and scissors are placed on a target that may be wider than
// the native picture. A projection that covers the pair's full width and has no origin uses the
// whole width; others keep their proportions and move with their origin.
FramebufferRenderer::ProjectionPlacement FramebufferRenderer::placeProjection(const Projection& projection,
                                                                              PairDraws& draws) {
    ProjectionPlacement placement;
    // Clip space is two units wide, so one over the width is half a target pixel. The vertical
    // offset has the other sign because clip space points up and pixel rows run down.
    placement.screenOffset[0] = 1.0f / draws.width;
    placement.screenOffset[1] = -1.0f / draws.height;
    placement.horizontalScale = draws.inverseExtension;
    // Rectangles and raw triangles keep the defaults, and draws.projectionRect is left as it was,
    // since drawScissor does not read it for them.
    if (!projection.isPerspectiveOrOrthographic()) return placement;
    const DrawData& data = draws.data;
    const FramebufferPairSetup& setup = draws.setup;
    // An index past the end uses the last viewport. The list must hold at least one entry, or the
    // size minus one would wrap around.
    const uint32_t v = std::min<uint32_t>(projection.transformsIndex, uint32_t(data.rspViewportVector.size() - 1));
    Viewport viewport;
    std::memcpy(viewport.scale, data.rspViewportVector[v].scale, sizeof(viewport.scale));
    std::memcpy(viewport.translate, data.rspViewportVector[v].translate, sizeof(viewport.translate));
    // Four ratios belong to each viewport, and an index past the end falls back to the last four,
    // so at least four must be present.
    const int16_t* ratios = &data.viewportClipRatios[std::min<size_t>(4 * v, data.viewportClipRatios.size() - 4)];
    const uint16_t origin = v < data.viewportOrigins.size() ? data.viewportOrigins[v] : NoOrigin;
    // The projection's bounds narrow the rectangle just for the choice below. The viewport
    // rectangle stored at the end comes from the viewport alone.
    const SubpixelRect clip = projection.bounds.intersection(viewport.clipRect(ratios));
    const SubpixelRect& scissorArea = draws.pair.scissorArea;
    const bool fullWidth = clip.left(true) <= scissorArea.left(true) && clip.right(true) >= scissorArea.right(true);
    const bool widerThanHigh = clip.width(true, true) > clip.height(true, true);
    placement.horizontalScale = 1.0f;
    // An origin, a part of the width, or an area not wider than it is high each rule out
    // stretching.
    if (!(origin >= NoOrigin && fullWidth && widerThanHigh)) {
        // Undoes the extra horizontal resolution so that shapes keep their proportions: scales of
        // 4 and 3 give 0.75.
        placement.screenScale[0] = draws.scale[1] / draws.scale[0];
        if (origin < NoOrigin) {
            const float centre = draws.centre;
            // Moves the narrowed picture towards its origin. With a centre of 160, a width of 1280
            // and a fraction of 1, origin 512 gives no shift and origin 0 gives -160 / 640 =
            // -0.25, which puts a picture scaled by 0.75 flush with the left edge, from -1 to 0.5.
            // At fraction 0 it stays in the middle. The half pixel is added again because this
            // replaces the default offset.
            placement.screenOffset[0] = (float(origin) * centre * (1.0f / 512.0f) * setup.extendedFraction +
                                         (1.0f - setup.extendedFraction) * centre - centre) /
                                            (draws.width / 2.0f) +
                                        1.0f / draws.width;
        }
        placement.horizontalScale = draws.inverseExtension;
    }
    // No misalignment here: this rectangle only narrows scissors, and drawScissor has already
    // applied it to the scissor's own sides.
    draws.projectionRect = computeViewportRect(viewport.clipRect(ratios), draws.scale, draws.nativeWidth,
                                               placement.horizontalScale, setup.extendedFraction, 0.0f, origin, origin);
    return placement;
}

void FramebufferRenderer::addDrawCommand(const DrawCall& d, const Projection& projection,
                                         const ProjectionPlacement& placement, PairDraws& draws,
                                         const FramebufferPairRecord& record) {
    // Pushed exactly once per draw command, fills and depth-test markers included, so that both
    // lists stay in step: recordDraws passes the command's index to the shaders, which use it to
    // find this record. Skipping one would shift every later draw to the wrong parameters.
    renderIndices.push_back({d.drawCallIndex,
                             projection.isPerspectiveOrOrthographic() ? d.faceIndexStart : d.rawVertexStart,
                             d.tileIndex, d.tileCount, d.highlightColor});
    FramebufferDrawCommand command;
    // Tested first and on the recorded mode word, so a draw in fill mode becomes a clear whatever
    // its other fields say.
    if (cycleOf(d.otherModeH) == FillCycle) {
        command = fillCommand(d, draws);
    } else if (d.vertexTestZ == 1) {
        // Opens a section. The last value is the number of indices to test and starts at 0;
        // drawCallCommand raises it for each indexed draw until the section ends, so the dispatch
        // recorded here covers them together.
        command.type = DrawCommandType::DepthTest;
        command.depthTest = {
            {draws.scale[0], draws.scale[1]}, d.vertexTestIndex, d.faceIndexStart + 3, draws.testedCount, 0};
        // Taken before the push below, so it is the index this command is about to get.
        draws.openDepthTest = int32_t(drawCommands.size());
    } else if (d.vertexTestZ == 2) {
        // Closes the section, so that later draws use the uploaded indices again. It stays in the
        // list to keep the numbering, and recordDraws does nothing for it.
        command.type = DrawCommandType::DepthTestEnd;
        draws.openDepthTest = -1;
    } else {
        command = drawCallCommand(d, projection, placement, draws, record);
    }
    draws.commandIndices.push_back(uint32_t(drawCommands.size()));
    drawCommands.push_back(command);
}

FramebufferDrawCommand FramebufferRenderer::fillCommand(const DrawCall& d, const PairDraws& draws) const {
    FramebufferDrawCommand command;
    command.type = DrawCommandType::Fill;
    Float4 value;
    // A highlight colour replaces the fill colour. Otherwise the value is read in the format of
    // the image being filled: 32 bits for pixel size 3, else the low 16 bits as a colour, or as an
    // encoded depth when the pair has no colour target.
    if (d.highlightColor != 0) {
        value = unpackColorRGBA32(d.highlightColor);
    } else if (draws.hasColorTarget) {
        value = draws.pair.colorImagePixelSize == 3 ? unpackColorRGBA32(d.fillColor)
                                                    : unpackColorRGBA16(uint16_t(d.fillColor));
    } else {
        value = {decodeN64Depth(uint16_t(d.fillColor)), 0.0f, 0.0f, 0.0f};
    }
    std::memcpy(command.fillValue, value.data(), sizeof(command.fillValue));
    const SubpixelRect& scissorArea = draws.pair.scissorArea;
    // A fill across the whole scissor width is placed unscaled so that it also clears the extended
    // sides. A narrower one shrinks with the picture: at scale 4 and an inverse extension of 0.75,
    // pixels 0 to 160 of 320 become 160 to 640, while a full-width fill covers 0 to 1280.
    const bool spansPair = d.rect.left(true) <= scissorArea.left(true) && d.rect.right(true) >= scissorArea.right(true);
    const float extendedFraction = draws.setup.extendedFraction;
    command.fillRect =
        spansPair ? computeScissorRect(d.rect, draws.scale, draws.nativeWidth, 1.0f, extendedFraction, 0,
                                       d.rectLeftOrigin, d.rectRightOrigin)
                  : computeScissorRect(d.rect, draws.scale, draws.nativeWidth, draws.inverseExtension, extendedFraction,
                                       draws.misalignment, d.rectLeftOrigin, d.rectRightOrigin);
    return command;
}

FramebufferDrawCommand FramebufferRenderer::drawCallCommand(const DrawCall& d, const Projection& projection,
                                                            const ProjectionPlacement& placement, PairDraws& draws,
                                                            const FramebufferPairRecord& record) {
    const FramebufferPairSetup& setup = draws.setup;
    FramebufferDrawCommand command;
    // The mode words of the shader key win as soon as either is set. The same pair feeds the
    // shader parameters and the pipeline choice, so the two cannot disagree.
    const bool keyed = d.shaderKey.omL != 0 || d.shaderKey.omH != 0;
    const uint32_t omL = keyed ? d.shaderKey.omL : d.otherModeL;
    const uint32_t omH = keyed ? d.shaderKey.omH : d.otherModeH;
    command.renderParams = {d.shaderKey.ccL, d.shaderKey.ccH, omL, omH, d.shaderKey.flags};
    command.pipeline = drawPipeline(d, setup, omL, omH);
    if (projection.isPerspectiveOrOrthographic()) {
        command.type = DrawCommandType::IndexedTriangles;
        if (draws.openDepthTest >= 0) {
            // The start of this draw's stretch in the tested index buffer. It must be read before
            // testedCount is raised at the end of this method.
            command.firstIndex = draws.testedCount;
            command.drawFlags |= DrawCommandFlag::DepthTestedIndices;
        } else {
            command.firstIndex = d.faceIndexStart;
        }
    } else if (projection.type == kProjectionRectangle) {
        command.type = DrawCommandType::Rectangles;
        command.firstIndex = d.rawVertexStart;
        // Rectangles set their own scale and offset here, from their own sides, so the
        // projection's placement is not copied over them.
        placeRectangle(d, draws, record, omL, omH, command);
    } else {
        command.type = DrawCommandType::Triangles;
        command.firstIndex = d.rawVertexStart;
    }
    if (command.type != DrawCommandType::Rectangles) {
        std::memcpy(command.screenScale, placement.screenScale, sizeof(placement.screenScale));
        std::memcpy(command.screenOffset, placement.screenOffset, sizeof(placement.screenOffset));
    }
    command.triangleCount = d.triangleCount;
    command.scissor = drawScissor(d, projection, placement, draws);
    // Adds this draw's indices to the open test. After draws of 10 and 4 triangles in the first
    // section the test covers 42 indices, the second draw starts at 30, and a later section begins
    // at 42.
    if (projection.isPerspectiveOrOrthographic() && draws.openDepthTest >= 0) {
        drawCommands[size_t(draws.openDepthTest)].depthTest.indexCount += 3 * d.triangleCount;
        draws.testedCount += 3 * d.triangleCount;
    }
    return command;
}

PixelRect FramebufferRenderer::drawScissor(const DrawCall& d, const Projection& projection,
                                           const ProjectionPlacement& placement, const PairDraws& draws) const {
    // Uses the projection's horizontal scale, so the scissor is narrowed exactly as the vertices
    // are.
    PixelRect scissor =
        computeScissorRect(d.scissorRect, draws.scale, draws.nativeWidth, placement.horizontalScale,
                           draws.setup.extendedFraction, draws.misalignment, d.scissorLeftOrigin, d.scissorRightOrigin);
    // Also cuts to the projection's viewport, rounded outwards to whole pixels. The result can be
    // empty, in which case recordDraws leaves the draw out.
    if (projection.isPerspectiveOrOrthographic()) {
        const ViewportRect& bounds = draws.projectionRect;
        scissor.left = std::max(scissor.left, int32_t(std::floor(bounds.x)));
        scissor.top = std::max(scissor.top, int32_t(std::floor(bounds.y)));
        scissor.right = std::min(scissor.right, int32_t(std::ceil(bounds.x + bounds.width)));
        scissor.bottom = std::min(scissor.bottom, int32_t(std::ceil(bounds.y + bounds.height)));
    }
    return scissor;
}

const rhi::RenderPipeline* FramebufferRenderer::drawPipeline(const DrawCall& d, const FramebufferPairSetup& setup,
                                                             uint32_t omL, uint32_t omH) const {
    RasterShader* specialized = nullptr;
    if (!setup.ubershadersOnly) specialized = setup.shaderCache->findSpecializedShader(d.shaderKey);
    // Until a specialized shader exists and has its pipeline, the ubershader draws in its place,
    // so a draw does not wait for compilation.
    if (specialized != nullptr && specialized->pipeline != nullptr) return specialized->pipeline.get();
    const bool copy = cycleOf(omH) == CopyCycle;
    // Copy mode uses no depth at all. Decal draws get no depth compare from the pipeline;
    // recordDraws gives them the pair's depth as a texture instead.
    return setup.shaderCache->ubershader->getPipeline(!copy && zCompare(omL) && !zModeDecal(omL), !copy && zUpdate(omL),
                                                      (omL & 0x100) != 0);
}

void FramebufferRenderer::placeRectangle(const DrawCall& d, const PairDraws& draws, const FramebufferPairRecord& record,
                                         uint32_t omL, uint32_t omH, FramebufferDrawCommand& command) const {
    const FramebufferPairSetup& setup = draws.setup;
    const DrawData& data = draws.data;
    bool samplesTileCopy = false;
    // Stops at the end of the tile list too, so a draw whose tile range runs past it looks at the
    // tiles that exist.
    for (uint32_t t = 0; t < d.tileCount && d.tileIndex + t < data.callTiles.size(); t++) {
        samplesTileCopy = samplesTileCopy || data.callTiles[d.tileIndex + t].fromTileCopy != 0;
    }
    const SubpixelRect& scissorArea = draws.pair.scissorArea;
    const bool spansPair = d.rect.left(true) <= scissorArea.left(true) &&
                           d.rect.right(true) >= scissorArea.right(true) && d.rectLeftOrigin >= NoOrigin &&
                           d.rectRightOrigin >= NoOrigin;
    // Such rectangles keep their full width, without narrowing or misalignment: those that sample
    // a tile copy, those that span the pair without an origin, and those that ask for it through
    // their flags.
    const bool unscaled = samplesTileCopy || spansPair || d.extendedFlags == 1;
    const ViewportRect r = computeViewportRect(
        d.rect, draws.scale, draws.nativeWidth, unscaled ? 1.0f : draws.inverseExtension, setup.extendedFraction,
        unscaled ? 0.0f : setup.misalignmentX, d.rectLeftOrigin, d.rectRightOrigin);
    const float w = draws.width;
    const float H = draws.height;
    // Rectangle vertices cover the whole clip square, so the scale is the rectangle's share of the
    // viewport and the offset its centre. A rectangle at 320 that is 320 wide on a 1280 target has
    // scale 0.25 and offset (160 + 320 - 640) / 640 = -0.25, covering -0.5 to 0 before the half
    // pixel is added.
    command.screenScale[0] = r.width / record.viewport.width;
    command.screenScale[1] = r.height / record.viewport.height;
    command.screenOffset[0] = (r.width / 2.0f + r.x - w / 2.0f) / (w / 2.0f) + 1.0f / w;
    // Rows count downwards and clip space upwards, hence the reversed difference and the negative
    // half pixel.
    command.screenOffset[1] = (H / 2.0f - (r.height / 2.0f + r.y)) / (H / 2.0f) - 1.0f / H;
    // The extra passes blend over the rectangle with the post-blend pipelines, so they are limited
    // to rectangles that neither test nor write depth.
    if (setup.noiseExtraPasses && ((omH >> 6) & 3) == 2 && !zCompare(omL) && !zUpdate(omL)) {
        command.drawFlags |= DrawCommandFlag::ExtraPasses;
        // Chooses the one combined pass over the pair of passes; it has a meaning only together
        // with ExtraPasses.
        if (setup.noiseSinglePass) command.drawFlags |= DrawCommandFlag::SingleExtraPass;
    }
}

// Vertex views of the workload's buffers.
void FramebufferRenderer::setVertexViews(const Workload& workload) {
    // Runs for every pair but depends on the workload alone, so pairs of one frame must come from
    // the same workload.
    const auto& out = workload.outputBuffers;
    const auto& b = workload.drawBuffers;
    auto view = [](const rhi::RenderBuffer* buffer, uint64_t size) {
        return rhi::RenderVertexBufferView{{buffer, 0}, uint32_t(size)};
    };
    // Indexed triangles read the vertices from the workload's output buffers. Rectangles and raw
    // triangles read the uploaded floats directly.
    triangleViews = {view(out[OutputBuffer::screenPos].buffer.get(), out[OutputBuffer::screenPos].capacity),
                     view(out[OutputBuffer::screenTc].buffer.get(), out[OutputBuffer::screenTc].capacity),
                     view(out[OutputBuffer::screenCol].buffer.get(), out[OutputBuffer::screenCol].capacity)};
    rectangleViews = {view(b[DrawBuffer::triPosFloats].gpuBuffer.get(), b[DrawBuffer::triPosFloats].capacity),
                      view(b[DrawBuffer::triTcFloats].gpuBuffer.get(), b[DrawBuffer::triTcFloats].capacity),
                      view(b[DrawBuffer::triColorFloats].gpuBuffer.get(), b[DrawBuffer::triColorFloats].capacity)};
    faceIndexView = {{b[DrawBuffer::srcFaceIndices].gpuBuffer.get(), 0},
                     uint32_t(b[DrawBuffer::srcFaceIndices].capacity),
                     rhi::RenderFormat::R32_UINT};
    // Kept beside the view because recordDraws needs the buffer itself for the barriers around a
    // depth test. It may be null.
    testedFaceIndexBuffer = out[OutputBuffer::faceIndices].buffer.get();
    testedFaceIndexView = {
        {testedFaceIndexBuffer, 0}, uint32_t(out[OutputBuffer::faceIndices].capacity), rhi::RenderFormat::R32_UINT};
}

// Sends the frame's index records and parameters and brings the descriptor sets up to date. It
// comes after the last pair is added and before recordSetup, which records the copies.
void FramebufferRenderer::upload(CommandWorker* worker, Workload& workload) {
    std::vector<UploadRecord>& uploads = frameUploads;
    uploads.assign(2, UploadRecord{});
    // The record points straight at the vector, so renderIndices must not change until
    // waitForUploads has returned.
    uploads[0].data = renderIndices.data();
    uploads[0].start = 0;
    uploads[0].end = renderIndices.size();
    uploads[0].elementSize = sizeof(RenderIndices);
    uploads[0].flags = rhi::RenderBufferFlag::STORAGE;
    uploads[0].destination = &renderIndicesBuffer;
    uploads[1].data = &frameParams;
    uploads[1].start = 0;
    uploads[1].end = 1;
    uploads[1].elementSize = sizeof(FrameParams);
    uploads[1].flags = rhi::RenderBufferFlag::CONSTANT;
    uploads[1].destination = &frameParamsBuffer;
    transferQueue->submit(worker, uploads);
    // Must follow submit, because it binds the GPU buffers that the two destinations hold at that
    // point.
    growTextureDescriptorSet(worker, workload);
    if (depthTestSet == nullptr) depthTestSet = std::make_unique<UploadProcessingDescriptorSet>(worker->device);
    const auto& out = workload.outputBuffers;
    const auto& b = workload.drawBuffers;
    // The set is shared by every workload slot: when this slot lacks one of the buffers, the set
    // still names another slot's, which that slot may be replacing right now, so the frame's
    // depth tests are left out rather than run on them.
    depthTestBound = out[OutputBuffer::screenPos].buffer != nullptr &&
                     b[DrawBuffer::srcFaceIndices].gpuBuffer != nullptr &&
                     out[OutputBuffer::faceIndices].buffer != nullptr;
    if (depthTestBound) {
        const rhi::RenderBufferStructuredView positions = {16, 0};
        const rhi::RenderBufferStructuredView indices = {4, 0};
        rhi::RenderDescriptorSet* set = depthTestSet->set.get();
        // Sizes are cut down to whole elements, since a structured view cannot end inside one: a
        // capacity of 1000 with 16-byte positions binds 992.
        set->setBuffer(depthTestSet->screenPos, out[OutputBuffer::screenPos].buffer.get(),
                       out[OutputBuffer::screenPos].capacity / 16 * 16, &positions);
        set->setBuffer(depthTestSet->srcFaceIndices, b[DrawBuffer::srcFaceIndices].gpuBuffer.get(),
                       b[DrawBuffer::srcFaceIndices].capacity / 4 * 4, &indices);
        set->setBuffer(depthTestSet->dstFaceIndices, out[OutputBuffer::faceIndices].buffer.get(),
                       out[OutputBuffer::faceIndices].capacity / 4 * 4, &indices);
    }
}

// Writes one element in both arrays, which share their numbering, and notes what it now holds so
// that releaseStaleTextureIndices can tell which elements are in use.
void FramebufferRenderer::bindTextureIndex(uint32_t index, rhi::RenderTexture* texture, rhi::RenderTexture* tmem) {
    // An index outside the arrays is counted and left unbound. growTextureDescriptorSet reports
    // the count once at the end instead of printing for each index.
    if (index >= texturesSetSize || index >= RasterTextureArraySize) {
        overflowedTextureIndices++;
        return;
    }
    texturesSet->set->setTexture(texturesSet->gTextures + index, texture, Layout::SHADER_READ);
    tmemSet->set->setTexture(tmemSet->gTextures + index, tmem, Layout::SHADER_READ);
    if (index < boundTextures.size()) boundTextures[index] = texture;
    if (index < boundTMEMTextures.size()) boundTMEMTextures[index] = tmem;
}

// An element of the texture arrays names its texture until it is written again. The cache's
// eviction empties an index without a new version, and a tile copy is bound for one frame only;
// either texture may be destroyed before the next frame, and a set naming a destroyed texture
// must not be bound (the driver reads the elements when the list runs). Such elements go back to
// the dummy, and an index the cache fills again is bound anew through its version.
void FramebufferRenderer::releaseStaleTextureIndices() {
    for (uint32_t i = 0; i < boundTextures.size(); i++) {
        // A texture kept only as its TMEM leaves the dummy in the sampled array.
        if (boundTextures[i] == dummySampledTexture.get() &&
            (i >= boundTMEMTextures.size() || boundTMEMTextures[i] == dummyTMEMTexture.get()))
            continue;
        // An index the cache still fills is left alone; a changed texture there comes with a new
        // version and is rebound by the caller.
        if (i < textureCount && i < cacheTextures.size() && cacheTextures[i] != nullptr) continue;
        bindTextureIndex(i, dummySampledTexture.get(), dummyTMEMTexture.get());
        // Version 0 marks the element as holding no cache texture, so the next version the cache
        // gives this index differs and is bound.
        if (i < boundVersions.size()) boundVersions[i] = 0;
    }
}

void FramebufferRenderer::growTextureDescriptorSet(CommandWorker* worker, Workload& workload) {
    const uint32_t n = textureCount;
    // With 100 textures the sets get size 151 and last until the count reaches 151. New sets
    // replace the old ones at once, so no command list still running may use them.
    if (texturesSet == nullptr || texturesSetSize < n + 1) {
        texturesSetSize = grownTextureSetSize(n);
        texturesSet = std::make_unique<RasterTexturesDescriptorSet>(worker->device, texturesSetSize);
        tmemSet = std::make_unique<RasterTexturesDescriptorSet>(worker->device, texturesSetSize);
        boundTextures.assign(RasterTextureArraySize, dummySampledTexture.get());
        boundTMEMTextures.assign(RasterTextureArraySize, dummyTMEMTexture.get());
        // Fills the whole fixed-size array, as the shaders declare it, and not just the elements
        // in use.
        for (uint32_t i = 0; i < RasterTextureArraySize; i++) {
            texturesSet->set->setTexture(texturesSet->gTextures + i, dummySampledTexture.get(), Layout::SHADER_READ);
            tmemSet->set->setTexture(tmemSet->gTextures + i, dummyTMEMTexture.get(), Layout::SHADER_READ);
        }
        // The new sets hold dummies only, so forgetting the versions makes the loop below bind
        // each cached texture again.
        boundVersions.clear();
        boundChangeCount = 0;
        boundReplacementsEnabled = replacementsEnabled;
    }
    // Switching replacements changes which texture an index should show without changing its
    // version, so the record of what is bound is dropped.
    if (boundReplacementsEnabled != replacementsEnabled) {
        boundVersions.clear();
        boundChangeCount = 0;
        boundReplacementsEnabled = replacementsEnabled;
    }

    auto& b = workload.drawBuffers;
    rhi::RenderDescriptorSet* set = frameSet->set.get();
    set->setBuffer(frameSet->FrParams, frameParamsBuffer.gpuBuffer.get(), sizeof(FrameParams));
    // A list the frame never filled (no texture tiles, say) has no GPU copy; the shaders do not
    // read it then, but every binding must hold a buffer.
    auto bindStructured = [&](uint32_t binding, const UploadDestination& destination, uint32_t stride) {
        const rhi::RenderBufferStructuredView view = {stride, 0};
        if (destination.gpuBuffer != nullptr && destination.capacity >= stride) {
            set->setBuffer(binding, destination.gpuBuffer.get(), destination.capacity / stride * stride, &view);
        } else {
            set->setBuffer(binding, emptyBuffer.get(), EmptyBufferSize / stride * stride, &view);
        }
    };
    bindStructured(frameSet->instanceRenderIndices, renderIndicesBuffer, sizeof(RenderIndices));
    bindStructured(frameSet->instanceRDPParams, b[DrawBuffer::rdpParams], sizeof(RDPParams));
    bindStructured(frameSet->RDPTiles, b[DrawBuffer::rdpTiles], sizeof(RDPTile));
    bindStructured(frameSet->GPUTiles, b[DrawBuffer::gpuTiles], sizeof(GPUTile));
    bindStructured(frameSet->DynamicRenderParams, b[DrawBuffer::renderParams], sizeof(RenderParams));

    // New indices start at version 0, unbound. This comes before the release of stale elements,
    // which resets versions in the same vector.
    boundVersions.resize(n, 0);
    releaseStaleTextureIndices();
    if (cacheChangeCount != boundChangeCount) {
        for (uint32_t i = 0; i < n && i < textureVersions.size(); i++) {
            if (textureVersions[i] == boundVersions[i]) continue;
            // Noted before the checks below, so an index without a usable texture is not looked at
            // again until its version changes.
            boundVersions[i] = textureVersions[i];
            Texture* cached = i < cacheTextures.size() ? cacheTextures[i] : nullptr;
            if (cached == nullptr) continue;
            Texture* replacement = replacementsEnabled && i < cacheReplacements.size() ? cacheReplacements[i] : nullptr;
            // A texture kept only as its TMEM bytes (a tile that can sample past TMEM, a palette)
            // is read through the TMEM array; its one-dimensional TMEM cannot stand in the sampled
            // array, whose elements the shaders read as two-dimensional.
            rhi::RenderTexture* texture = replacement != nullptr && replacement->texture != nullptr
                                              ? replacement->texture.get()
                                          : cached->texture != nullptr ? cached->texture.get()
                                          : cached->tmem != nullptr    ? dummySampledTexture.get()
                                                                       : nullptr;
            if (texture == nullptr) continue;
            bindTextureIndex(i, texture, cached->tmem != nullptr ? cached->tmem.get() : dummyTMEMTexture.get());
        }
        boundChangeCount = cacheChangeCount;
    }
    // After the cache's textures, so a tile copy wins its index for this frame. Its version goes
    // back to 0 because the element no longer holds what the cache put there.
    for (const TileTextureBinding& binding : tileTextureBindings) {
        bindTextureIndex(binding.index, binding.texture, dummyTMEMTexture.get());
        if (binding.index < boundVersions.size()) boundVersions[binding.index] = 0;
    }
    if (overflowedTextureIndices != 0) {
        std::fprintf(stderr, "Framebuffer renderer: %u texture indices past the texture arrays' %u entries\n",
                     overflowedTextureIndices, RasterTextureArraySize);
        overflowedTextureIndices = 0;
    }
}

// Records what must come before the frame's draws: first layouts of the dummies, the buffer copies
// between their barriers, then the vertex and world passes, which run on the copied data.
void FramebufferRenderer::recordSetup(CommandWorker* worker, const std::vector<BufferTransferQueue*>& queues,
                                      VertexTransformPass* vertexPass, WorldTransformPass* worldPass, Workload&) {
    rhi::RenderCommandList* list = worker->commandList.get();
    std::vector<rhi::RenderTextureBarrier> firstUse;
    if (!dummyColorReady) firstUse.push_back({dummyColorTexture.get(), Layout::SHADER_READ});
    if (!dummyDepthReady) firstUse.push_back({dummyDepthTexture.get(), Layout::DEPTH_READ});
    if (!dummySampledReady) {
        firstUse.push_back({dummySampledTexture.get(), Layout::SHADER_READ});
        firstUse.push_back({dummyTMEMTexture.get(), Layout::SHADER_READ});
    }
    // Needed only after the dummies were made. A texture's layout lasts from list to list, so the
    // flags spare the barrier in later frames.
    if (!firstUse.empty()) {
        list->barriers(rhi::RenderBarrierStage::GRAPHICS | rhi::RenderBarrierStage::COMPUTE, nullptr, 0,
                       firstUse.data(), uint32_t(firstUse.size()));
        dummyColorReady = dummyDepthReady = dummySampledReady = true;
    }
    for (BufferTransferQueue* queue : queues) queue->recordBarriersBeforeCopy(worker);
    transferQueue->recordBarriersBeforeCopy(worker);
    for (BufferTransferQueue* queue : queues) queue->recordCopies(worker);
    transferQueue->recordCopies(worker);
    // The passes below read buffers these queues have just filled, so the barriers that make the
    // copies visible must come first.
    for (BufferTransferQueue* queue : queues) queue->recordBarriersAfterCopy(worker);
    if (vertexPass != nullptr) vertexPass->record(worker, shaderLibrary);
    if (worldPass != nullptr) worldPass->record(worker, shaderLibrary);
    transferQueue->recordBarriersAfterCopy(worker);
    // Kept so that waitForUploads can wait for them as well; the queues must live at least until
    // then.
    extraQueues = queues;
    // Brings the tile copies into the layout they are sampled in before the first draw can read
    // them.
    if (!tileTextureBarriers.empty()) {
        list->barriers(rhi::RenderBarrierStage::GRAPHICS | rhi::RenderBarrierStage::COMPUTE, nullptr, 0,
                       tileTextureBarriers.data(), uint32_t(tileTextureBarriers.size()));
    }
}

// Switches the depth target between writable and read-only. Here state tells which of the two the
// list has now, and the result is true when it changed: the caller must then bind the matching
// descriptor set at index 3, as this does not.
bool FramebufferRenderer::setRenderTarget(CommandWorker* worker, const RenderFramebufferStorage::Entry& entry,
                                          bool readOnlyDepth, bool& state) {
    if (readOnlyDepth == state) return false;
    rhi::RenderCommandList* list = worker->commandList.get();
    const rhi::RenderTextureBarrier barrier = {entry.depthTarget->texture.get(),
                                               readOnlyDepth ? Layout::DEPTH_READ : Layout::DEPTH_WRITE};
    // The layout has to change before the framebuffer that expects it is set.
    list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    list->setFramebuffer(readOnlyDepth ? entry.depthReadOnlyFramebuffer.get() : entry.framebuffer.get());
    state = readOnlyDepth;
    return true;
}

void FramebufferRenderer::bindRasterState(rhi::RenderCommandList* list, FramebufferPairRecord& record,
                                          bool readOnlyDepth) {
    list->setGraphicsPipelineLayout(pipelineLayout);
    list->setGraphicsDescriptorSet(frameSet->set.get(), 0);
    list->setGraphicsDescriptorSet(texturesSet->set.get(), 1);
    list->setGraphicsDescriptorSet(tmemSet->set.get(), 2);
    // The real depth may be bound as a texture only while the target is read-only; otherwise the
    // set with the dummy depth takes its place.
    list->setGraphicsDescriptorSet(readOnlyDepth ? record.fbSet->set.get() : record.fbSetDummyDepth->set.get(), 3);
    list->setViewports(&record.viewport, 1);
}

// Plays back one pair, by its position in the frame. It needs upload and recordSetup to have run,
// because the draws use their buffers, sets and layouts. The colour target may be missing but the
// depth target must exist.
void FramebufferRenderer::recordFramebuffer(CommandWorker* worker, uint32_t index) {
    FramebufferPairRecord& record = *pairRecords[index];
    const RenderFramebufferStorage::Entry& entry = *record.storageEntry;
    rhi::RenderCommandList* list = worker->commandList.get();
    rhi::RenderTextureBarrier barriers[2];
    uint32_t count = 0;
    if (entry.colorTarget != nullptr) barriers[count++] = {entry.colorTarget->texture.get(), Layout::COLOR_WRITE};
    barriers[count++] = {entry.depthTarget->texture.get(), Layout::DEPTH_WRITE};
    list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, count);
    list->setFramebuffer(entry.framebuffer.get());
    bool readOnlyDepth = false;
    for (const std::vector<uint32_t>& commands : record.commandLists) {
        // Each list starts with writable depth, whatever state the one before it ended in.
        if (readOnlyDepth) {
            const rhi::RenderTextureBarrier toWrite = {entry.depthTarget->texture.get(), Layout::DEPTH_WRITE};
            list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
            list->setFramebuffer(entry.framebuffer.get());
            readOnlyDepth = false;
        }
        recordDraws(worker, record, commands, readOnlyDepth);
    }
    // The draws went to the targets themselves, so any resolved copy is now out of date and must
    // be made again before it is read.
    if (entry.colorTarget != nullptr) entry.colorTarget->markForResolve();
    entry.depthTarget->markForResolve();
}

// Records the commands in order and leaves in readOnlyDepth the depth state it ended with, for the
// caller to carry on from.
void FramebufferRenderer::recordDraws(CommandWorker* worker, FramebufferPairRecord& record,
                                      const std::vector<uint32_t>& commands, bool& readOnlyDepth) {
    const RenderFramebufferStorage::Entry& entry = *record.storageEntry;
    rhi::RenderCommandList* list = worker->commandList.get();
    // What the list last had set, so that consecutive draws only change what differs.
    uint32_t lastType = UINT32_MAX;
    int32_t lastTested = -1;
    const rhi::RenderPipeline* lastPipeline = nullptr;
    // A value that differs from any scissor reaching the comparison, as empty ones are skipped
    // before it, so the first draw sets its own.
    PixelRect lastScissor = {-1, -1, -1, -1};
    bool stateBound = false;
    // Binds everything a draw needs and forgets what was set before, so the next draw sets its
    // buffers, scissor and pipeline afresh.
    auto bindState = [&] {
        lastType = UINT32_MAX;
        lastTested = -1;
        lastPipeline = nullptr;
        lastScissor = {-1, -1, -1, -1};
        bindRasterState(list, record, readOnlyDepth);
        stateBound = true;
    };
    // A pair with colour binds at once. A depth-only pair may consist of nothing but clears, so
    // there the state waits for the first draw or depth test.
    if (entry.colorTarget != nullptr) bindState();

    for (uint32_t index : commands) {
        const FramebufferDrawCommand& command = drawCommands[index];
        switch (command.type) {
            case DrawCommandType::IndexedTriangles:
            case DrawCommandType::Triangles:
            case DrawCommandType::Rectangles: {
                if (!stateBound) bindState();
                const int32_t tested = (command.drawFlags & DrawCommandFlag::DepthTestedIndices) != 0 ? 1 : 0;
                // The index buffer depends on whether the indices were depth-tested, so two
                // indexed draws in a row may still need a new one.
                if (command.type != lastType ||
                    (command.type == DrawCommandType::IndexedTriangles && tested != lastTested)) {
                    if (command.type == DrawCommandType::IndexedTriangles) {
                        list->setVertexBuffers(0, triangleViews.data(), 3, rasterInputSlots());
                        list->setIndexBuffer(tested != 0 ? &testedFaceIndexView : &faceIndexView);
                    } else {
                        list->setVertexBuffers(0, rectangleViews.data(), 3, rasterInputSlots());
                    }
                    lastType = command.type;
                    lastTested = tested;
                }
                if (command.scissor.isEmpty()) break;
                const uint32_t omL = command.renderParams.omL;
                // Decal draws need the depth as a texture, so the target becomes read-only; draws
                // that write depth need it writable. A draw that does neither works with either
                // state and leaves it alone, which avoids a switch.
                if (zModeDecal(omL)) {
                    if (setRenderTarget(worker, entry, true, readOnlyDepth)) {
                        list->setGraphicsDescriptorSet(record.fbSet->set.get(), 3);
                    }
                } else if (zUpdate(omL)) {
                    if (setRenderTarget(worker, entry, false, readOnlyDepth)) {
                        list->setGraphicsDescriptorSet(record.fbSetDummyDepth->set.get(), 3);
                    }
                }
                if (!(command.scissor == lastScissor)) {
                    const rhi::RenderRect rect = {command.scissor.left, command.scissor.top, command.scissor.right,
                                                  command.scissor.bottom};
                    list->setScissors(&rect, 1);
                    lastScissor = command.scissor;
                }
                if (command.pipeline != lastPipeline) {
                    list->setPipeline(command.pipeline);
                    lastPipeline = command.pipeline;
                }
                // The command's index is also the index of its RenderIndices record, through which
                // the shaders reach the draw's parameters and tiles.
                const RasterParams params = {index,
                                             {0, 0, 0},
                                             {command.screenScale[0], command.screenScale[1]},
                                             {command.screenOffset[0], command.screenOffset[1]}};
                list->setGraphicsPushConstants(0, &params, 0, sizeof(params));
                auto draw = [&] {
                    if (command.type == DrawCommandType::IndexedTriangles) {
                        list->drawIndexedInstanced(3 * command.triangleCount, 1, command.firstIndex, 0, 0);
                    } else {
                        list->drawInstanced(3 * command.triangleCount, 1, command.firstIndex, 0);
                    }
                };
                draw();
                if ((command.drawFlags & DrawCommandFlag::ExtraPasses) != 0) {
                    const bool single = (command.drawFlags & DrawCommandFlag::SingleExtraPass) != 0;
                    // Pass 2 alone when a single pass was asked for, otherwise passes 0 and 1, in
                    // the order extraPassPipelines was filled: add, then subtract. A pipeline that
                    // was not built is left out.
                    for (uint32_t pass = single ? 2 : 0; pass < (single ? 3u : 2u); pass++) {
                        if (extraPassPipelines[pass] == nullptr) continue;
                        list->setPipeline(extraPassPipelines[pass]);
                        draw();
                    }
                    // The extra passes changed the pipeline, so the next draw must set its own
                    // even if it equals this command's.
                    lastPipeline = nullptr;
                }
                break;
            }
            case DrawCommandType::Fill: {
                const PixelRect& r = command.fillRect;
                const RenderTarget* target = entry.colorTarget != nullptr ? entry.colorTarget : entry.depthTarget;
                // A fill of the entire target is recorded as a clear without a rectangle. The
                // signed sides are compared as unsigned only after left and top are known to be 0.
                const bool whole = r.left == 0 && r.top == 0 && uint32_t(r.right) == target->width &&
                                   uint32_t(r.bottom) == target->height;
                const rhi::RenderRect rect = {r.left, r.top, r.right, r.bottom};
                if (!whole && r.isEmpty()) break;
                if (entry.colorTarget != nullptr) {
                    const rhi::RenderColor color = {command.fillValue[0], command.fillValue[1], command.fillValue[2],
                                                    command.fillValue[3]};
                    list->clearColor(0, color, whole ? nullptr : &rect, whole ? 0 : 1);
                } else {
                    list->clearDepth(true, false, command.fillValue[0], 0, whole ? nullptr : &rect, whole ? 0 : 1);
                }
                break;
            }
            case DrawCommandType::DepthTest: {
                // upload leaves depthTestBound false when one of the three buffers is missing; the
                // set must not be used then.
                if (!depthTestBound || testedFaceIndexBuffer == nullptr) break;
                if (!stateBound) bindState();
                // The compute shader reads the pair's depth through fbSet, which requires the
                // read-only layout.
                if (setRenderTarget(worker, entry, true, readOnlyDepth)) {
                    list->setGraphicsDescriptorSet(record.fbSet->set.get(), 3);
                }
                const rhi::RenderBufferBarrier toWrite = {testedFaceIndexBuffer, rhi::RenderBufferAccess::WRITE};
                list->barriers(rhi::RenderBarrierStage::COMPUTE, &toWrite, 1, nullptr, 0);
                // A multisampled depth texture needs its own shader variant. The sample count is
                // taken from the colour target, so a depth-only pair uses the plain one.
                const bool multisampled =
                    entry.colorTarget != nullptr && entry.colorTarget->multisampling.sampleCount > 1;
                const ShaderProgram& program = multisampled ? shaderLibrary->vertexTestZMS : shaderLibrary->vertexTestZ;
                list->setPipeline(program.pipeline.get());
                list->setComputePipelineLayout(program.layout.get());
                // By now the index count covers every draw of the section, because all commands
                // were built before recording began.
                list->setComputePushConstants(0, &command.depthTest, 0, sizeof(command.depthTest));
                list->setComputeDescriptorSet(depthTestSet->set.get(), 0);
                list->setComputeDescriptorSet(record.fbSet->set.get(), 1);
                list->dispatch(1, 1, 1);
                // The draws that follow fetch their indices from this buffer, so the dispatch must
                // have finished writing it.
                const rhi::RenderBufferBarrier toRead = {testedFaceIndexBuffer, rhi::RenderBufferAccess::READ};
                list->barriers(rhi::RenderBarrierStage::GRAPHICS, &toRead, 1, nullptr, 0);
                // The dispatch replaced the pipeline on the list, so the raster state is bound
                // again and the remembered state dropped.
                bindState();
                break;
            }
            default:
                break;
        }
    }
}

// Waits for the renderer's own queue and for those given to the last recordSetup. After it
// returns, the data that the upload records point at may change, so it belongs before the next
// resetFramebuffers.
void FramebufferRenderer::waitForUploads() {
    transferQueue->waitForIdle();
    for (BufferTransferQueue* queue : extraQueues) queue->waitForIdle();
}

}  // namespace Lantern
