#pragma once
// The hub between the display-list interpreter and the rest of the renderer. It owns the
// emulated RSP and RDP, the draw call under construction, the display-list return stack and the
// per-frame bookkeeping, and turns the state changes the handlers make into draw-call records
// in the workload under the ring's write cursor (draw set-up here; flush, pair close and full
// sync in draw_call_flush.cpp and full_sync.cpp; screen update in screen_update.cpp).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/hle/display_list.h"
#include "lantern/src/hle/framebuffer_operation.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "lantern/src/hle/texture_upload_tracker.h"
#include "lantern/src/hle/vi_registers.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_records.h"
#include "runtime/base/guest_memory.h"

namespace Lantern {

class Interpreter;
class RSP;
class RDP;
class WorkloadRing;
class TextureCacheService;
class GpuHalfService;
class ShaderCacheService;
class InspectorService;

// The settings of the user configuration that the interpreter reads.
struct RenderSettings {
    bool developerMode = false;
    bool threePointFiltering = true;
    std::uint32_t upscale2D = 1;  // 0 "Original", 1 "ScaledOnly", 2 "All"
    std::uint32_t msaaSampleCount = 1;
    bool usesHDR = false;
};

// What the render state is wired to; every pointer outlives it.
struct RenderStateSetup {
    Interpreter* interpreter = nullptr;
    WorkloadRing* workloads = nullptr;
    TextureCacheService* textureCache = nullptr;
    GpuHalfService* gpu = nullptr;
    ShaderCacheService* shaderCache = nullptr;
    InspectorService* inspector = nullptr;
    const EmulatorConfiguration* emulatorConfig = nullptr;
    const EnhancementConfiguration* enhancementConfig = nullptr;
    const RenderSettings* settings = nullptr;
};

// Faults of a bad display list; each is reported once per task on standard error.
enum class ListFault : std::uint32_t {
    OutsideRAM = 0,   // an address from a list, task or VI register lies outside guest RAM
    TimeBudget,       // the list ran longer than a frame (it loops)
    CallDepth,        // calls nested deeper than any real list
    ZeroStripHeight,  // a background rectangle with strips of height 0 or no rows per load
    PixelSize,        // a background rectangle whose pixel size the console has not
    Count,
};

class RenderState {
public:
    using CheckInterrupts = void (*)();

    // `rdramSize` is the size of guest RAM: nothing at or past it is read or written.
    RenderState(std::uint8_t* rdram, std::uint32_t* interruptRegister, CheckInterrupts checkInterrupts,
                std::uint32_t rdramSize = runtime::kGuestRamSize);
    ~RenderState();
    RenderState(const RenderState&) = delete;
    RenderState& operator=(const RenderState&) = delete;

    void setup(const RenderStateSetup& setup);
    // After the antialiasing setting changed: the sample-count index of the render flags.
    void updateMultisampling();

    // Display-list bracket.
    void beginTask();
    void prepareDisplayList();
    void raiseSPInterrupt();
    void raiseDPInterrupt();

    // Change flags and draws.
    void markAttributeChanged(std::uint32_t bit) { drawAttributeChanges.set(bit); }
    bool flushIfAttributesChanged();
    void setupDraw();
    void flushDrawCall();
    void finishFramebufferPair(std::uint32_t reason);
    void fullSync();

    // Display-list flow.
    std::uint8_t* fromRDRAM(std::uint32_t address) { return rdram + address; }
    bool pushReturnAddress(DisplayList* command);
    DisplayList* popReturnAddress();
    void enableExtendedGBI(std::uint8_t opcode);
    void disableExtendedGBI();
    // Sets the cursor so that the loop continues at `address`; a target outside guest RAM ends
    // the list instead.
    void jumpTo(DisplayList** cursor, std::uint32_t address);
    // The command after the cursor, when it lies in guest RAM; the cursor then points at it.
    bool takeFollowingCommand(DisplayList** cursor, DisplayList& out);

    // S2D command groups.
    void beginS2DCommand(std::uint64_t key);
    void endS2DCommand();

    // Frames.
    void fillWorkloadFrameInfo(Workload& workload, std::uint8_t replay);
    void updateScreen(const VIRegisters& registers, bool early);

