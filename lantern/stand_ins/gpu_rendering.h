// Stand-in for the GPU rendering and presentation half of the renderer: only what the application, the workload, its queue and the interpreter use (the profiling timer, the video-interface snapshot and its history, the projection-matrix checks), with no GPU work and no present thread of its own.
#pragma once

#include "lantern/src/app/shader_records.h"
#include "render-interface/render_interface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Lantern {

class ApplicationWindow;
class BufferTransferQueue;
class CommandWorker;
class ImGuiLayer;
class ShaderLibrary;
class WorkloadQueue;
struct FrameSharedState;

// Pooled textures of one workload; the real pool hands textures out and takes them back.
struct TexturePool {
    uint32_t resetCount = 0;
    void reset() { resetCount++; }
};

// RDRAM bytes captured when a workload was submitted.
struct RAMChangeList {
    struct Change {
        uint64_t timestamp = 0;
        uint32_t offset = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Change> changes;

    void add(uint64_t timestamp, uint32_t offset, const uint8_t* source, uint32_t length) {
        changes.push_back({timestamp, offset, std::vector<uint8_t>(source, source + length)});
    }
    void clear() { changes.clear(); }
};

// A stopwatch with an accumulated total (milliseconds) and a history ring for plotting.
class ProfilingTimer {
public:
    explicit ProfilingTimer(uint32_t historyLength);
    void start();
    int64_t end();
    void log();
    void clear() { total_ = 0.0; }
    void addToHistory(double value);
    void logAndRestart();
    double getAverage() const;
    uint32_t getHistoryIndex() const { return index_; }
    uint32_t getHistorySize() const { return uint32_t(history_.size()); }
    const double* history() const { return history_.data(); }

private:
    std::vector<double> history_;
    uint32_t index_ = 0;
    double total_ = 0.0;
    int64_t startMicroseconds_ = 0;
    int64_t lastRestart_ = 0;
};

// A snapshot of the fourteen video-interface registers, in hardware order.
struct VIRegisters {
    std::uint32_t status = 0;
    std::uint32_t origin = 0;
    std::uint32_t width = 0;
    std::uint32_t intr = 0;
    std::uint32_t currentLine = 0;
    std::uint32_t burst = 0;
    std::uint32_t vSync = 0;
    std::uint32_t hSync = 0;
    std::uint32_t leap = 0;
    std::uint32_t hStart = 0;
    std::uint32_t vStart = 0;
    std::uint32_t vBurst = 0;
    std::uint32_t xScale = 0;
    std::uint32_t yScale = 0;

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    bool isVideoEnabled() const;
    std::uint8_t framebufferSiz() const;
    std::uint32_t framebufferAddress() const;
    Size outputSize() const;
    bool differs(const VIRegisters& other) const;
};

// The last three distinct VI snapshots and the number of updates between changes.
class VIHistory {
public:
    struct Entry {
        VIRegisters registers;
        std::uint32_t width = 0;
    };
    void push(const VIRegisters& registers, std::uint32_t width);
    void pushInterval(std::uint32_t count);
    const Entry& current() const { return entries_[entryIndex_]; }
    const Entry& entry(int index) const { return entries_[index]; }
    std::uint32_t stableRate() const;

private:
    Entry entries_[3];
    std::uint32_t intervals_[3] = {};
    int entryIndex_ = 0;
    int intervalIndex_ = 0;
};

// The fourth column is exactly (0, 0, 0, 1); NaN compares unequal.
bool isOrthographicProjection(const Matrix4& matrix);
bool isIdentityMatrix(const Matrix4& matrix);
// |m33| >= 1e-6 and |1 - m33| >= 1e-6.
bool hasUnusualW(const Matrix4& matrix);
// Estimates a view and a perspective projection whose product is `viewProjection`.
void splitViewProjection(const Matrix4& viewProjection, Matrix4& view, Matrix4& projection);

// A colour or depth target of the renderer.
class RenderTarget {
public:
    RenderTarget(uint32_t address, uint32_t usage, const rhi::RenderMultisampling& multisampling, bool usesHDR)
        : address(address), usage(usage), multisampling(multisampling), usesHDR(usesHDR) {}

