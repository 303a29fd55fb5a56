#pragma once

// The present queue: the screen update puts one request per shown image into a ring of four,
// and the "Lantern Present" thread draws each into the swap chain with the VI output pass and
// presents it. Waiters learn through the presented id when a request has been handled.

#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/gpu/queues/present_overlay.h"
#include "lantern/src/gpu/queues/present_window.h"
#include "lantern/src/gpu/queues/vi_renderer.h"
#include "lantern/src/hle/present_request.h"
#include "lantern/src/hle/vi_registers.h"
#include "render-interface/render_interface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lantern {

class CommandWorker;
class Framebuffer;
class RenderTarget;
class RenderTargetManager;
class TexturePool;
class ShaderLibrary;
class WorkloadQueue;
struct FrameSharedState;

// The port's drawing over each presented image, recorded after the VI output and before the
// overlay, into the swap-chain framebuffer given.
using PresentDrawHook = void (*)(rhi::RenderCommandList*, const rhi::RenderFramebuffer*);

struct PresentQueueSetup {
    PresentWindow* window = nullptr;
    rhi::RenderDevice* device = nullptr;
    rhi::RenderSwapChain* swapChain = nullptr;
    CommandWorker* worker = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    uint32_t graphicsAPI = 0;
    PresentDrawHook drawHook = nullptr;
};

// One frame put on the screen: frame `frameIndex` of request `presentId`; frames after the first
// are a workload's in-between frames.
struct PresentedFrame {
    uint64_t presentId = 0;
    uint32_t frameIndex = 0;
};

// The process-wide vertical-sync switch the present thread applies to the swap chain before each
// request; on from the start.
void setVsyncSwitch(bool on);
bool vsyncSwitch();

class PresentQueue {
public:
    static constexpr uint32_t EntryCount = 4;

    PresentQueue();
    ~PresentQueue();
    PresentQueue(const PresentQueue&) = delete;
    PresentQueue& operator=(const PresentQueue&) = delete;

    // Stores the references and starts the present thread.
    void setup(const PresentQueueSetup& setupRecord);
    // Stops and joins the present thread; waiters are released. Safe to call more than once.
    void stop();

    // Blocks until the request `id` was handled. False once the queue has been stopped.
    bool waitForPresentId(uint64_t id);
    // Returns once the present thread is between requests.
    void syncWithPresentThread();
    uint32_t lastWrittenIndex() const;
    PresentRequest& entryUnderWriteCursor() { return ring[writeCursor]; }
    PresentRequest& lastWrittenEntry() { return ring[lastWrittenIndex()]; }
    // Publishes the entry under the write cursor, waiting while the ring is full.
    void advanceWriteCursor();
    void replayLastEntry();
    // Frames put on the screen so far.
    uint64_t presentedFrames() const { return presentedFrames_.load(); }
    // Blocks until more than `count` frames were put on the screen, the queue stops or the
    // timeout passes; true in the first case.
    bool waitForPresentedFrames(uint64_t count, std::chrono::milliseconds timeout);
    bool isRunning() const { return running.load(); }
    // Replaces the draw hook from the next presented frame on (the port installs its overlay after
    // the renderer was set up).
    void setDrawHook(PresentDrawHook hook) { drawHook_.store(hook); }
    // True once `stop` was called: nothing more will be presented.
    bool hasStopped() const { return stopped.load(); }
    // Called on the present thread right after each frame was handed to the swap chain, before the
    // next one is drawn (tests watch the frames go by). Set it while no request is pending.
    using FrameObserver = std::function<void(const PresentedFrame&)>;
    void setFrameObserver(FrameObserver observer) { frameObserver_ = std::move(observer); }

    PresentQueueSetup setupRecord;
    PresentRequest ring[EntryCount];
    std::mutex presentMutex;
    std::unique_ptr<PresentOverlay> inspectorLayer;
    std::atomic<uint8_t> bypass{0};
    ProfilingTimer presentTimer{120};

private:
    // What one present step reads once, before it draws.
    struct StepSettings {
        uint32_t filtering = 0;
        bool removeBlackBorders = true;
        bool skipBuffering = false;
        uint32_t gameRate = 0;
        uint32_t targetRate = 0;
        uint32_t progressIndex = 0;
        uint32_t plannedFrames = 0;  // the frame count of the current workload's progress record
    };
    // The image of the step's first frame, how many frames the step shows, and where the
    // in-between frames are.
    struct ShownImage {
        RenderTarget* target = nullptr;
        uint32_t frameCount = 1;
        uint32_t sampleCount = 1;
        std::vector<RenderTarget*> interpolationTargets;
        bool holdsInterpolationTargets = false;  // the shared state's flag was set for this image
    };
    // Where the workload thread is with the frames of the shown workload.
    struct FrameProgress {
        bool rendered = false;  // the awaited in-between frame is ready
        uint32_t presented = 0;
        uint32_t renderedCount = 0;
        uint32_t planned = 0;
    };

