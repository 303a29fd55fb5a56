// The console shows whatever its VI points at in RDRAM, once per retrace; the present thread
// turns each screen update into a presented frame, or into several when the workload thread
// renders in-between frames so that the output runs at the display's rate rather than the
// game's. The screen update may run ahead of the screen by up to three requests; when more than
// one is waiting only the newest is drawn, so a backlog is dropped instead of being shown late,
// but every request is still counted as handled so that nobody waiting for it blocks. The image
// is the colour render target of the framebuffer the VI points at once a workload drew it (an
// image the game last wrote as depth is converted into that target first, and one drawn at a
// multiple of the output's resolution is box-filtered down). An image the GPU holds no picture
// of (the game's CPU drew it) is the RDRAM copy the screen update took, converted on the GPU by
// the same upload that brings CPU writes into drawn images, into a target of its own that is
// then shown like any other. Each request also keeps the swap chain's size and the display's
// refresh rate current for the workload thread, which scales and paces its frames by them.
//
// The workload thread and this thread hand frames to each other through the present progress
// record: it counts the in-between frames rendered, this thread the ones shown, and each waits
// on the other's count before it draws into or reads a render target; either wait also ends when
// a queue stops, so shutting down with frames pending never blocks.

#include "lantern/src/gpu/queues/present_queue.h"

#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/thread_utilities.h"
#include "lantern/src/common/timing.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/shown_framebuffer.h"
#include "lantern/src/gpu/queues/frame_shared_state.h"
#include "lantern/src/gpu/queues/vi_renderer.h"
#include "lantern/src/gpu/queues/workload_queue.h"
#include "lantern/src/gpu/shaders/shader_library.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

