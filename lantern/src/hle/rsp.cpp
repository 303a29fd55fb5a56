// RSP state: segment addressing, matrix stacks and their load/multiply/push logic, viewports,
// lights, look-at vectors, fog, texture scaling, geometry and other modes, matrix groups and the
// adjustment matrices of the extended commands. Operations here only change state and mark it
// changed; vertex loads and triangles carry the changes into the draw data. Every RDRAM read is
// bounded by guest RAM: an address outside it makes the operation do nothing.
#include "lantern/src/hle/rsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"

namespace Lantern {

namespace {

// Turns segmented addresses and command words into matrices, viewports, lights and modes. An
// address is first resolved through the segment table, then checked by readable, and only then are
// bytes decoded, so a refused read leaves the old state whole. Each stack keeps its current entry
// at size minus one; pushes copy or overwrite entries within the array, and pops stop at the last
// remaining entry. Changes travel onward in two ways: flags that later work picks up, and direct
// calls to the RDP for other modes and images.
constexpr std::uint32_t kDefaultOtherModeHigh = 0x00080CFF;
constexpr std::uint32_t kDefaultGeometryMode = 0x00800000;

// The runtime's mem_ readers are handed addresses with the guest base added, while direct indexing
// of state->rdram takes the plain offset. The two forms must not be mixed.
std::uint32_t guest(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

}  // namespace

// Fills whole group arrays because reset only rewrites entry 0 of each. Neither reset nor
// resetExtended goes through the owner pointer, so both can run while the owner is still being
// built.
RSP::RSP(RenderState* owner) : state(owner) {
    for (MatrixGroup& group : modelMatrixGroups) group = MatrixGroup{};
    for (MatrixGroup& group : projMatrixGroups) group = MatrixGroup{};
    reset();
}

void RSP::reset() {
    for (Matrix& m : modelMatrixStack) m = Matrix{};
    std::fill(std::begin(modelMatrixSegmentedAddressStack), std::end(modelMatrixSegmentedAddressStack), 0u);
    std::fill(std::begin(modelMatrixPhysicalAddressStack), std::end(modelMatrixPhysicalAddressStack), 0u);
    modelMatrixStackSize = 1;
    viewMatrixStack[0] = projMatrixStack[0] = viewProjMatrixStack[0] = invViewProjMatrixStack[0] = Matrix{};
    projectionMatrixStackSize = 1;
    curViewProjIndex = curWorldIndex = curFogIndex = curLightIndex = curLookAtIndex = 0;
    curLightCount = 0;
    projectionMatrixChanged = projectionMatrixInversed = viewportChanged = false;
    modelViewProjMatrix = Matrix{};
    modelViewProjChanged = modelViewProjInserted = false;
    projectionIndex = -1;
    viewportStack[0] = RSPViewportRecord{};
    viewportStackSize = 1;
    // The same pattern setClipRatios(1) gives: two positive entries, then the two negated ones.
    clipRatios[0] = 1;
    clipRatios[1] = 1;
    clipRatios[2] = -1;
    clipRatios[3] = -1;
    clipRectValid_ = false;
    std::memset(vertices, 0, sizeof(vertices));
    std::fill(std::begin(indices), std::end(indices), 0u);
    used.reset();
    std::memset(lights, 0, sizeof(lights));
    lightCount = 0;
    fogIndex = lightIndex = lightCountAppended = lookAtIndex = 0;
    colorBaseAddress = 0;
    // Fog and look-at start out marked as changed although they hold only defaults, so that those
    // defaults get picked up once.
    fogChanged = true;
    lightsChanged = false;
    lookAtChanged = true;
    std::fill(std::begin(lookAtX), std::end(lookAtX), 0.0f);
    std::fill(std::begin(lookAtY), std::end(lookAtY), 0.0f);
    otherModeStack[0] = OtherMode{0, kDefaultOtherModeHigh};
    otherModeStackSize = 1;
    geometryModeStack[0] = kDefaultGeometryMode;
    geometryModeStackSize = 1;
    textureTile = textureLevels = textureOn = 0;
    textureScaleS = textureScaleT = 0;
    fogMultiplier = fogOffset = 0.0f;
    std::fill(std::begin(segments), std::end(segments), 0u);
    resetExtended();
}

void RSP::resetExtended() {
    vertexTestZMode = 0;
    vertexTestZIndex = 0;
    // 0x800 is the lowest origin for which setViewportAligned adds no width-based shift, so this
    // means "no alignment".
    viewportOrigin = 0x800;
    viewportOffsetX = viewportOffsetY = 0;
    viewportOrigins[0] = 0x800;
    modelMatrixGroups[0] = MatrixGroup{};
    modelMatrixGroupCount = 1;
    modelMatrixGroupChanged = false;
    modelMatrixGroupIndex = 0;
    projMatrixGroups[0] = MatrixGroup{};
    projMatrixGroupCount = 1;
    projMatrixGroupChanged = false;
    projMatrixGroupIndex = 0;
    // The inverse of identity is identity, so the inverses are assigned directly. lightTransform
    // below must match the first three rows of combinedAdjustment, as it does after
    // setAdjustmentMatrix.
    firstAdjustment = secondAdjustment = combinedAdjustment = Matrix::identity();
    invFirstAdjustment = invSecondAdjustment = invCombinedAdjustment = Matrix::identity();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) lightTransform[row][column] = row == column ? 1.0f : 0.0f;
    }
    for (int i = 0; i < 2; ++i) {
        attributeBufferAddresses[i] = attributeBaseAddresses[i] = 0;
        attributeBufferEnabled[i] = false;
    }
    forceBranch = false;
}