    static rhi::RenderFormat colorBufferFormat(bool usesHDR) {
        return usesHDR ? rhi::RenderFormat::R16G16B16A16_UNORM : rhi::RenderFormat::R8G8B8A8_UNORM;
    }
    static rhi::RenderFormat depthBufferFormat() { return rhi::RenderFormat::D32_FLOAT; }

    uint32_t address;
    uint32_t usage;  // 1 colour, 2 depth
    rhi::RenderMultisampling multisampling;
    bool usesHDR;
};

class RenderTargetManager {
public:
    void setMultisampling(const rhi::RenderMultisampling& value) { multisampling = value; }
    void setUsesHDR(bool value) { usesHDR = value; }
    void clear() { clearCount++; }

    rhi::RenderMultisampling multisampling;
    bool usesHDR = false;
    uint32_t clearCount = 0;
};

// A framebuffer that follows RDRAM; only the flag the workload thread reads.
struct Framebuffer {
    uint8_t presented = 0;
};

class FramebufferManager {
public:
    Framebuffer* find(uint32_t address) {
        auto found = framebuffers.find(address);
        return found == framebuffers.end() ? nullptr : &found->second;
    }
    void clearTileCopies() { tileCopyClears++; }

    std::map<uint32_t, Framebuffer> framebuffers;
    uint32_t tileCopyClears = 0;
};

class RenderFramebufferStorage {
public:
    explicit RenderFramebufferStorage(rhi::RenderDevice* device) : device(device) {}
    void clear() { clearCount++; }

    rhi::RenderDevice* device;
    uint32_t clearCount = 0;
};

class FramebufferRenderer {
public:
    FramebufferRenderer(CommandWorker*, bool, uint32_t graphicsAPI, ShaderLibrary*) : graphicsAPI(graphicsAPI) {}
    void destroyDummyTargets() { dummyTargetDestroys++; }

    uint32_t graphicsAPI;
    uint32_t dummyTargetDestroys = 0;
};

struct FramebufferRendererDescriptors {
    explicit FramebufferRendererDescriptors(rhi::RenderDevice*) {}
};

struct FramebufferRendererSetHolder {
    explicit FramebufferRendererSetHolder(rhi::RenderDevice*) {}
};

// Owner of one transfer queue of the interpolation steps.
class BufferTransferQueueSlot {
public:
    ~BufferTransferQueueSlot();
    void create(CommandWorker* worker);
    void reset();

    std::unique_ptr<BufferTransferQueue> queue;
};

class InterpolationMatcher {
public:
    void setup(WorkloadQueue*, const uint32_t* indices, uint32_t count) {
        workloadIndices.assign(indices, indices + count);
    }
    // Flags A (uploads submitted), B (tile coordinates), C (vector pairs).
    void match(CommandWorker*, WorkloadQueue*, InterpolationMatcher*, BufferTransferQueue*, bool& a, bool& b, bool& c) {
        a = b = c = false;
    }
    bool anyWorkloadFlagged(WorkloadQueue*) const { return false; }

    std::vector<uint32_t> workloadIndices;
    uint8_t world = 0;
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

// The present queue without its thread: requests count as presented at once.
class PresentQueue {
public:
    PresentQueue();
    ~PresentQueue();
    void setup(const PresentQueueSetup& setupRecord);
    // False once the queue stopped running.
    bool waitForPresentId(uint64_t) { return true; }
    void syncWithPresentThread() {}

    PresentQueueSetup setupRecord;
    std::mutex presentMutex;
    std::unique_ptr<ImGuiLayer> inspectorLayer;
    std::atomic<uint8_t> bypass{0};
    ProfilingTimer presentTimer{120};
};

}  // namespace Lantern
