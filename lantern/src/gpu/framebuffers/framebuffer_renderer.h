#pragma once

// Turns the framebuffer pairs of a workload into GPU work: per-draw records and the tables the
// raster pipelines read, then barriers, state changes and draws on a command worker's list.
// One renderer serves the workload thread; the render state keeps another for the frames it
// renders into guest memory itself.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/shader_records.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/hle/subpixel_rect.h"
#include "render-interface/render_interface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lantern {

class CommandWorker;
class FramebufferManager;
class RasterFrameDescriptorSet;
class RasterTexturesDescriptorSet;
class RasterDrawDescriptorSet;
class RasterUbershader;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
class UploadProcessingDescriptorSet;
class VertexTransformPass;
class WorldTransformPass;
struct DrawCall;
struct DrawCallTile;
struct Projection;
struct Texture;
struct Workload;

// The RSP viewport as the renderer clips with it.
struct Viewport {
    float scale[3] = {};
    float translate[3] = {};

    // The screen area the clip ratios r0..r3 leave, in quarter pixels.
    SubpixelRect clipRect(const int16_t clipRatios[4]) const;
};

// A floating-point viewport rectangle of a projection or rectangle draw, as the command list
// takes it.
using ViewportRect = rhi::RenderViewport;

// An integer rectangle in target pixels.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};

inline constexpr uint16_t NoOrigin = 2048;

// Scissor of a draw in target pixels: rect's edges rounded up to whole pixels, the horizontal
// extension applied around each side's origin, and sides with an origin snapped to native pixels.
PixelRect computeScissorRect(const SubpixelRect& rect, const float scale[2], int32_t width, float horizontalScale,
                             float extendedFraction, int32_t misalignment, uint16_t leftOrigin, uint16_t rightOrigin);
ViewportRect computeViewportRect(const SubpixelRect& rect, const float scale[2], int32_t width, float horizontalScale,
                                 float extendedFraction, float misalignment, uint16_t leftOrigin, uint16_t rightOrigin);
// The horizontal extension of a pair: target aspect over native aspect when the pair's scissor
// has the native aspect (within 10 %), else none.
float pairExtension(const SubpixelRect& scissorArea, float nativeAspect, float targetAspect);
// Entries of a texture-array set that holds `textureCount` textures with room to grow.
uint32_t grownTextureSetSize(uint32_t textureCount);

namespace DrawCommandType {
inline constexpr uint32_t DepthTestEnd = 0;
inline constexpr uint32_t IndexedTriangles = 2;
inline constexpr uint32_t Triangles = 3;
inline constexpr uint32_t Rectangles = 4;
inline constexpr uint32_t Fill = 5;
inline constexpr uint32_t DepthTest = 6;
}  // namespace DrawCommandType

namespace DrawCommandFlag {
inline constexpr uint8_t DepthTestedIndices = 1;
inline constexpr uint8_t ExtraPasses = 2;
inline constexpr uint8_t SingleExtraPass = 4;
}  // namespace DrawCommandFlag

// Push constants of the depth-test pass.
struct RSPVertexTestZCB {
    float resolutionScale[2];
    uint32_t vertexIndex;
    uint32_t srcIndexStart;
    uint32_t dstIndexStart;
    uint32_t indexCount;
};

struct FramebufferDrawCommand {
    uint32_t type = 0;
    RenderParams renderParams = {};
    PixelRect fillRect;
    float fillValue[4] = {};
    RSPVertexTestZCB depthTest = {};
    const rhi::RenderPipeline* pipeline = nullptr;
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {};
    PixelRect scissor;
    uint32_t firstIndex = 0;
    uint32_t triangleCount = 0;
    uint8_t drawFlags = 0;
};

