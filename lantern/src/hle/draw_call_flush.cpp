// Turning the draw call under construction into a record, and closing framebuffer pairs. A
// draw call ends whenever state it depends on is about to change; it is recorded into the
// current projection of the current pair. A pair ends when the colour or depth image changes,
// when a texture load reads what the pair drew, and at the full sync; closing it tells the GPU
// half which framebuffer rows were written.
#include <algorithm>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"

namespace Lantern {

namespace {

// Moves finished work from the render state into the workload in two stages. flushDrawCall stamps
// the pending draw call with the current RSP state, adds it to the last projection of the open
// pair and resets the per-draw counts. finishFramebufferPair hands the pending framebuffer
// operations to the pair, reports the written rows and widths to the GPU half and counts the pair
// as closed. It does not flush by itself, so the draw call has to be flushed first, as the full
// sync does.
constexpr std::uint8_t kDepthFormat = 5;

// Pixels written to by a pair: its width, or only up to the area's right edge for a pair of
// one row or less.
std::uint32_t usedWidth(const SubpixelRect& area, std::uint32_t width, std::int32_t height) {
    if (area.isNull()) return 0;
    // A pair one row high counts as far as its right edge: a span ending at 50 in an image 320
    // wide gives 50, while an area two rows high gives 320.
    if (height <= 1) return static_cast<std::uint32_t>(std::clamp<std::int32_t>(area.right(true), 0, width));
    return width;
}

}  // namespace

void RenderState::flushDrawCall() {
    // With no triangles nothing is recorded or reset, so flushing ahead of a state change is
    // harmless and pending values such as loadIndex survive.
    if (drawCall.triangleCount == 0) return;
    Workload& current = workload();
    const std::uint32_t pairIndex = current.currentFramebufferPairIndex();
    FramebufferPair& pair = current.framebufferPairs[pairIndex];
    const GBI* gbi = setup_.interpreter != nullptr ? setup_.interpreter->currentGBI : nullptr;

    drawCall.cullBothBits = rsp->cullBothBits;
    drawCall.shadingSmoothBits = rsp->shadingSmoothBits;
    drawCall.noN = rsp->NoN;
    drawCall.drawAttributeChanges = drawAttributeChanges.value();
    drawCall.drawCallIndex = current.drawCallCount++;
    if (pair.projectionCount > 0) {
        pair.addDrawCall(drawCall);
        if (s2dGroup.key != 0) {
            // The first draw call of a group fixes the group's position, which is that of the draw
            // call addDrawCall has just appended; later ones raise the count alone.
            if (s2dGroup.drawCallCount == 0) {
                s2dGroup.pairIndex = pairIndex;
                s2dGroup.projectionIndex = pair.projectionCount - 1;
                s2dGroup.drawCallIndex = pair.projections[pair.projectionCount - 1].drawCallCount - 1;
            }
            s2dGroup.drawCallCount++;
        }
        if (lightsPresent) {
            const bool positional =
                gbi != nullptr && gbi->pointLighting && (rsp->geometryMode() & kGeometryPointLighting) != 0;
            LightSummary& summary = pair.projections[pair.projectionCount - 1].lightSummary;
            const std::uint32_t lights = std::min<std::uint32_t>(rsp->lightCount, RSP::kLightCount);
            for (std::uint32_t i = 0; i < lights; ++i)
                summary.addLight(*this, static_cast<std::uint8_t>(i), positional);
            // The ambient light sits in the slot after the last counted light, so when lightCount
            // reaches kLightCount there is no slot left to read.
            if (rsp->lightCount < RSP::kLightCount)
                summary.addAmbient(*this, static_cast<std::uint8_t>(rsp->lightCount));
        }
    }

    // Values 1 and 2 switch the counting on and off, and the draw calls carrying them are not
    // counted themselves. A draw of 10 triangles between them adds 30 indices.
    if (drawCall.vertexTestZ == 1) {
        countingVertexTest = true;
    } else if (drawCall.vertexTestZ == 2) {
        countingVertexTest = false;
    } else if (countingVertexTest) {
        current.worldFaceIndexCount += 3 * drawCall.triangleCount;
    }

    drawCall.rectDsdx = 0;
    drawCall.rectDtdy = 0;
    drawCall.loadIndex = 0;
    drawCall.loadCount = 0;
    drawCall.triangleCount = 0;
    // A minimum above the maximum marks an empty matrix range for the next draw call. State that
    // is not reset here carries over into it.
    drawCall.minWorldMatrix = 0xFFFF;
    drawCall.maxWorldMatrix = 0;
}

void RenderState::finishFramebufferPair(std::uint32_t reason) {
    Workload& current = workload();
    // With no open pair the pending operations stay in the render state, which is why the full
    // sync looks for leftovers after this call.
    if (current.closedFramebufferPairCount >= current.framebufferPairCount) return;
    const std::uint32_t pairIndex = current.currentFramebufferPairIndex();
    FramebufferPair& pair = current.framebufferPairs[pairIndex];
    pair.flushReason = reason;
    pair.startOperations.insert(pair.startOperations.end(), framebufferOperations.begin(), framebufferOperations.end());
    pair.discardAddresses.insert(pair.discardAddresses.end(), framebufferDiscards.begin(), framebufferDiscards.end());
    framebufferOperations.clear();
    framebufferDiscards.clear();

    GpuHalfService& gpu = *setup_.gpu;
    const bool colorDrawn = !pair.drawColorArea.isEmpty();
    const bool usesDepth = pair.depthRead || pair.depthWrite;
    const std::int32_t colorHeight = colorDrawn ? pair.drawColorArea.bottom(true) : 0;
    const std::int32_t depthHeight = pair.drawDepthArea.isNull() ? 0 : pair.drawDepthArea.bottom(true);
    const std::uint32_t height = static_cast<std::uint32_t>(std::max({colorHeight, depthHeight, 0}));
    std::uint32_t colorWidth = 0;
    if (colorDrawn) {
        colorWidth = usedWidth(pair.drawColorArea, pair.colorImageWidth, colorHeight);
        pair.colorChanged = gpu.takeFramebufferChanges(pair.colorImageAddress, pair.colorImagePixelSize,
                                                       pair.colorImageWidth, height, pair.ditherCounts, false);
    }
    std::uint32_t depthWidth = 0;
    if (usesDepth) {
        depthWidth = usedWidth(pair.drawDepthArea, pair.colorImageWidth, colorHeight);
        pair.depthChanged =
            gpu.takeFramebufferChanges(pair.depthImageAddress, 2, pair.colorImageWidth, height, nullptr, true);
        if (pairIndex > 0) {
            FramebufferPair& previous = current.framebufferPairs[pairIndex - 1];
            // If the previous pair did nothing but fill a 16-bit image that now serves as depth,
            // it was a depth clear, which shows only in hindsight.
            if (previous.fillRectOnly && previous.colorImagePixelSize == 2 &&
                previous.colorImageAddress == pair.depthImageAddress) {
                previous.depthClearFlags |= 1;
            }
        }
    }
    if (pair.colorChanged || pair.depthChanged) pair.syncRequired = 1;
    if (colorDrawn) {
        gpu.recordFramebufferWrite(pair.colorImageAddress, pair.colorImagePixelSize, pair.colorImageWidth, height,
                                   colorWidth, pair.colorImageFormat);
    }
    // Depth that was tested but not written must not be reported as a framebuffer write.
    if (pair.depthWrite && depthWidth != 0) {
        gpu.recordFramebufferWrite(pair.depthImageAddress, 2, pair.colorImageWidth, height, depthWidth, kDepthFormat);
    }
    if (pair.syncRequired) gpu.clearTMEMRangeFlags();

    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    rdp->colorImage.changed = 1;
    rdp->depthImage.changed = 1;
    current.closedFramebufferPairCount++;
}

}  // namespace Lantern
