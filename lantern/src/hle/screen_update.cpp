// The screen update, run once per video-interface update and for an early present. It keeps the
// VI history from which the game's frame rate is measured, re-uploads the shown framebuffer when
// the game wrote into it after the GPU did, and publishes a present request only when something
// visible changed: the VI registers, the shown image's bytes, a re-upload, or an early present.
// While the inspector pauses the game, the previous frame is shown again.
#include <xxhash.h>

#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/inspector_service.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/workload_ring.h"

namespace Lantern {

namespace {

void fillPresentRequest(PresentRequest& request, const VIRegisters& registers, std::uint64_t presentId,
                        std::uint64_t workloadId, std::uint8_t paused, std::int64_t overrideAddress) {
    request.registers = registers;
    request.presentId = presentId;
    request.workloadId = workloadId;
    request.paused = paused;
    request.overrideValid = overrideAddress >= 0 ? 1 : 0;
    request.overrideAddress = overrideAddress >= 0 ? std::uint32_t(overrideAddress) : 0;
}

// The image the inspector's debugger chose to show instead of the VI's; negative for none.
std::int64_t viewOverride(const InspectorService* inspector) {
    if (inspector == nullptr) return -1;
    const DebuggerSelection selection = inspector->selection();
    return selection.lastPairIndex >= 0 ? std::int64_t(selection.viewedAddress) : -1;
}

}  // namespace

void RenderState::updateScreen(const VIRegisters& registers, bool early) {
    GpuHalfService& gpu = *setup_.gpu;
    InspectorService* inspector = setup_.inspector;
    if (inspector != nullptr && inspector->paused() && !early) {
        WorkloadRing& workloads = *setup_.workloads;
        workloads.waitForWorkloadId(workloadCounter);
        gpu.waitForPresentId(presentCounter);
        workloads.waitForProcessingStep();
        gpu.syncWithPresentThread();
        // Drawn once the workload thread is done with the previous workload, whose draws the
        // editor colours before it is rendered again.
        if (settings().developerMode) inspector->drawGameEditor();
        fillWorkloadFrameInfo(workloads.workload(workloads.previousWorkloadIndex()), 1);
        ++presentCounter;
        fillPresentRequest(gpu.lastWrittenEntry(), gpu.lastWrittenEntry().registers, presentCounter, workloadCounter, 1,
                           viewOverride(inspector));
        workloads.repeatLastWorkload();
        refreshWorkload();
        gpu.replayLastEntry();
        if (inspector->paused()) return;
    }

    PresentRequest& request = gpu.presentEntry();
    request.ramCopy.clear();
    request.operations.clear();
    const bool presentEarlyMode =
        !gpu.presentBypass() && enhancementConfig().presentationMode == PresentationMode::PresentEarly;
    const std::uint32_t address = registers.framebufferAddress() & 0xFFFFFF;
    const VIRegisters::Size size = registers.outputSize();
    const std::uint8_t siz = registers.framebufferSiz();
    const bool videoEnabled = registers.isVideoEnabled();

    bool changed = false;
    if (!early) {
        changed = registers.differs(lastScreenRegisters);
        lastScreenRegisters = registers;
        if (videoEnabled) {
            if (changed) {
                viIntervalTimer.logAndRestart();
                viHistory.push(registers, size.width);
                viHistory.pushInterval(screenUpdatesSinceChange + 1);
                screenUpdatesSinceChange = 0;
            } else {
                screenUpdatesSinceChange++;
            }
        }
        if (presentEarlyMode) return;
    }

    screenUpdateTimer.start();
    bool reuploaded = false;
    bool imageChanged = false;
    // The shown image is copied and hashed before the re-upload check, which then takes the hash
    // of the same bytes from the request instead of hashing them a second time.
    if (videoEnabled && siz >= 2) {
        // The picture's height is rounded up to whole fours of lines: a framebuffer that ends at
        // the end of RAM (the game's heap hands out its top block) is shown from the rows that lie
        // in RAM, the rounding rows past it being nothing of the game's.
        const std::uint64_t rowBytes = static_cast<std::uint64_t>(size.width) << (siz - 1);
        std::uint64_t bytes = rowBytes * size.height;
        if (address < rdramSize && rowBytes != 0 && bytes > rdramSize - address) {
            bytes = (rdramSize - address) / rowBytes * rowBytes;
        }
        if (bytes != 0 && inRAM(address, bytes)) {
            request.ramCopy.assign(rdram + address, rdram + address + bytes);
            const std::uint64_t hash = XXH3_64bits(request.ramCopy.data(), request.ramCopy.size());
            request.ramCopyAddress = address;
            request.ramCopyHash = hash;
            imageChanged = hash != lastScreenHash;
            lastScreenHash = hash;
        } else {
            reportFault(ListFault::OutsideRAM, address);
        }
    }
    if (videoEnabled) reuploaded = gpu.reuploadFramebuffer(registers, rdram, request);
    if (changed || reuploaded || early || imageChanged) {
        fillPresentRequest(request, registers, ++presentCounter, workloadCounter, 0, viewOverride(inspector));
        gpu.advancePresentCursor();
        if (imageChanged && !changed && !reuploaded && !early) {
            viHistory.pushInterval(screenUpdatesSinceChange);
            screenUpdatesSinceChange = 0;
        }
    }
    screenUpdateTimer.end();
}

}  // namespace Lantern