    // Guest RAM bounds.
    bool inRAM(std::uint32_t address, std::uint64_t length) const {
        return address <= rdramSize && length <= rdramSize - address;
    }
    bool commandInRAM(const DisplayList* command) const;
    std::uint32_t addressOf(const DisplayList* command) const;
    // One line on standard error per fault kind and task.
    void reportFault(ListFault fault, std::uint32_t address);
    std::uint32_t faultCount(ListFault fault) const { return faultCounts_[static_cast<std::uint32_t>(fault)]; }

    // The workload under the ring's write cursor; only the render state moves the cursor.
    Workload& workload() { return *currentWorkload_; }
    void refreshWorkload();
    const RenderSettings& settings() const { return *setup_.settings; }
    const EmulatorConfiguration& emulatorConfig() const { return *setup_.emulatorConfig; }
    const EnhancementConfiguration& enhancementConfig() const { return *setup_.enhancementConfig; }
    const RenderStateSetup& services() const { return setup_; }

    // Core.
    std::uint8_t* rdram;
    std::uint32_t rdramSize;
    std::uint32_t* interruptRegister;
    CheckInterrupts checkInterrupts;
    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    TextureUploadTracker textureUploads;

    std::uint64_t fullSyncCounter = 0;
    std::vector<std::uint64_t> evictedHashes;

    DrawCall drawCall;
    DrawAttributeChanges drawAttributeChanges;
    struct S2DGroup {
        std::uint32_t pairIndex = 0;
        std::uint32_t projectionIndex = 0;
        std::uint32_t drawCallIndex = 0;
        std::uint32_t drawCallCount = 0;
        std::uint64_t key = 0;
    } s2dGroup;
    bool lightsPresent = false;

    std::vector<FramebufferOperation> framebufferOperations;
    std::vector<std::uint32_t> framebufferDiscards;
    std::vector<DisplayList*> returnStack;
    // Words the RDP-half commands store: the data address of a microcode load, branch targets.
    std::uint32_t rdpHalf1 = 0;
    std::uint32_t rdpHalf2 = 0;

    float sceneLightIntensity = 1.5f;
    float sceneLightDistance = 25000.0f;
    std::uint8_t sceneLightsEnabled = 0;
    std::uint8_t diffuseMixEnabled = 0;
    float diffuseMix = 1.0f;

    std::uint32_t displayListAddress = 0;
    std::uint64_t displayListCounter = 0;
    bool checkRDRAM = true;
    std::uint32_t lastWorkloadIndex = 0;
    VIRegisters lastScreenRegisters;
    std::uint64_t lastScreenHash = 0;
    std::uint32_t screenUpdatesSinceChange = 0;
    VIHistory viHistory;

    ProfilingTimer displayListTimer{120};
    ProfilingTimer screenUpdateTimer{120};
    ProfilingTimer viIntervalTimer{120};

    std::filesystem::path textureDumpPath;
    bool configurationChanged = false;
    std::uint64_t workloadCounter = 0;
    std::uint64_t presentCounter = 0;
    std::uint32_t readbackSequence = 0;
    std::uint32_t sampleCountIndex = 0;

    // Extended-GBI overrides, reset by every full sync.
    float extendedFloatPair[2] = {8092.0f, 8092.0f};
    std::uint16_t extendedRateOverride = 0xFFFF;
    std::uint8_t extendedRenderToRAM = 255;
    bool countingVertexTest = false;
    float extendedScaleOverride = 1.0f;
    bool extendedAddressing = false;
    // With extended addressing, an address with this bit set names RDRAM directly.
    static constexpr std::uint32_t kDirectAddressBit = 1u << 31;

    // Deepest call nesting a display list may have.
    static constexpr std::size_t kMaxReturnStackDepth = 256;

private:
    friend class FullSync;
    void resetDrawCall();
    void resetExtendedOverrides();
    void setupTextureTiles(bool textureStep);
    void replayPairLoads(std::uint32_t pairIndex, Workload& workload, std::uint32_t& loadCursor,
                         std::uint32_t& tileCursor);
    void setupTileTexture(std::uint32_t tileIndex, FramebufferPair& pair, const DrawCall& drawCall);

    RenderStateSetup setup_;
    Workload* currentWorkload_ = nullptr;
    std::uint32_t faultCounts_[static_cast<std::uint32_t>(ListFault::Count)] = {};
    std::uint32_t faultsThisTask_ = 0;
};

}  // namespace Lantern