// Takes the bit positions from the active microcode's table, since the same meaning can sit on
// different bits. applyMatrix tests its params against projMask, loadMask and pushMask, so this
// has to run before matrix commands are handled.
void RSP::setGeometryModeMap(const GBI& gbi) {
    NoN = gbi.flags.NoN != 0;
    cullBothBits = gbi.geometryModeBit(kCullBoth);
    cullFrontBits = gbi.geometryModeBit(kCullFront);
    projMask = gbi.geometryModeBit(kMatrixProjection);
    loadMask = gbi.geometryModeBit(kMatrixLoad);
    pushMask = gbi.geometryModeBit(kMatrixPush);
    shadingSmoothBits = gbi.geometryModeBit(kShadingSmooth);
}

// The whole span must fit, not just its start. With 0x800000 bytes of RAM, a 64-byte read is
// accepted at 0x7FFFC0 and refused from 0x7FFFC1 on. Callers return without changing anything when
// this is false.
bool RSP::readable(std::uint32_t address, std::uint32_t length) const {
    if (state->inRAM(address, length)) return true;
    state->reportFault(ListFault::OutsideRAM, address);
    return false;
}

// --- Segment addressing ---

std::uint32_t RSP::fromSegmented(std::uint32_t segAddress) const { return fromSegmentedMasked(segAddress, 0xFFFFF8); }

// Bits 24 to 27 pick the segment and the low 24 bits are the offset. With segment 6 at 0x200000,
// 0x06001234 becomes 0x201234, and the mask 0xFFFFF8 used by fromSegmented rounds it down to
// 0x201230. A direct address skips both the table and the mask.
std::uint32_t RSP::fromSegmentedMasked(std::uint32_t segAddress, std::uint32_t mask) const {
    const bool extended = state->extendedAddressing;
    if (extended && (segAddress & RenderState::kDirectAddressBit) != 0)
        return segAddress - RenderState::kDirectAddressBit;
    const std::uint32_t resolved = segments[(segAddress >> 24) & 0xF] + (segAddress & 0xFFFFFF);
    // A segment base may itself carry the direct bit, so the sum is tested again; cutting it to 24
    // bits would lose the upper part of such an address.
    if (extended && (resolved & RenderState::kDirectAddressBit) != 0) return resolved - RenderState::kDirectAddressBit;
    return resolved & mask;
}