namespace Lantern {

namespace {

using Layout = rhi::RenderTextureLayout;

constexpr uint32_t RingMask = PresentQueue::EntryCount - 1;
// A swap chain without a refresh rate of its own leaves the window's rate as the lower one.
constexpr uint32_t UnknownRefreshRate = 0xFFFFFFFF;

std::atomic<bool> vsyncWanted{true};

// The image rows a request's RDRAM copy holds whole. Guest words sit in host order, so a copy
// that does not start on a word boundary has split its first pixel's bytes off: it holds none.
uint32_t wholeRowsInCopy(const PresentRequest& entry, const Framebuffer& image, uint32_t rowBytes) {
    if (image.siz < 2 || rowBytes == 0 || (image.addressStart & 3) != 0) return 0;
    return uint32_t(std::min<uint64_t>(image.height, entry.ramCopy.size() / rowBytes));
}

}  // namespace

void setVsyncSwitch(bool on) { vsyncWanted.store(on); }
bool vsyncSwitch() { return vsyncWanted.load(); }

PresentQueue::PresentQueue() = default;

PresentQueue::~PresentQueue() {
    stop();
    inspectorLayer.reset();
}

void PresentQueue::setup(const PresentQueueSetup& record) {
    setupRecord = record;
    drawHook_.store(record.drawHook);
    viRenderer = std::make_unique<VIRenderer>();
    running.store(true);
    thread = std::make_unique<std::thread>(&PresentQueue::threadLoop, this);
}

void PresentQueue::stop() {
    stopped.store(true);
    running.store(false);
    { std::lock_guard lock(queueMutex); }
    queueCondition.notify_all();
    // The thread may be waiting for a workload; the workload queue outlives a running thread.
    if (thread != nullptr && setupRecord.workloadQueue != nullptr) setupRecord.workloadQueue->wakeIdWaiters();
    // Both threads wait on the progress record for each other's frames.
    if (FrameSharedState* shared = setupRecord.frameSharedState) {
        { std::lock_guard lock(shared->presentMutex); }
        shared->presentCondition.notify_all();
    }
    if (thread != nullptr) {
        thread->join();
        thread.reset();
    }
    { std::lock_guard lock(presentedMutex); }
    presentedCondition.notify_all();
    swapFramebuffers.clear();
    releaseSemaphores.clear();
    acquireSemaphore.reset();
    // Their GPU resources go before the device does.
    ownFramebuffer.reset();
    ramUploadPool.reset();
    viRenderer.reset();
}

bool PresentQueue::waitForPresentId(uint64_t id) {
    std::unique_lock lock(presentedMutex);
    presentedCondition.wait(lock, [&] { return presentedId >= id || !running.load(); });
    return !stopped.load();
}

bool PresentQueue::waitForPresentedFrames(uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(presentedMutex);
    presentedCondition.wait_for(lock, timeout, [&] { return presentedFrames_.load() > count || !running.load(); });
    return presentedFrames_.load() > count;
}

void PresentQueue::syncWithPresentThread() { std::lock_guard lock(presentMutex); }

uint32_t PresentQueue::lastWrittenIndex() const { return writeCursor == 0 ? EntryCount - 1 : writeCursor - 1; }

void PresentQueue::advanceWriteCursor() {
    while (true) {
        {
            std::lock_guard lock(queueMutex);
            const uint32_t next = (writeCursor + 1) & RingMask;
            if (next != readCursor || !running.load()) {
                writeCursor = next;
                break;
            }
        }
        std::this_thread::yield();
    }
    queueCondition.notify_all();
}

void PresentQueue::replayLastEntry() {
    {
        std::lock_guard lock(queueMutex);
        presentCursor = lastWrittenIndex();
    }
    queueCondition.notify_all();
}

void PresentQueue::notifyPresented(const PresentRequest& entry) {
    {
        std::lock_guard lock(presentedMutex);
        presentedId = entry.presentId;
    }
    presentedCondition.notify_all();
}

void PresentQueue::markProgressPresented() {
    FrameSharedState* shared = setupRecord.frameSharedState;
    if (shared == nullptr) return;
    {
        std::lock_guard lock(shared->presentMutex);
        PresentProgress& progress = shared->presentProgress[shared->presentProgressIndex];
        progress.presented = progress.frameCount;
    }
    shared->presentCondition.notify_all();
}

void PresentQueue::resizeSwapChain(bool& swapChainValid) {
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    // An empty submission waited for: nothing of this thread's still reads the old textures.
    { CommandWorkerScope flush(setupRecord.worker); }
    swapChainValid = swapChain->resize();
    swapFramebuffers.clear();
    if (swapChainValid && setupRecord.frameSharedState != nullptr) {
        FrameSharedState& shared = *setupRecord.frameSharedState;
        std::lock_guard lock(shared.configurationMutex);
        const uint32_t width = swapChain->getWidth();
        const uint32_t height = swapChain->getHeight();
        if (width != shared.swapChainWidth || height != shared.swapChainHeight) {
            shared.swapChainWidth = width;
            shared.swapChainHeight = height;
            shared.swapChainSizeChanged = 1;
        }
    }
}

void PresentQueue::storeRefreshRate(uint32_t rate) {
    FrameSharedState* shared = setupRecord.frameSharedState;
    // Without a window there is no display to take a rate from.
    if (shared == nullptr || setupRecord.window == nullptr) return;
    std::lock_guard lock(shared->configurationMutex);
    shared->displayRefreshRate = rate;
}

uint32_t PresentQueue::windowRefreshRate() const {
    // Negative never comes back from the display; read as unknown, the lowest rate.
    return setupRecord.window != nullptr ? uint32_t(std::max(0, setupRecord.window->getRefreshRate())) : 0;
}

void PresentQueue::refreshDisplayRate(uint32_t swapChainRate) {
    if (setupRecord.window != nullptr) setupRecord.window->detectRefreshRate();
    storeRefreshRate(std::min(swapChainRate, windowRefreshRate()));
}

void PresentQueue::threadLoop() {
    nameCurrentThread("Lantern Present");
    rhi::RenderDevice* device = setupRecord.device;
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    acquireSemaphore = device->createCommandSemaphore();
    presentWaitSupported = device->getCapabilities().presentWait;
    const bool displayTiming = device->getCapabilities().displayTiming;
    bool swapChainValid = !swapChain->needsResize();
    uint32_t lastSwapRefresh = UnknownRefreshRate;
    while (running.load()) {
        uint32_t index = 0;
        bool moreQueued = false;
        {
            std::unique_lock lock(queueMutex);
            queueCondition.wait(lock, [&] { return presentCursor != writeCursor || !running.load(); });
            if (!running.load()) break;
            index = presentCursor;
            presentCursor = (index + 1) & RingMask;
            moreQueued = writeCursor != presentCursor;
        }
        PresentRequest& entry = ring[index];
        std::lock_guard presentLock(presentMutex);
        swapChain->setVsyncEnabled(vsyncSwitch());
        // The display may have changed with the window's size or place: its rate is read again.
        if (swapChain->needsResize() || !swapChainValid) {
            resizeSwapChain(swapChainValid);
            refreshDisplayRate(lastSwapRefresh);
        } else if (setupRecord.window != nullptr && setupRecord.window->detectWindowMoved()) {
            refreshDisplayRate(lastSwapRefresh);
        }
        if (displayTiming) {
            uint32_t rate = swapChain->getRefreshRate();
            if (rate == 0) rate = UnknownRefreshRate;
            if (rate != lastSwapRefresh) {
                storeRefreshRate(std::min(rate, windowRefreshRate()));
                lastSwapRefresh = rate;
            }
        }
        while (releaseSemaphores.size() < swapChain->getTextureCount()) {
            releaseSemaphores.push_back(device->createCommandSemaphore());
        }
        // The frame presents what the workload of its time drew. The workload thread wakes this
        // wait when it has drawn it, and `stop` when this queue stops; the wait also ends with
        // the workload queue.
        if (setupRecord.workloadQueue != nullptr) {
            setupRecord.workloadQueue->waitForWorkloadIdWhile(entry.workloadId, running);
        }
        if (!running.load()) break;
        if (moreQueued || swapChain->isEmpty()) {
            markProgressPresented();
            notifyPresented(entry);
        } else {
            presentFrame(entry, swapChainValid);
        }
        if (entry.paused == 0) {
            entry.operations.clear();
            std::lock_guard lock(queueMutex);
            readCursor = (readCursor + 1) & RingMask;
        }
    }
    releaseLastPresent();
}

void PresentQueue::releaseLastPresent() {
    // Acquiring once more and waiting for it leaves no acquire pending and lets the presentation
    // engine give back what it held, so that the semaphores and the swap chain can go.
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    uint32_t textureIndex = 0;
    if (presentedFrames_.load() == 0 || swapChain->isEmpty() ||
        !swapChain->acquireTexture(acquireSemaphore.get(), &textureIndex)) {
        return;
    }
    CommandWorker* worker = setupRecord.worker;
    rhi::RenderCommandList* list = worker->commandList.get();
    list->begin();
    const rhi::RenderTextureBarrier toColor = {swapChain->getTexture(textureIndex), Layout::COLOR_WRITE};
    list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    list->end();
    const rhi::RenderCommandList* lists[] = {list};
    rhi::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
    worker->commandQueue->executeCommandLists(lists, 1, waits, 1, nullptr, 0, worker->commandFence.get());
    worker->commandQueue->waitForCommandFence(worker->commandFence.get());
}

RenderTarget* PresentQueue::showOwnImage(const PresentRequest& entry, FrameSharedState& shared) {
    const VIRegisters& registers = entry.registers;
    const VIRegisters::Size size = registers.outputSize();
    if (ownFramebuffer == nullptr) ownFramebuffer = std::make_unique<Framebuffer>();
    if (ramUploadPool == nullptr) ramUploadPool = std::make_unique<TexturePool>();
    Framebuffer& image = *ownFramebuffer;
    image.addressStart = registers.framebufferAddress();
    image.width = size.width;
    image.height = size.height;
    image.siz = registers.framebufferSiz();
    const uint32_t rowBytes = image.imageRowBytes(image.width);
    image.addressEnd = image.addressStart + image.height * rowBytes;

    RenderTarget* target =
        shared.renderTargetManager.get({image.addressStart, image.width, image.siz, TargetUsage::Color});
    CommandWorker* worker = setupRecord.worker;
    target->resize(worker, size.width, size.height);
    target->resolutionScale[0] = 1.0f;
    target->resolutionScale[1] = 1.0f;
    target->downsampleMultiplier = 1;
    image.uploader.resetUsage();
    {
        CommandWorkerScope scope(worker);
        target->clearColorTarget(worker);
        const uint32_t rows = wholeRowsInCopy(entry, image, rowBytes);
        if (rows != 0) {
            // The copy holds host-order guest words, as guest memory does; words of its own keep
            // the upload's whole-word reads inside the copy.
            const uint64_t bytes = uint64_t(rows) * rowBytes;
            ownImageWords.assign((bytes + 3) / 4, 0);
            std::memcpy(ownImageWords.data(), entry.ramCopy.data(), bytes);
            TexturePoolEntry* texture = image.uploadRAM(worker, *ramUploadPool, TargetUsage::Color, image.fmt,
                                                        ownImageWords.data(), 0, rows, setupRecord.shaderLibrary);
            if (texture != nullptr) {
                target->copyFromTexture(worker, texture, image.width, rows, 0, setupRecord.shaderLibrary);
            }
        }
    }
    ramUploadPool->reset();
    return target;
}

PresentQueue::StepSettings PresentQueue::readStepSettings() {
    StepSettings settings;
    FrameSharedState* shared = setupRecord.frameSharedState;
    if (shared == nullptr) return settings;
    {
        std::lock_guard lock(shared->configurationMutex);
        settings.filtering = shared->userConfiguration.filtering;
        settings.removeBlackBorders = shared->enhancementConfiguration.removeBlackBorders != 0;
        settings.skipBuffering = shared->enhancementConfiguration.presentationMode == PresentationMode::SkipBuffering;
        settings.gameRate = shared->sourceRate;
        settings.targetRate = shared->targetRate;
    }
    // Read before the render-target lock is taken: each is taken alone here.
    std::lock_guard lock(shared->presentMutex);
    settings.progressIndex = shared->presentProgressIndex;
    settings.plannedFrames = shared->presentProgress[settings.progressIndex].frameCount;
    return settings;
}

PresentQueue::ShownImage PresentQueue::chooseShownImage(const PresentRequest& entry, const StepSettings& settings,
                                                        std::unique_lock<std::mutex>& targetLock) {
    ShownImage shown;
    FrameSharedState* shared = setupRecord.frameSharedState;
    const VIRegisters& registers = entry.registers;
    const VIRegisters::Size size = registers.outputSize();
    if (shared == nullptr || !registers.isVideoEnabled() || size.width == 0 || size.height == 0) return shown;
    targetLock = std::unique_lock(shared->renderTargetMutex);
    shown.sampleCount = std::max(1u, shared->renderTargetManager.multisampling.sampleCount);
    const std::optional<uint32_t> overrideAddress =
        entry.overrideValid != 0 ? std::optional<uint32_t>(entry.overrideAddress) : std::nullopt;
    const ShownFramebuffer choice =
        chooseShownFramebuffer(shared->framebufferManager, shared->displayedCandidates, registers, presentHistory,
                               settings.skipBuffering, overrideAddress);
    if (entry.paused == 0 && presentHistory.current().registers.differs(registers)) {
        presentHistory.push(registers, choice.origin != nullptr ? choice.origin->width : size.width);
    }
    if (const Framebuffer* framebuffer = choice.chosen) {
        RenderTarget* target = shared->renderTargetManager.get(
            {framebuffer->addressStart, framebuffer->width, framebuffer->siz, TargetUsage::Color});
        if (!target->isEmpty()) {
            if (framebuffer->isLastWriteDifferent(TargetUsage::Color)) {
                shared->waitForTargetsOnGpu(targetLock);
                copyLastWrite(*framebuffer, *target, shared->renderTargetManager);
            }
            shown.target = target;
        }
    }
    if (shown.target == nullptr && !choice.drawnByWorkload) {
        // No record describes the image, or its record never got a colour picture on the GPU:
        // the game's CPU drew it into RDRAM, which is what the console shows.
        shared->waitForTargetsOnGpu(targetLock);
        shown.target = showOwnImage(entry, *shared);
    }
    if (choice.drawnByWorkload) {
        // The workload thread is done with this image; it goes on rendering the in-between
        // frames, each into a target of its own that is read here only once it is rendered.
        shown.frameCount = std::max(1u, settings.plannedFrames);
        shared->presentHoldsInterpolationTargets.store(true);
        shown.holdsInterpolationTargets = true;
        for (const auto& target : shared->interpolationTargets) shown.interpolationTargets.push_back(target.get());
        targetLock.unlock();
    } else if (shown.target == nullptr) {
        targetLock.unlock();
    } else {
        // Drawn with the lock held.
        shared->waitForTargetsOnGpu(targetLock);
    }
    return shown;
}

void PresentQueue::copyLastWrite(const Framebuffer& framebuffer, RenderTarget& target, RenderTargetManager& targets) {
    RenderTarget* written =
        targets.get({framebuffer.addressStart, framebuffer.width, framebuffer.siz, framebuffer.lastWriteKind});
    const QuarterRect& area = framebuffer.modifiedRect;
    if (written->isEmpty() || area.isEmpty()) return;
    CommandWorker* worker = setupRecord.worker;
    CommandWorkerScope scope(worker);
    target.copyFromTarget(worker, written, area.leftPixel(), area.topPixel(),
                          uint32_t(area.rightPixel() - area.leftPixel()),
                          uint32_t(area.bottomPixel() - area.topPixel()), setupRecord.shaderLibrary);
}

PresentQueue::FrameProgress PresentQueue::waitForInterpolatedFrame(uint32_t progressIndex, uint32_t slot) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    const WorkloadQueue* workloads = setupRecord.workloadQueue;
    std::unique_lock lock(shared.presentMutex);
    const PresentProgress& record = shared.presentProgress[progressIndex];
    shared.presentCondition.wait(lock, [&] {
        return record.rendered > slot || record.finished != 0 || !running.load() ||
               (workloads != nullptr && !workloads->isRunning());
    });
    return {record.rendered > slot, record.presented, record.rendered, record.frameCount};
}