    void threadLoop();
    void resizeSwapChain(bool& swapChainValid);
    void releaseLastPresent();
    void markProgressPresented();
    void notifyPresented(const PresentRequest& entry);
    void presentFrame(const PresentRequest& entry, bool& swapChainValid);
    StepSettings readStepSettings();
    // Chooses the shown framebuffer and its render target. The render-target lock stays held when
    // the workload thread did not draw that framebuffer (it may be drawing into it meanwhile).
    ShownImage chooseShownImage(const PresentRequest& entry, const StepSettings& settings,
                                std::unique_lock<std::mutex>& targetLock);
    // Waits until the workload thread has rendered in-between frame `slot`, has given up before
    // it, or a queue stops.
    FrameProgress waitForInterpolatedFrame(uint32_t progressIndex, uint32_t slot);
    void raisePresented(uint32_t progressIndex, uint32_t presented);
    // Draws one frame into an acquired swap-chain texture and waits for it; false when nothing
    // could be acquired.
    bool drawFrame(const PresentRequest& entry, RenderTarget* target, const StepSettings& settings,
                   bool& swapChainValid, uint32_t& textureIndex);
    // Brings a target's picture up to date for showing (resolved, or box-filtered down when it
    // was drawn at a multiple of the output's resolution) and describes it to the VI pass.
    void prepareTargetImage(RenderTarget& target, VIRenderer::RenderParams& params);
    // Copies what the game last wrote into a framebuffer as another kind of image (a depth image)
    // into its colour target, over the area it wrote, so that the colour target shows it.
    void copyLastWrite(const Framebuffer& framebuffer, RenderTarget& target, RenderTargetManager& targets);
    void presentDrawn(const PresentRequest& entry, uint32_t frameIndex, uint32_t textureIndex,
                      const StepSettings& settings, bool& swapChainValid);
    void createSwapFramebuffers();
    // The display's refresh rate as the frame-shared state holds it: the lower of the swap
    // chain's and the window's display's; 0 when the display does not report one.
    void storeRefreshRate(uint32_t rate);
    uint32_t windowRefreshRate() const;
    // Reads the window's display rate again and stores the lower of it and `swapChainRate`.
    void refreshDisplayRate(uint32_t swapChainRate);
    // The target that shows the request's RDRAM copy when no framebuffer record describes the VI's
    // image (the game's CPU drew it): opaque black where the copy holds no whole pixels.
    RenderTarget* showOwnImage(const PresentRequest& entry, FrameSharedState& shared);

    uint32_t presentCursor = 0;
    uint32_t writeCursor = 0;
    uint32_t readCursor = 0;
    std::mutex queueMutex;
    std::condition_variable queueCondition;
    uint64_t presentedId = 0;
    std::mutex presentedMutex;
    std::condition_variable presentedCondition;
    std::atomic<bool> running{false};
    std::atomic<bool> stopped{false};
    std::unique_ptr<std::thread> thread;

    std::unique_ptr<VIRenderer> viRenderer;
    std::unique_ptr<rhi::RenderCommandSemaphore> acquireSemaphore;
    std::vector<std::unique_ptr<rhi::RenderCommandSemaphore>> releaseSemaphores;
    std::vector<std::unique_ptr<rhi::RenderFramebuffer>> swapFramebuffers;
    // The image record, its uploader and the texture pool of the RAM copies shown by showOwnImage.
    std::unique_ptr<Framebuffer> ownFramebuffer;
    std::unique_ptr<TexturePool> ramUploadPool;
    std::vector<uint32_t> ownImageWords;
    std::atomic<uint64_t> presentedFrames_{0};
    VIHistory presentHistory;
    int64_t lastPresentTime = 0;
    bool presentWaitSupported = false;
    FrameObserver frameObserver_;
    std::atomic<PresentDrawHook> drawHook_{nullptr};
};

}  // namespace Lantern