// Unlike the masked form, this keeps the direct-address bit and the low three bits in the result.
// Image addresses reach the RDP this way, so the receiver has to deal with both.
std::uint32_t RSP::fromSegmentedUnmasked(std::uint32_t segAddress) const {
    if (state->extendedAddressing && (segAddress & RenderState::kDirectAddressBit) != 0) return segAddress;
    return (segAddress & 0xFFFFFF) + segments[(segAddress >> 24) & 0xF];
}

std::uint32_t RSP::fromSegmentedImage(std::uint32_t segAddress) const { return fromSegmentedUnmasked(segAddress); }

// --- Matrices ---

void RSP::loadMatrix(std::uint32_t segAddress, std::uint32_t params) {
    // A fixed-point matrix takes 64 bytes: sixteen 16-bit integer halves, followed by sixteen
    // fraction halves.
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 64)) return;
    applyMatrix(decodeFixedMatrix(state->rdram, address), segAddress, address, params);
}

void RSP::loadFloatMatrix(std::uint32_t segAddress, std::uint32_t params) {
    const std::uint32_t address = fromSegmented(segAddress);
    // Sixteen 32-bit floats fill the same 64 bytes.
    if (!readable(address, 64)) return;
    applyMatrix(decodeFloatMatrix(state->rdram, address), segAddress, address, params);
}

// The new matrix is multiplied on the left, so with row vectors it acts before what the stack
// already holds. The push bit is honoured for model matrices only; projection pushes go through
// pushProjectionMatrix. The address stacks remember the last matrix applied, even when it was
// multiplied onto an older one.
void RSP::applyMatrix(const Matrix& m, std::uint32_t segAddress, std::uint32_t physicalAddress, std::uint32_t params) {
    if ((params & projMask) != 0) {
        const int i = projectionMatrixStackSize - 1;
        if ((params & loadMask) != 0) {
            viewProjMatrixStack[i] = m;
            // A loaded matrix may already combine camera and projection. When its w column looks
            // unusual it is split into the two halves; otherwise it counts as pure projection and
            // the view half becomes identity.
            if (hasUnusualW(m)) {
                splitViewProjection(m, viewMatrixStack[i], projMatrixStack[i]);
            } else {
                projMatrixStack[i] = m;
                viewMatrixStack[i] = Matrix::identity();
            }
        } else {
            // The combined matrix takes the product whichever half is chosen below. That choice
            // only decides whether m is credited to the view or to the projection; an identity
            // matrix goes to the projection half, where it changes nothing.
            viewProjMatrixStack[i] = m * viewProjMatrixStack[i];
            if (isOrthographicProjection(m) && !isIdentityMatrix(m)) {
                viewMatrixStack[i] = m * viewMatrixStack[i];
            } else {
                projMatrixStack[i] = m * projMatrixStack[i];
            }
        }
        projectionMatrixSegmentedAddressStack[i] = segAddress;
        projectionMatrixPhysicalAddressStack[i] = physicalAddress;
        projectionMatrixChanged = true;
        // The stored inverse belongs to the matrix before this change, so it may not be reused.
        projectionMatrixInversed = false;
    } else {
        // On a full stack the push is dropped but the matrix is still applied, to the existing top
        // entry, so no write goes past the arrays.
        if ((params & pushMask) != 0 && modelMatrixStackSize < kModelStackSize) {
            modelMatrixStack[modelMatrixStackSize] = modelMatrixStack[modelMatrixStackSize - 1];
            modelMatrixSegmentedAddressStack[modelMatrixStackSize] =
                modelMatrixSegmentedAddressStack[modelMatrixStackSize - 1];
            modelMatrixPhysicalAddressStack[modelMatrixStackSize] =
                modelMatrixPhysicalAddressStack[modelMatrixStackSize - 1];
            modelMatrixStackSize++;
        }
        const int top = modelMatrixStackSize - 1;
        if ((params & loadMask) != 0) {
            modelMatrixStack[top] = m;
        } else {
            modelMatrixStack[top] = m * modelMatrixStack[top];
        }
        modelMatrixSegmentedAddressStack[top] = segAddress;
        modelMatrixPhysicalAddressStack[top] = physicalAddress;
    }
    modelViewProjChanged = true;
}