// What the frame step hands over for one framebuffer pair.
struct FramebufferPairSetup {
    CommandWorker* worker = nullptr;
    const RenderFramebufferStorage::Entry* storageEntry = nullptr;
    const Workload* workload = nullptr;
    uint32_t pairIndex = 0;
    uint32_t nativeWidth = 0;
    uint32_t drawnHeight = 0;
    uint32_t scaledWidth = 0;
    uint32_t scaledHeight = 0;
    ShaderCache* shaderCache = nullptr;
    float resolutionScale[2] = {1.0f, 1.0f};
    float nativeAspect = 4.0f / 3.0f;
    float targetAspect = 4.0f / 3.0f;
    float extendedFraction = 0.0f;
    float misalignmentX = 0.0f;
    bool ubershadersOnly = false;
    bool noiseExtraPasses = false;
    bool noiseSinglePass = false;
    uint32_t maxDrawCalls = UINT32_MAX;
};

struct FramebufferPairRecord {
    FramebufferPairRecord();
    ~FramebufferPairRecord();

    std::unique_ptr<rhi::RenderBuffer> fbParamsBuffer;
    std::unique_ptr<RasterDrawDescriptorSet> fbSet;
    std::unique_ptr<RasterDrawDescriptorSet> fbSetDummyDepth;
    const RenderFramebufferStorage::Entry* storageEntry = nullptr;
    std::vector<std::vector<uint32_t>> commandLists;
    std::vector<uint32_t> listRefs;
    ViewportRect viewport;
};

// A tile-copy texture placed into the texture array for this frame.
struct TileTextureBinding {
    rhi::RenderTexture* texture = nullptr;
    uint32_t index = 0;
};

class FramebufferRenderer {
public:
    FramebufferRenderer(CommandWorker* worker, bool, uint32_t graphicsAPI, const ShaderLibrary* shaderLibrary);
    ~FramebufferRenderer();
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;

    void resetFramebuffers(CommandWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                           const rhi::RenderMultisampling& multisampling);
    void destroyDummyTargets();
    void updateTextureCache(TextureCache* textureCache);
    void addFramebufferPair(const FramebufferPairSetup& setup);
    void setupTextureTiles(const DrawCallTile* tiles, uint32_t count, GPUTile* gpuTiles,
                           FramebufferManager& framebufferManager, TextureCache* textureCache, uint64_t frame);
    void upload(CommandWorker* worker, Workload& workload);
    void growTextureDescriptorSet(CommandWorker* worker, Workload& workload);
    void recordSetup(CommandWorker* worker, const std::vector<BufferTransferQueue*>& extraQueues,
                     VertexTransformPass* vertexPass, WorldTransformPass* worldPass, Workload& workload);
    void recordFramebuffer(CommandWorker* worker, uint32_t index);
    void waitForUploads();
    void advanceFrame() { frameParams.frameCount++; }

    // Texture-table snapshot.
    std::vector<uint32_t> textureVersions;
    std::vector<Texture*> cacheTextures;
    std::vector<Texture*> cacheReplacements;
    std::vector<uint32_t> freeTextureIndices;
    uint32_t textureCount = 0;
    int32_t cacheChangeCount = 0;
    bool replacementsEnabled = true;

