#pragma once

// The GPU half as the render state sees it. It keeps the render state's own record of the guest
// images the game draws into (sizes, write order, the guest-memory hashes that reveal CPU
// writes, the TMEM words filled from them and the tile copies that serve those words), renders a
// frame's framebuffer pairs at once and writes them back into guest memory when the game must
// see GPU results before it goes on ("render to RAM"), re-uploads the shown image when the CPU
// wrote into it after the GPU did, and hands present requests to the present queue.
//
// Built without a device (the default constructor) it only keeps the records: what the
// interpreter's tests need. Tracking lives in framebuffer_tracking.cpp, the render-to-RAM frame
// in ram_frame.cpp and the screen update's side in screen_reupload.cpp.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/hle/gpu_half_service.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lantern {

class BufferTransferQueue;
class CommandWorker;
class FramebufferRenderer;
class PresentQueue;
struct FramebufferRendererDescriptors;
class ShaderCache;
class ShaderLibrary;
class TextureCache;
class WorkloadRing;
struct EmulatorConfiguration;
struct FrameSharedState;

struct GpuHalfSetup {
    CommandWorker* worker = nullptr;  // the "Framebuffer Graphics" worker
    const ShaderLibrary* shaderLibrary = nullptr;
    ShaderCache* shaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    WorkloadRing* workloads = nullptr;
    BufferTransferQueue* tileQueue = nullptr;  // GPU tiles and transforms of render-to-RAM frames
    PresentQueue* presentQueue = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    const EmulatorConfiguration* emulatorConfig = nullptr;
    uint8_t* rdram = nullptr;  // written back by render-to-RAM frames
    uint32_t rdramSize = 0;    // 0: the guest's RAM size
    uint32_t graphicsAPI = 0;
};

class GpuHalf final : public GpuHalfService {
public:
    // Records only: no device, nothing rendered, present requests kept here.
    GpuHalf();
    explicit GpuHalf(const GpuHalfSetup& setup);
    ~GpuHalf() override;
    GpuHalf(const GpuHalf&) = delete;
    GpuHalf& operator=(const GpuHalf&) = delete;

    // Framebuffer tracking.
    void checkFramebuffersInRAM(Workload& workload, uint32_t pairIndex, const uint8_t* rdram,
                                std::vector<FramebufferOperation>& operations,
                                std::vector<uint32_t>& discards) override;
    bool takeFramebufferChanges(uint32_t address, uint8_t siz, uint16_t width, uint32_t height,
                                const uint32_t* typeCounts, bool depth) override;
    void recordFramebufferWrite(uint32_t address, uint8_t siz, uint16_t width, uint32_t height, uint32_t usedWidth,
                                uint8_t format) override;
    void clearTMEMRangeFlags() override;
    void invalidateTMEMRange(uint32_t tmemStart, uint32_t words, uint32_t mask) override;
    void recordFramebufferLoad(const FramebufferLoad& load, std::vector<FramebufferOperation>& operations) override;
    bool framebufferHoldsRange(uint32_t start, uint32_t end) override;
    TileCopyLookup findTileCopyForRange(uint32_t tmemStart, uint32_t tmemEnd, uint32_t lineWidth, uint8_t siz,
                                        uint8_t fmt, uint16_t uls, bool tlut, uint8_t palette) override;
    uint64_t reinterpretTileCopy(const ReinterpretRequest& request,
                                 std::vector<FramebufferOperation>& operations) override;
    void resetOperations() override;
    void resetFrameUsage() override;

    // Render to RAM.
    void setupVertexTransform(Workload& workload) override;
    void prepareRAMTargets(Workload& workload) override;
    void startRAMCommands(Workload& workload) override;
    void submitPairs(Workload& workload, uint32_t first, uint32_t end, uint32_t tileCursor) override;
    void finishRAMFrame(const uint8_t* rdram) override;

    // Screen update.
    bool presentBypass() const override;
    bool reuploadFramebuffer(const VIRegisters& registers, const uint8_t* rdram, PresentRequest& request) override;
    PresentRequest& presentEntry() override;
    void advancePresentCursor() override;
    void waitForPresentId(uint64_t presentId) override;
    void syncWithPresentThread() override;
    PresentRequest& lastWrittenEntry() override;
    void replayLastEntry() override;

    // The render state's images, keyed by guest address.
    FramebufferManager framebuffers;
    // Render-to-RAM targets, drawn at the console's resolution.
    RenderTargetManager targets;
    // Frame number given to re-upload operations (the full syncs seen so far).
    uint64_t fullSyncs = 0;

    // One framebuffer pair of a render-to-RAM frame, as its set-up decided.
    struct RAMPair {
        bool drawn = false;
        Framebuffer* color = nullptr;
        Framebuffer* depth = nullptr;
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;  // the shared dummy when the pair has no depth image
        uint32_t height = 0;
        uint32_t colorWidth = 0;
        uint32_t depthWidth = 0;
        uint32_t firstRow = 0;
        uint32_t firstDepthRow = 0;
        uint32_t rendererIndex = 0;
    };

private:
    bool hasDevice() const { return setup_.worker != nullptr; }
    // Whether [address, address + bytes) lies in guest RAM.
    bool inRAM(uint32_t address, uint64_t bytes) const;
    RAMPair preparePair(const Workload& workload, uint32_t pairIndex);
    void growTargets(RAMPair& pair);
    void dropResizedFramebuffers();
    // Ends, runs and waits for a list begun for a submission that had nothing to render.
    void closeOpenList();
    void renderPair(Workload& workload, uint32_t pairIndex, RAMPair& pair);
    void submitTilesAndSetup(Workload& workload, uint32_t tileCursor);

    GpuHalfSetup setup_;
    std::unique_ptr<FramebufferRendererDescriptors> descriptors_;
    std::unique_ptr<FramebufferRenderer> renderer_;
    std::unique_ptr<RenderFramebufferStorage> storage_;
    std::unique_ptr<RenderTarget> dummyDepth_;
    TexturePool texturePool_;
    TexturePool presentPool_;
    std::vector<RAMPair> pairs_;
    std::vector<RenderTarget*> resized_;
    // A submission's tile and transform uploads and the queues they went to, kept from one
    // submission to the next so that a submission does not allocate them.
    std::vector<UploadRecord> tileUploads_;
    std::vector<BufferTransferQueue*> setupQueues_;
    std::vector<TMEMRange*> pendingRanges_;
    std::vector<Framebuffer*> changed_;
    std::vector<FramebufferOperation> scratchOperations_;
    std::vector<uint32_t> scratchDiscards_;
    uint32_t readbackSequence_ = 0;
    uint32_t submittedTiles_ = 0;
    bool listOpen_ = false;
    // The frame's draw-data copies wait to be recorded at the start of its first submission.
    bool drawDataPending_ = false;
    bool firstSubmission_ = true;
    PresentRequest entry_;
};

}  // namespace Lantern