// Stops at the base entry however large the count: with three entries and a count of 5, two are
// popped. The flag is raised only if something was popped.
void RSP::popMatrices(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && modelMatrixStackSize > 1; ++i) {
        modelMatrixStackSize--;
        modelViewProjChanged = true;
    }
}

// Installs a finished matrix in place of the product of the stacks. The changed flag is cleared so
// that the matrix is not taken for stale and recomputed; the next applyMatrix raises the flag
// again.
void RSP::forceModelViewProjection(std::uint32_t segAddress) {
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 64)) return;
    modelViewProjMatrix = decodeFixedMatrix(state->rdram, address);
    modelViewProjChanged = false;
    modelViewProjInserted = true;
}

// The offset wraps at 16 bits, so adding 128 lines up three 64-byte matrices: 0xFF80 starts the
// model matrix, 0xFFC0 the view-projection and 0 the combined one. Offsets from 0x40 up to 0xFF7F
// fall outside and are ignored.
void RSP::modifyMatrixElement(std::uint16_t offset, std::uint32_t value) {
    std::uint32_t c = (static_cast<std::uint32_t>(offset) + 128) & 0xFFFF;
    if (c >= 192) return;
    Matrix* target;
    if (c >= 128) {
        target = &modelViewProjMatrix;
        modelViewProjInserted = true;
        c -= 128;
    } else if (c >= 64) {
        target = &viewProjMatrixStack[projectionMatrixStackSize - 1];
        projectionMatrixChanged = true;
        projectionMatrixInversed = false;
        c -= 64;
    } else {
        target = &modelMatrixStack[modelMatrixStackSize - 1];
    }
    // Within a matrix the first 32 bytes are integer halves and the rest fractions, eight bytes to
    // a row. Offset 0x24 gives c = 36, so k = 4, row 0, column 2, and the fraction halves of
    // columns 2 and 3 are written.
    const std::uint32_t k = c < 32 ? c : c - 32;
    const int row = static_cast<int>(k >> 3);
    const int column = static_cast<int>((c >> 1) & 3);
    auto set = c < 32 ? setMatrixIntegerHalf : setMatrixFractionHalf;
    set(*target, row, column, static_cast<std::uint16_t>(value >> 16));
    // The low half belongs to the next column; in the last column there is none, and it is dropped
    // rather than carried into the next row.
    if (column < 3) set(*target, row, column + 1, static_cast<std::uint16_t>(value & 0xFFFF));
}

void RSP::setModelViewProjectionChanged(bool changed) { modelViewProjChanged = changed; }

// Rebuilds the product from the two stack tops, which also discards a matrix put in by
// forceModelViewProjection or modifyMatrixElement.
void RSP::updateModelViewProjection() {
    modelViewProjMatrix =
        modelMatrixStack[modelMatrixStackSize - 1] * viewProjMatrixStack[projectionMatrixStackSize - 1];
    modelViewProjChanged = false;
    modelViewProjInserted = false;
}

// Judges the projection half alone, since a camera mixed in would disturb the elements tested. A
// perspective matrix has 0 in its last element; the second test keeps a matrix with an empty y
// scale, such as an all-zero one, from counting as perspective.
std::uint32_t RSP::projectionKind() const {
    const Matrix& p = projMatrixStack[projectionMatrixStackSize - 1];
    return (p.m[3][3] == 0.0f && std::fabs(p.m[1][1]) > 1e-6f) ? kProjectionPerspective : kProjectionOrthographic;
}

