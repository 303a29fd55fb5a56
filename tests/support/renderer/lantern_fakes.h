#pragma once
// Recording fakes of the renderer's neighbours, and a harness that wires a render state and an
// interpreter to them over a guest machine's memory. The fakes record what the render state
// asks of them, so tests can check uploads, specializations, publications and presents.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/inspector_service.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "lantern/src/hle/shader_cache_service.h"
#include "lantern/src/hle/texture_cache_service.h"
#include "lantern/src/hle/workload.h"
#include "lantern/src/hle/workload_ring.h"

namespace test_support {

class RecordingTextureCache : public Lantern::TextureCacheService {
public:
    struct Upload {
        std::uint64_t hash;
        std::uint64_t frame;
        std::vector<std::uint8_t> bytes;
        std::uint16_t width;
        std::uint16_t height;
        std::uint32_t tlut;
        Lantern::LoadTile tile;
        bool decode;
    };

    void queueTMEMUpload(std::uint64_t hash, std::uint64_t frame, const std::uint8_t* bytes, std::int32_t count,
                         std::uint16_t width, std::uint16_t height, std::uint32_t tlut, const Lantern::LoadTile& tile,
                         bool decode) override;
    void waitForUploads() override { waits++; }
    void incrementLock() override { locks++; }
    void decrementLock() override { locks--; }
    bool evictUnusedTextures(std::uint64_t frame, std::vector<std::uint64_t>& evicted) override;
    bool hasReplacement(std::uint64_t hash) override;

    std::vector<Upload> uploads;
    std::vector<std::uint64_t> evictNext;  // hashes the next eviction reports
    std::vector<std::uint64_t> replacements;
    int waits = 0;
    int locks = 0;
};

class RecordingGpuHalf : public Lantern::GpuHalfService {
public:
    void checkFramebuffersInRAM(Lantern::Workload&, std::uint32_t, const std::uint8_t*,
                                std::vector<Lantern::FramebufferOperation>&, std::vector<std::uint32_t>&) override {
        ramChecks++;
    }
    bool takeFramebufferChanges(std::uint32_t address, std::uint8_t, std::uint16_t, std::uint32_t, const std::uint32_t*,
                                bool depth) override;
    void recordFramebufferWrite(std::uint32_t address, std::uint8_t siz, std::uint16_t width, std::uint32_t height,
                                std::uint32_t usedWidth, std::uint8_t format) override;
    void clearTMEMRangeFlags() override {}
    void invalidateTMEMRange(std::uint32_t start, std::uint32_t words, std::uint32_t mask) override;
    void recordFramebufferLoad(const Lantern::FramebufferLoad& load,
                               std::vector<Lantern::FramebufferOperation>&) override {
        framebufferLoads.push_back(load);
    }
    bool framebufferHoldsRange(std::uint32_t, std::uint32_t) override { return false; }
    Lantern::TileCopyLookup findTileCopyForRange(std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t,
                                                 std::uint8_t, std::uint16_t, bool, std::uint8_t) override {
        return tileCopy;
    }
    std::uint64_t reinterpretTileCopy(const Lantern::ReinterpretRequest&,
                                      std::vector<Lantern::FramebufferOperation>&) override {
        return 0;
    }
    void setupVertexTransform(Lantern::Workload&) override { steps.push_back("vertex transform"); }
    void prepareRAMTargets(Lantern::Workload&) override { steps.push_back("targets"); }
    void startRAMCommands(Lantern::Workload&) override { steps.push_back("start"); }
    void submitPairs(Lantern::Workload&, std::uint32_t first, std::uint32_t end, std::uint32_t) override;
    void finishRAMFrame(const std::uint8_t*) override { steps.push_back("finish"); }
    void resetOperations() override {}
    void resetFrameUsage() override {}
    bool presentBypass() const override { return false; }
    bool reuploadFramebuffer(const Lantern::VIRegisters&, const std::uint8_t*, Lantern::PresentRequest&) override {
        return false;
    }
    Lantern::PresentRequest& presentEntry() override { return entry; }
    void advancePresentCursor() override { presents.push_back(entry); }
    void waitForPresentId(std::uint64_t) override {}
    void syncWithPresentThread() override {}
    Lantern::PresentRequest& lastWrittenEntry() override { return entry; }
    void replayLastEntry() override { presents.push_back(entry); }