void PresentQueue::raisePresented(uint32_t progressIndex, uint32_t presented) {
    FrameSharedState& shared = *setupRecord.frameSharedState;
    {
        std::lock_guard lock(shared.presentMutex);
        shared.presentProgress[progressIndex].presented = presented;
    }
    shared.presentCondition.notify_all();
}

void PresentQueue::createSwapFramebuffers() {
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    for (uint32_t i = 0; i < swapChain->getTextureCount(); i++) {
        const rhi::RenderTexture* attachment = swapChain->getTexture(i);
        rhi::RenderFramebufferDesc desc;
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        swapFramebuffers.push_back(setupRecord.device->createFramebuffer(desc));
    }
}

void PresentQueue::presentFrame(const PresentRequest& entry, bool& swapChainValid) {
    const StepSettings settings = readStepSettings();
    if (swapFramebuffers.empty()) createSwapFramebuffers();
    // Held while the shown image is one the workload thread did not draw and may draw into.
    std::unique_lock<std::mutex> targetLock;
    const ShownImage shown = chooseShownImage(entry, settings, targetLock);
    uint32_t frameCount = shown.frameCount;
    for (uint32_t i = 0; i < frameCount; i++) {
        RenderTarget* target = shown.target;
        uint32_t finalPresented = 0;
        if (frameCount > 1 && (shown.sampleCount > 1 || i > 0)) {
            // Multisampled frames are all resolved into in-between targets, the first included.
            const uint32_t slot = shown.sampleCount > 1 ? i : i - 1;
            const FrameProgress progress = waitForInterpolatedFrame(settings.progressIndex, slot);
            if (progress.rendered) {
                finalPresented = progress.presented + 1;
                target = slot < shown.interpolationTargets.size() ? shown.interpolationTargets[slot] : nullptr;
            } else {
                // Given up (or stopping): no frame here, and none of the rest will come.
                frameCount = std::min(i + 1, progress.renderedCount);
                finalPresented = progress.planned;
                target = nullptr;
            }
        } else if (frameCount == 1) {
            finalPresented = settings.plannedFrames;
        }

        uint32_t textureIndex = 0;
        bool drawn = false;
        if (i < frameCount && swapChainValid) {
            drawn = drawFrame(entry, target, settings, swapChainValid, textureIndex);
        }
        if (targetLock.owns_lock()) targetLock.unlock();
        if (finalPresented != 0) raisePresented(settings.progressIndex, finalPresented);
        if (i == 0) notifyPresented(entry);
        if (drawn && swapChainValid) presentDrawn(entry, i, textureIndex, settings, swapChainValid);
    }
    if (shown.holdsInterpolationTargets) {
        FrameSharedState& shared = *setupRecord.frameSharedState;
        {
            std::lock_guard lock(shared.presentMutex);
            shared.presentHoldsInterpolationTargets.store(false);
        }
        shared.presentCondition.notify_all();
    }
}