// Holds at most 16 entries; a further push is ignored. The inverse is copied along with the rest,
// so projectionMatrixInversed stays true to the new top, and no change flag is needed because the
// current matrix is the same.
void RSP::pushProjectionMatrix() {
    if (projectionMatrixStackSize > 15) return;
    const int from = projectionMatrixStackSize - 1;
    const int to = projectionMatrixStackSize;
    viewMatrixStack[to] = viewMatrixStack[from];
    projMatrixStack[to] = projMatrixStack[from];
    viewProjMatrixStack[to] = viewProjMatrixStack[from];
    invViewProjMatrixStack[to] = invViewProjMatrixStack[from];
    projectionMatrixSegmentedAddressStack[to] = projectionMatrixSegmentedAddressStack[from];
    projectionMatrixPhysicalAddressStack[to] = projectionMatrixPhysicalAddressStack[from];
    projectionMatrixStackSize++;
}

void RSP::popProjectionMatrix() {
    if (projectionMatrixStackSize <= 1) return;
    projectionMatrixStackSize--;
    modelViewProjChanged = true;
    projectionMatrixChanged = true;
    // One flag serves the whole stack, so it cannot tell whether the uncovered entry's inverse is
    // still current.
    projectionMatrixInversed = false;
}

// target and targetInverse must be members of this object: the combined product is formed from
// firstAdjustment and secondAdjustment, and so has to come after target is overwritten.
void RSP::setAdjustmentMatrix(std::uint32_t segAddress, Matrix& target, Matrix& targetInverse) {
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 64)) return;
    target = decodeFloatMatrix(state->rdram, address);
    targetInverse = invertMatrix(target);
    combinedAdjustment = firstAdjustment * secondAdjustment;
    // Copies rows 0 to 2 only. With row vectors the fourth row holds the translation, which
    // directions must not receive.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) lightTransform[row][column] = combinedAdjustment.m[row][column];
    }
    invCombinedAdjustment = invertMatrix(combinedAdjustment);
    projectionMatrixChanged = true;
    modelViewProjChanged = true;
    // The lights and look-at vectors are the same as before, but the adjustment applied to them is
    // not, so they count as changed too.
    lightsChanged = true;
    lookAtChanged = true;
}

void RSP::setFirstAdjustmentMatrix(std::uint32_t segAddress) {
    setAdjustmentMatrix(segAddress, firstAdjustment, invFirstAdjustment);
}

void RSP::setSecondAdjustmentMatrix(std::uint32_t segAddress) {
    setAdjustmentMatrix(segAddress, secondAdjustment, invSecondAdjustment);
}

// --- Viewports ---

void RSP::setViewport(std::uint32_t segAddress) {
    setViewportAligned(segAddress, viewportOrigin, viewportOffsetX, viewportOffsetY);
}

// The record holds three 16-bit scales at byte 0 and three translations at byte 8. X and y are in
// quarter pixels and z in 1/1024 units, so an x scale of 640 becomes 160 pixels.
void RSP::setViewportAligned(std::uint32_t segAddress, std::uint16_t origin, std::int16_t offsetX,
                             std::int16_t offsetY) {
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 16)) return;
    const std::uint8_t* rdram = state->rdram;
    std::int32_t scale[3];
    std::int32_t translate[3];
    for (int i = 0; i < 3; ++i) {
        scale[i] = runtime::mem_s16(rdram, guest(address + 2 * i));
        translate[i] = runtime::mem_s16(rdram, guest(address + 8 + 2 * i));
    }
    std::int32_t x = translate[0];
    // Below 0x800 the origin is a fraction of the colour image's width in 1/1024 steps, and the
    // factor 4 converts to quarter pixels. At width 320, origin 512 adds 640, which is 160 pixels.
    // The width is read now, so the colour image has to be set before the viewport.
    if (origin < 0x800) x += (static_cast<std::int32_t>(state->rdp->colorImage.width) * origin * 4) / 1024;
    RSPViewportRecord& top = viewportStack[viewportStackSize - 1];
    top.scale[0] = scale[0] / 4.0f;
    top.scale[1] = scale[1] / 4.0f;
    top.scale[2] = scale[2] / 1024.0f;
    top.translate[0] = (x + offsetX) / 4.0f;
    top.translate[1] = (translate[1] + offsetY) / 4.0f;
    top.translate[2] = translate[2] / 1024.0f;
    viewportOrigins[viewportStackSize - 1] = origin;
    viewportChanged = true;
    clipRectValid_ = false;
}