    std::vector<FramebufferDrawCommand> drawCommands;
    std::vector<RenderIndices> renderIndices;
    std::vector<TileTextureBinding> tileTextureBindings;
    std::vector<rhi::RenderTextureBarrier> tileTextureBarriers;
    std::unique_ptr<BufferTransferQueue> transferQueue;
    // The frame's upload records, kept so that an upload does not allocate them each frame.
    std::vector<UploadRecord> frameUploads;
    std::array<rhi::RenderVertexBufferView, 3> triangleViews = {};
    std::array<rhi::RenderVertexBufferView, 3> rectangleViews = {};
    rhi::RenderIndexBufferView faceIndexView = {};
    rhi::RenderIndexBufferView testedFaceIndexView = {};
    rhi::RenderBuffer* testedFaceIndexBuffer = nullptr;
    std::unique_ptr<rhi::RenderBuffer> emptyBuffer;
    UploadDestination renderIndicesBuffer;
    UploadDestination frameParamsBuffer;
    const rhi::RenderPipelineLayout* pipelineLayout = nullptr;
    std::array<const rhi::RenderPipeline*, 3> extraPassPipelines = {};
    FrameParams frameParams = {0, 0, 1.0f};
    std::unique_ptr<RasterFrameDescriptorSet> frameSet;
    std::unique_ptr<RasterTexturesDescriptorSet> texturesSet;
    std::unique_ptr<RasterTexturesDescriptorSet> tmemSet;
    uint32_t texturesSetSize = 0;
    std::vector<uint32_t> boundVersions;
    // The texture each element of the sampled and of the TMEM texture array names now.
    std::vector<rhi::RenderTexture*> boundTextures;
    std::vector<rhi::RenderTexture*> boundTMEMTextures;
    int32_t boundChangeCount = 0;
    bool boundReplacementsEnabled = true;
    std::unique_ptr<UploadProcessingDescriptorSet> depthTestSet;
    // Whether the depth-test set names this frame's buffers.
    bool depthTestBound = false;
    std::unique_ptr<rhi::RenderTexture> dummyColorTexture;
    std::unique_ptr<rhi::RenderTexture> dummyDepthTexture;
    std::unique_ptr<rhi::RenderTexture> dummySampledTexture;
    std::unique_ptr<rhi::RenderTexture> dummyTMEMTexture;
    bool dummyColorReady = false;
    bool dummyDepthReady = false;
    bool dummySampledReady = false;
    std::vector<std::unique_ptr<FramebufferPairRecord>> pairRecords;
    uint32_t pairCount = 0;
    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<BufferTransferQueue*> extraQueues;
    uint32_t graphicsAPI = 0;
    uint32_t dummyTargetDestroys = 0;
    // Indices past the texture arrays' fixed size that a frame asked for (reported once each time).
    uint32_t overflowedTextureIndices = 0;

private:
    // addFramebufferPair's steps: the pair's record with its parameters and textures, then each
    // projection placed on the target and a draw command per draw call, then the vertex views.
    struct PairDraws;
    struct ProjectionPlacement;
    FramebufferPairRecord& nextPairRecord(rhi::RenderDevice* device);
    void writeFramebufferParams(FramebufferPairRecord& record, const FramebufferPairSetup& setup);
    void bindPairTextures(FramebufferPairRecord& record, const RenderFramebufferStorage::Entry& entry);
    ProjectionPlacement placeProjection(const Projection& projection, PairDraws& draws);
    void addDrawCommand(const DrawCall& drawCall, const Projection& projection, const ProjectionPlacement& placement,
                        PairDraws& draws, const FramebufferPairRecord& record);
    FramebufferDrawCommand fillCommand(const DrawCall& drawCall, const PairDraws& draws) const;
    FramebufferDrawCommand drawCallCommand(const DrawCall& drawCall, const Projection& projection,
                                           const ProjectionPlacement& placement, PairDraws& draws,
                                           const FramebufferPairRecord& record);
    // The draw's scissor, kept inside its projection's viewport.
    PixelRect drawScissor(const DrawCall& drawCall, const Projection& projection, const ProjectionPlacement& placement,
                          const PairDraws& draws) const;
    // The specialized pipeline when one is ready and allowed, else the ubershader's.
    const rhi::RenderPipeline* drawPipeline(const DrawCall& drawCall, const FramebufferPairSetup& setup, uint32_t omL,
                                            uint32_t omH) const;
    // A rectangle's screen transform, and its extra noise passes.
    void placeRectangle(const DrawCall& drawCall, const PairDraws& draws, const FramebufferPairRecord& record,
                        uint32_t omL, uint32_t omH, FramebufferDrawCommand& command) const;
    void setVertexViews(const Workload& workload);

    void recordDraws(CommandWorker* worker, FramebufferPairRecord& record, const std::vector<uint32_t>& list,
                     bool& readOnlyDepth);
    bool setRenderTarget(CommandWorker* worker, const RenderFramebufferStorage::Entry& entry, bool readOnlyDepth,
                         bool& state);
    void bindRasterState(rhi::RenderCommandList* list, FramebufferPairRecord& record, bool readOnlyDepth);
    void createDummySampledTextures(CommandWorker* worker);
    void bindTextureIndex(uint32_t index, rhi::RenderTexture* texture, rhi::RenderTexture* tmem);
    void releaseStaleTextureIndices();
};

}  // namespace Lantern
