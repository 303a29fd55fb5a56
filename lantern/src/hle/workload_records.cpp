// Append rules of the recorded-frame tree. Pairs, projections and draw calls keep their storage
// from frame to frame and are overwritten in place, so recording a frame allocates only when it
// grows beyond an earlier one.
#include "lantern/src/hle/workload_records.h"

#include <cstdarg>
#include <cstdio>

namespace Lantern {

namespace {

// Appends one record at `count`, reusing kept storage; capacity doubles past the new count.
template <typename T>
T& appendReused(std::vector<T>& records, std::uint32_t& count) {
    const std::uint32_t newCount = count + 1;
    // Growing at count 3 reserves 6 and at count 7 reserves 14, so repeated appends rarely
    // reallocate. A reallocation invalidates references returned earlier.
    if (records.capacity() < newCount) records.reserve(2 * static_cast<std::size_t>(newCount));
    // The vector grows but never shrinks here, so its size can exceed the live count; readers must
    // go by the count.
    if (records.size() < newCount) records.resize(newCount);
    count = newCount;
    // A reused slot still holds its earlier record, so the caller has to overwrite or reset it.
    return records[newCount - 1];
}

}  // namespace

std::string DrawAttributeChanges::name(std::uint32_t bit) {
    switch (bit) {
        case Zero:
            return "Zero";
        case UID:
            return "UID";
        case Tris:
            return "Tris";
        case Scissor:
            return "Scissor";
        case Combine:
            return "Combine";
        case Texture:
            return "Texture";
        case OtherMode:
            return "OtherMode";
        case GeometryMode:
            return "GeometryMode";
        case PrimColor:
            return "PrimColor";
        case EnvColor:
            return "EnvColor";
        case FogColor:
            return "FogColor";
        case FillColor:
            return "FillColor";
        case BlendColor:
            return "BlendColor";
        case Lights:
            return "Lights";
        case Extended:
            return "Extended";
        default:
            return "Unknown";
    }
}

// Zeroes the counts but leaves the draw-call and light vectors filled, so appendReused can
// overwrite their elements.
void Projection::reset() {
    type = 0;
    transformsIndex = 0;
    drawCallCount = 0;
    sceneLightCount = 0;
    bounds.initEmpty();
    lightSummary.clear();
    spare = 0;
}

void Projection::addDrawCall(const DrawCall& drawCall) {
    appendReused(drawCalls, drawCallCount) = drawCall;
    // The bounds grow to cover the scissor of each draw call added; a null scissor contributes
    // nothing.
    if (!drawCall.scissorRect.isNull()) bounds.merge(drawCall.scissorRect);
}

void Projection::appendRecord(const SceneLight& light) { appendReused(sceneLights, sceneLightCount) = light; }

const char* flushReasonText(std::uint32_t reason) {
    switch (reason) {
        case kFlushSamplesColorImage:
            return "The next framebuffer pair samples from this color image.";
        case kFlushSamplesDepthImage:
            return "The next framebuffer pair samples from this depth image.";
        case kFlushColorImageChanged:
            return "The color image was changed.";
        case kFlushDepthImageChanged:
            return "The depth image was changed.";
        case kFlushProcessedAllDisplayLists:
            return "All display lists were processed.";
        default:
            return "No valid reason provided.";
    }
}

void FramebufferPair::reset() {
    colorChanged = 0;
    depthChanged = 0;
    depthClearFlags = 0;
    displayListAddress = 0;
    displayListCounter = 0;
    projectionCount = 0;
    drawCallCount = 0;
    depthRead = 0;
    depthWrite = 0;
    syncRequired = 0;
    // Starts at 1 because addDrawCall can only clear it, while the depth flags start at 0 and can
    // only be set. A pair without draw calls therefore still reads as fill-only.
    fillRectOnly = 1;
    discardAddresses.clear();
    startOperations.clear();
    endOperations.clear();
    for (std::uint32_t& count : ditherCounts) count = 0;
    scissorArea.initEmpty();
    drawColorArea.initEmpty();
    drawDepthArea.initEmpty();
    flushReason = 0;
}

std::uint32_t FramebufferPair::addProjection(std::uint32_t transformsIndex, std::uint32_t kind) {
    Projection& projection = appendReused(projections, projectionCount);
    // The slot may hold a projection from an earlier frame; without the reset its old draw calls
    // would count as part of this one.
    projection.reset();
    projection.type = kind;
    projection.transformsIndex = transformsIndex;
    return projectionCount - 1;
}

bool FramebufferPair::lastProjectionMatches(std::uint32_t transformsIndex, std::uint32_t kind) const {
    // Tests the count, not the vector, which may still hold projections from before the reset.
    if (projectionCount == 0) return false;
    const Projection& last = projections[projectionCount - 1];
    return last.transformsIndex == transformsIndex && last.type == kind;
}

// Needs a projection added since the last reset, because projectionCount - 1 wraps around at zero.
// The call goes into the last projection and updates the pair's summary flags.
void FramebufferPair::addDrawCall(const DrawCall& drawCall) {
    Projection& last = projections[projectionCount - 1];
    last.addDrawCall(drawCall);
    depthRead |= (drawCall.otherModeL & 0x10) != 0;
    depthWrite |= (drawCall.otherModeL & 0x20) != 0;
    // Holds while every draw call so far is in a rectangle projection with cycle type 3; a single
    // other call clears it until the next reset.
    fillRectOnly = fillRectOnly && last.type == kProjectionRectangle && ((drawCall.otherModeH >> 20) & 3) == 3;
    drawCallCount++;
    // Bits 6 and 7 select one of the counters 0 to 3.
    ditherCounts[(drawCall.otherModeH >> 6) & 3]++;
}

// Returns false in one case: the pair's sole draw call is in a rectangle projection and one
// examined blender cycle has a = 3, m = 2 and b = 1. With cycle type 0, otherModeL 0x0C844000
// meets that in its first cycle.
bool FramebufferPair::isNotSingleMemoryRect() const {
    if (drawCallCount != 1) return true;
    for (std::uint32_t p = 0; p < projectionCount; ++p) {
        const Projection& projection = projections[p];
        // A projection without draw calls may have no element 0, or one left from an earlier
        // frame.
        if (projection.drawCallCount == 0) continue;
        if (projection.type != kProjectionRectangle) return true;
        const DrawCall& drawCall = projection.drawCalls[0];
        const std::uint32_t cycleType = (drawCall.otherModeH >> 20) & 3;
        std::uint32_t cycles = cycleType == 1 ? 2 : cycleType == 0 ? 1 : 0;
        // Cycle type 1 starts with two cycles, type 0 with one, others with none. A clear bit
        // 0x4000 drops the last, so a one-cycle draw is then left with nothing to examine and the
        // result is true.
        if ((drawCall.otherModeL & 0x4000) == 0 && cycles > 0) cycles--;
        const std::uint32_t low = drawCall.otherModeL;
        for (std::uint32_t cycle = 0; cycle < cycles; ++cycle) {
            const std::uint32_t a = cycle == 0 ? (low >> 26) & 3 : (low >> 24) & 3;
            const std::uint32_t m = cycle == 0 ? (low >> 22) & 3 : (low >> 20) & 3;
            const std::uint32_t b = cycle == 0 ? (low >> 18) & 3 : (low >> 16) & 3;
            if (a == 3 && m == 2 && b == 1) return false;
        }
        return true;
    }
    return true;
}

std::string formatString(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    // The measuring pass consumes its argument list, so it works on a copy and leaves the original
    // for the writing pass.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    // A negative length signals a formatting error and, like zero, yields an empty string.
    if (length > 0) {
        result.resize(static_cast<std::size_t>(length));
        // The extra byte is for the terminator, which lands on the string's own: formatting 320
        // with %u measures 3 and writes 4.
        std::vsnprintf(result.data(), result.size() + 1, format, arguments);
    }
    va_end(arguments);
    return result;
}

}  // namespace Lantern