// Only stores the alignment; the viewport already on the stack stays as it is until the next
// setViewport.
void RSP::setViewportAlign(std::uint16_t origin, std::int16_t offsetX, std::int16_t offsetY) {
    viewportOrigin = origin;
    viewportOffsetX = offsetX;
    viewportOffsetY = offsetY;
}

// The copy leaves the effective viewport unchanged, so unlike popViewport this raises no flag and
// keeps the clip rectangle valid.
void RSP::pushViewport() {
    if (viewportStackSize > 15) return;
    viewportStack[viewportStackSize] = viewportStack[viewportStackSize - 1];
    viewportOrigins[viewportStackSize] = viewportOrigins[viewportStackSize - 1];
    viewportStackSize++;
}

void RSP::popViewport() {
    if (viewportStackSize <= 1) return;
    viewportStackSize--;
    viewportChanged = true;
    clipRectValid_ = false;
}

void RSP::setClipRatio(std::uint8_t index, std::int16_t value) {
    if (index >= 4) return;
    clipRatios[index] = value;
    viewportChanged = true;
    clipRectValid_ = false;
}

void RSP::setClipRatios(std::int16_t ratio) {
    clipRatios[0] = ratio;
    clipRatios[1] = ratio;
    // Negation widens to int, hence the cast back to 16 bits. A ratio of 2 gives 2, 2, -2, -2.
    clipRatios[2] = static_cast<std::int16_t>(-ratio);
    clipRatios[3] = static_cast<std::int16_t>(-ratio);
    viewportChanged = true;
    clipRectValid_ = false;
}

// --- Lighting ---

void RSP::setLight(std::uint8_t index, std::uint32_t segAddress) {
    if (index >= kLightCount) return;
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 16)) return;
    // The bytes are copied as they lie in RDRAM, without the mem_ readers, so code that reads
    // lights has to decode that same layout.
    std::memcpy(lights[index], state->rdram + address, 16);
    lightsChanged = true;
}

// A light record carries its colour twice, in the first and second words, and both must agree. The
// remaining eight bytes, with the direction, are left alone.
void RSP::setLightColor(std::uint8_t index, std::uint32_t value) {
    if (index >= kLightCount) return;
    std::memcpy(lights[index], &value, 4);
    std::memcpy(lights[index] + 4, &value, 4);
    lightsChanged = true;
}

void RSP::setLightCount(std::uint32_t count) {
    lightCount = count & 0xFF;
    lightsChanged = true;
}

// The direction is three signed bytes at offset 8, scaled to unit length: (0, 0, 127) becomes (0,
// 0, 1). A zero vector stays zero instead of being divided by its length. Any value of which other
// than 1 selects the x vector.
void RSP::setLookAt(std::uint8_t which, std::uint32_t segAddress) {
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, 16)) return;
    float direction[3];
    for (int i = 0; i < 3; ++i) direction[i] = runtime::mem_s8(state->rdram, guest(address + 8 + i));
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    float* target = which == 1 ? lookAtY : lookAtX;
    for (int i = 0; i < 3; ++i) target[i] = length > 0.0f ? direction[i] / length : 0.0f;
    lookAtChanged = true;
}