    struct Write {
        std::uint32_t address, height, usedWidth;
        std::uint8_t siz, format;
    };
    int ramChecks = 0;
    std::vector<Write> writes;
    std::vector<std::uint32_t> invalidatedRanges;  // TMEM start of each invalidated range
    std::vector<Lantern::FramebufferLoad> framebufferLoads;
    std::vector<std::string> steps;
    Lantern::TileCopyLookup tileCopy;
    Lantern::PresentRequest entry;
    std::vector<Lantern::PresentRequest> presents;
};

class RecordingShaderCache : public Lantern::ShaderCacheService {
public:
    void queueSpecialization(const Lantern::ShaderKey& key) override { keys.push_back(key); }
    void waitForUbershaderPipelines() override { pipelineWaits++; }
    std::vector<Lantern::ShaderKey> keys;
    int pipelineWaits = 0;
};

// Four workloads; publishing moves the write cursor and remembers the published workload's id
// and a copy of its pairs.
class FakeWorkloadRing : public Lantern::WorkloadRing {
public:
    FakeWorkloadRing();
    std::uint32_t writeCursor() const override { return cursor; }
    Lantern::Workload& workload(std::uint32_t index) override { return *workloads[index % 4]; }
    void advanceWriteCursor() override;
    void uploadDrawData(Lantern::Workload& workload) override;
    void executeUploads() override { executes++; }
    void recordUploads() override { recordedUploads++; }
    void waitForWorkloadId(std::uint64_t) override {}
    void waitForProcessingStep() override {}
    std::uint32_t previousWorkloadIndex() const override { return (cursor + 3) % 4; }
    void repeatLastWorkload() override {}

    std::unique_ptr<Lantern::Workload> workloads[4];
    std::uint32_t cursor = 0;
    std::vector<std::uint32_t> published;            // indices in publication order
    std::vector<std::uint64_t> uploadedFaceIndices;  // pending face indices of each upload
    int executes = 0;
    int recordedUploads = 0;
};

class RecordingInspector : public Lantern::InspectorService {
public:
    bool paused() const override { return pause; }
    Lantern::DebuggerCamera freeCamera() const override { return {}; }
    Lantern::DebuggerSelection selection() const override { return {}; }
    float selectionWeight() const override { return 0.0f; }
    void drawGameEditor() override { editorFrames++; }
    std::vector<Lantern::SceneLight> enabledPresetLights() const override { return {}; }
    std::vector<Lantern::SceneLight> lightPreset(const std::string&) const override { return {}; }
    std::vector<const Lantern::MaterialPreset*> findMatch(const Lantern::DrawCall&,
                                                          const std::vector<Lantern::DrawCallTile>&) override {
        return matches;
    }
    bool pause = false;
    int editorFrames = 0;
    std::vector<const Lantern::MaterialPreset*> matches;
};

// A render state and an interpreter over `rdram`, wired to the fakes above.
class LanternHarness {
public:
    explicit LanternHarness(std::uint8_t* rdram);
    // With injected microcode databases.
    LanternHarness(std::uint8_t* rdram, std::vector<Lantern::GBIDatabaseEntry> text,
                   std::vector<Lantern::GBIDatabaseEntry> data);

    Lantern::Workload& workload() { return ring.current(); }
    // The workload published last.
    Lantern::Workload& published() { return ring.workload(ring.published.back()); }
    // Loads the microcode and runs the display list at `address`, as a graphics task does.
    bool runTask(std::uint32_t textAddress, std::uint32_t dataAddress, std::uint32_t listAddress);

    RecordingTextureCache textureCache;
    RecordingGpuHalf gpu;
    RecordingShaderCache shaderCache;
    FakeWorkloadRing ring;
    RecordingInspector inspector;
    Lantern::EmulatorConfiguration emulator;
    Lantern::EnhancementConfiguration enhancement;
    Lantern::RenderSettings settings;
    std::uint32_t interrupts = 0;
    std::unique_ptr<Lantern::Interpreter> interpreter;
    std::unique_ptr<Lantern::RenderState> state;

private:
    void wire();
};

// A microcode whose segments the built-in database rows do not know: fabricated segments and
// the injected rows that make it detect as F3DEX2 (text at `text`, data at `data`).
struct FabricatedMicrocode {
    std::uint32_t text;
    std::uint32_t data;
    std::vector<Lantern::GBIDatabaseEntry> textRows;
    std::vector<Lantern::GBIDatabaseEntry> dataRows;
};
FabricatedMicrocode fabricateMicrocode(std::uint8_t* rdram, std::uint32_t text, std::uint32_t data,
                                       const Lantern::GBIDescriptor* descriptor, std::uint32_t seed = 1);
// The XXH3-64 of `size` bytes of RDRAM from `address`, as the databases key segments.
std::uint64_t segmentHash(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t size);
// The descriptor of a known microcode by its label.
const Lantern::GBIDescriptor* descriptorNamed(const char* label);

}  // namespace test_support
