#pragma once

// The present queue: the screen update puts one request per shown image into a ring of four,
// and the "Lantern Present" thread draws each into the swap chain with the VI output pass and
// presents it. Waiters learn through the presented id when a request has been handled.

#include "lantern/src/gpu/framebuffer_operation.h"
#include "lantern/src/gpu/profiling_timer.h"
#include "lantern/src/gpu/vi_registers.h"
#include "render-interface/render_interface.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lantern {

class ApplicationWindow;
class CommandWorker;
class RenderTarget;
class ImGuiLayer;
class ShaderLibrary;
class VIRenderer;
class WorkloadQueue;
struct FrameSharedState;

// One present request of the ring the present thread drains.
struct PresentRequest {
    VIRegisters registers;
    uint64_t presentId = 0;
    uint64_t workloadId = 0;
    uint8_t paused = 0;  // a replay of the previous request (the picture stands still)
    uint32_t selectionValue = 0;
    uint8_t selectionFlag = 0;
    std::vector<uint8_t> ramCopy;  // the VI image's RDRAM bytes, taken at the screen update
    std::vector<FramebufferOperation> operations;
};

struct PresentQueueSetup {
    ApplicationWindow* window = nullptr;
    rhi::RenderDevice* device = nullptr;
    rhi::RenderSwapChain* swapChain = nullptr;
    CommandWorker* worker = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    FrameSharedState* frameSharedState = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    uint32_t graphicsAPI = 0;
};

// The VI image of a request as RGBA8 pixels: 16-bit pixels are 5-5-5-1, 32-bit ones 8-8-8-8,
// both read from guest memory's word order. Empty when the request has no whole image.
std::vector<uint8_t> viImagePixels(const VIRegisters& registers, const std::vector<uint8_t>& ramCopy);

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

    PresentQueueSetup setupRecord;
    PresentRequest ring[EntryCount];
    std::mutex presentMutex;
    std::unique_ptr<ImGuiLayer> inspectorLayer;
    std::atomic<uint8_t> bypass{0};
    ProfilingTimer presentTimer{120};

private:
    void threadLoop();
    void resizeSwapChain(bool& swapChainValid);
    void releaseLastPresent();
    void markProgressPresented();
    void notifyPresented(const PresentRequest& entry);
    void presentFrame(const PresentRequest& entry, bool& swapChainValid);
    // Uploads the request's VI image on the worker's open list; false when it has none.
    bool recordImageUpload(const PresentRequest& entry);
    // The drawn render target of the shown image, with the render-target lock held; else none.
    RenderTarget* findShownTarget(const PresentRequest& entry, std::unique_lock<std::mutex>& targetLock);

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
    std::unique_ptr<rhi::RenderTexture> imageTexture;
    uint32_t imageSize[2] = {};
    std::unique_ptr<rhi::RenderBuffer> imageUpload;
    uint64_t imageUploadSize = 0;
    std::atomic<uint64_t> presentedFrames_{0};
};

}  // namespace Lantern