// Takes the vectors as given; unlike setLookAt it does not normalise them.
void RSP::setLookAtVectors(const float x[3], const float y[3]) {
    std::copy(x, x + 3, lookAtX);
    std::copy(y, y + 3, lookAtY);
    lookAtChanged = true;
}

// --- Other state ---

void RSP::setFog(std::int16_t multiplier, std::int16_t offset) {
    fogMultiplier = multiplier;
    fogOffset = offset;
    fogChanged = true;
}

void RSP::setTexture(std::uint8_t tile, std::uint8_t level, std::uint8_t on, std::uint16_t scaleS,
                     std::uint16_t scaleT) {
    textureTile = tile;
    // The command names the highest level, so 0 means one level.
    textureLevels = static_cast<std::uint8_t>(level + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

// A new base affects only addresses resolved from now on: colorBaseAddress was resolved when it
// was set, while the vertex attribute addresses are kept in segmented form.
void RSP::setSegment(std::uint8_t index, std::uint32_t base) { segments[index & 0xF] = base; }

void RSP::markGeometryModeChanged() { state->markAttributeChanged(DrawAttributeChanges::GeometryMode); }

void RSP::setGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] |= bits;
    markGeometryModeChanged();
}

void RSP::clearGeometryMode(std::uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] &= ~bits;
    markGeometryModeChanged();
}

void RSP::modifyGeometryMode(std::uint32_t andMask, std::uint32_t orBits) {
    std::uint32_t& top = geometryModeStack[geometryModeStackSize - 1];
    // Bits are cleared before others are set, so a bit named by both ends up set. From 0x205, an
    // AND mask of 0xFFFFFFFB and OR bits of 2 give 0x203.
    top = (top & andMask) | orBits;
    markGeometryModeChanged();
}

void RSP::pushGeometryMode() {
    if (geometryModeStackSize > 15) return;
    geometryModeStack[geometryModeStackSize] = geometryModeStack[geometryModeStackSize - 1];
    geometryModeStackSize++;
}

void RSP::popGeometryMode() {
    if (geometryModeStackSize < 2) return;
    geometryModeStackSize--;
    markGeometryModeChanged();
}

// The parameters run high then low, but OtherMode is built low first. The stack entry and the RDP
// get the same pair, so later partial updates start from the right words.
void RSP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    otherModeStack[otherModeStackSize - 1] = OtherMode{low, high};
    state->rdp->setOtherMode(high, low);
}

namespace {

// The field is computed in 64 bits because a length of 32 would overflow a 32-bit shift. Data must
// already be in position: length 2, shift 20 and data 0x100000 clear bits 20 and 21 and turn
// 0x00080CFF into 0x00180CFF. A length of 0 clears nothing.
std::uint32_t replaceBits(std::uint32_t word, std::uint32_t length, std::uint32_t shift, std::uint32_t data) {
    const std::uint64_t field = ((1ull << std::min<std::uint32_t>(length, 32)) - 1)
                                << std::min<std::uint32_t>(shift, 63);
    return (word & ~static_cast<std::uint32_t>(field)) | data;
}

}  // namespace