bool PresentQueue::drawFrame(const PresentRequest& entry, RenderTarget* target, const StepSettings& settings,
                             bool& swapChainValid, uint32_t& textureIndex) {
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    CommandWorker* worker = setupRecord.worker;
    if (!swapChain->acquireTexture(acquireSemaphore.get(), &textureIndex)) {
        swapChainValid = false;
        return false;
    }
    if (target != nullptr && target->isEmpty()) target = nullptr;
    rhi::RenderCommandList* list = worker->commandList.get();
    rhi::RenderTexture* swapTexture = swapChain->getTexture(textureIndex);
    list->begin();
    VIRenderer::RenderParams params;
    params.device = setupRecord.device;
    params.commandList = list;
    params.swapChain = swapChain;
    params.shaderLibrary = setupRecord.shaderLibrary;
    params.filtering = settings.filtering;
    params.registers = &entry.registers;
    params.useVIOutputSize = settings.removeBlackBorders;
    const bool haveImage = target != nullptr;
    if (haveImage) {
        prepareTargetImage(*target, params);
        const rhi::RenderTextureBarrier toRead = {params.texture, Layout::SHADER_READ};
        list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    }
    const rhi::RenderTextureBarrier toColor = {swapTexture, Layout::COLOR_WRITE};
    list->barriers(rhi::RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    list->setFramebuffer(swapFramebuffers[textureIndex].get());
    list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
    if (haveImage) viRenderer->render(params);
    if (PresentDrawHook drawHook = drawHook_.load()) {
        drawHook(list, swapFramebuffers[textureIndex].get());
    }
    if (inspectorLayer != nullptr) {
        inspectorLayer->draw(list);
    }
    const rhi::RenderTextureBarrier toPresent = {swapTexture, Layout::PRESENT};
    list->barriers(rhi::RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
    list->end();
    const rhi::RenderCommandList* lists[] = {list};
    rhi::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
    rhi::RenderCommandSemaphore* signals[] = {releaseSemaphores[textureIndex].get()};
    worker->commandQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, worker->commandFence.get());
    worker->commandQueue->waitForCommandFence(worker->commandFence.get());
    return true;
}

void PresentQueue::prepareTargetImage(RenderTarget& target, VIRenderer::RenderParams& params) {
    CommandWorker* worker = setupRecord.worker;
    params.resolutionScale[0] = target.resolutionScale[0];
    params.resolutionScale[1] = target.resolutionScale[1];
    // A target drawn at a multiple of the wanted resolution is box-filtered down before it is
    // shown, so that the VI pass samples each output pixel's whole footprint.
    const uint32_t factor = target.downsampleMultiplier;
    if (factor > 1) {
        target.downsampleTarget(worker, setupRecord.shaderLibrary);
        params.texture = target.downsampledTexture.get();
        params.textureWidth = std::max(1u, target.width / factor);
        params.textureHeight = std::max(1u, target.height / factor);
        params.downsample = factor;
        return;
    }
    target.resolveTarget(worker, setupRecord.shaderLibrary);
    params.texture = target.getResolvedTexture();
    params.textureWidth = target.width;
    params.textureHeight = target.height;
}

void PresentQueue::presentDrawn(const PresentRequest& entry, uint32_t frameIndex, uint32_t textureIndex,
                                const StepSettings& settings, bool& swapChainValid) {
    rhi::RenderSwapChain* swapChain = setupRecord.swapChain;
    // Faster than the game, the frames are spread over the display's rate.
    if (lastPresentTime != 0 && settings.targetRate != 0 && settings.targetRate > settings.gameRate) {
        presentPacingSleep(lastPresentTime + 1000000000 / int64_t(settings.targetRate));
    }
    if (presentWaitSupported) swapChain->waitForPresent(presentedFrames_.load());
    lastPresentTime = Timer::current();
    rhi::RenderCommandSemaphore* waits[] = {releaseSemaphores[textureIndex].get()};
    swapChainValid = swapChain->present(textureIndex, waits, 1);
    presentTimer.logAndRestart();
    {
        std::lock_guard lock(presentedMutex);
        presentedFrames_.fetch_add(1);
    }
    presentedCondition.notify_all();
    if (frameObserver_) frameObserver_({entry.presentId, frameIndex});
}

}  // namespace Lantern