void RSP::setOtherModeH(std::uint32_t length, std::uint32_t shift, std::uint32_t data) {
    OtherMode& top = otherModeStack[otherModeStackSize - 1];
    top.high = replaceBits(top.high, length, shift, data);
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::setOtherModeL(std::uint32_t length, std::uint32_t shift, std::uint32_t data) {
    OtherMode& top = otherModeStack[otherModeStackSize - 1];
    top.low = replaceBits(top.low, length, shift, data);
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::pushOtherMode() {
    if (otherModeStackSize > 15) return;
    otherModeStack[otherModeStackSize] = otherModeStack[otherModeStackSize - 1];
    otherModeStackSize++;
}

void RSP::popOtherMode() {
    if (otherModeStackSize <= 1) return;
    otherModeStackSize--;
    // The RDP was last given the mode just popped, so the uncovered one has to be sent again.
    const OtherMode& top = otherModeStack[otherModeStackSize - 1];
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t segAddress) {
    state->rdp->setColorImage(fmt, siz, width, fromSegmentedImage(segAddress));
}

void RSP::setDepthImage(std::uint32_t segAddress) { state->rdp->setDepthImage(fromSegmentedImage(segAddress)); }

void RSP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t segAddress) {
    state->rdp->setTextureImage(fmt, siz, width, fromSegmentedImage(segAddress));
}

void RSP::setObjectRenderMode(std::uint32_t mode) {
    objRenderMode = mode;
    state->markAttributeChanged(DrawAttributeChanges::ObjRenderMode);
}

// The flush must come before the assignment, so that triangles already gathered are drawn with the
// setting they were issued under. An unchanged value returns early and does not split the draw
// call.
void RSP::setNoNearClipping(bool noN) {
    if (noN == NoN) return;
    state->flushDrawCall();
    NoN = noN;
}

void RSP::setColorBase(std::uint32_t segAddress) { colorBaseAddress = fromSegmented(segAddress); }

// Works in two ways. Normally it replaces or pushes the current group, which later transforms use.
// In the edit form, id is a segmented matrix address instead: groups already recorded in this
// workload for transforms from that address are rewritten, and the stacks and push are ignored.
void RSP::setMatrixGroup(std::uint32_t id, bool push, bool projection, const MatrixGroup& settings, bool editForm) {
    if (editForm) {
        const std::uint32_t address = fromSegmented(id);
        DrawData& data = state->workload().drawData;
        for (const auto& [transformAddress, transform] : state->workload().physicalAddressTransforms) {
            // The search does not stop at a match, because several transforms may have been loaded
            // from one address.
            if (transformAddress != address) continue;
            std::uint32_t group;
            if (projection && transform < data.viewProjTransformGroupIndices.size()) {
                group = data.viewProjTransformGroupIndices[transform];
            } else if (transform < data.worldTransformGroupIndices.size()) {
                group = data.worldTransformGroupIndices[transform];
            } else {
                continue;
            }
            // Only groups recorded with edit set to 1 accept later changes.
            if (group >= data.matrixGroups.size() || data.matrixGroups[group].edit != 1) continue;
            // The group's own id is kept across the copy, since the id passed in is an address
            // here.
            const std::uint32_t groupId = data.matrixGroups[group].id;
            data.matrixGroups[group] = settings;
            data.matrixGroups[group].id = groupId;
        }
        return;
    }
    MatrixGroup* stack = projection ? projMatrixGroups : modelMatrixGroups;
    int& count = projection ? projMatrixGroupCount : modelMatrixGroupCount;
    // The new slot needs no copy of the old top because it is overwritten in full. On a full stack
    // a push replaces the top entry.
    if (push && count < kMatrixGroupStackSize) count++;
    stack[count - 1] = settings;
    stack[count - 1].id = id;
    (projection ? projMatrixGroupChanged : modelMatrixGroupChanged) = true;
}

void RSP::popMatrixGroups(std::uint8_t count, bool projection) {
    int& size = projection ? projMatrixGroupCount : modelMatrixGroupCount;
    // The base group stays, and popping at the base raises no flag.
    for (std::uint32_t i = 0; i < count && size >= 2; ++i) {
        size--;
        (projection ? projMatrixGroupChanged : modelMatrixGroupChanged) = true;
    }
}

void RSP::setVertexAttributeBuffer(bool enabled, std::uint8_t index, std::uint32_t bufferSegAddress,
                                   std::uint32_t baseSegAddress) {
    // There are two buffers, 0 and 1; other indices are ignored. Both addresses are stored still
    // segmented, and nothing is resolved or read here.
    if (index > 1) return;
    attributeBufferEnabled[index] = enabled;
    attributeBufferAddresses[index] = bufferSegAddress;
    attributeBaseAddresses[index] = baseSegAddress;
}

}  // namespace Lantern
