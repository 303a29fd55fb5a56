// The geometry pipeline of the interpreter. A vertex load copies vertices into the 256-slot
// vertex buffer and turns them into draw data at once: untransformed attributes for the GPU and
// a CPU transform into clip and screen space that triangles and branches use. Pending matrix,
// viewport, light, fog and look-at changes reach the draw data here. Triangles record three
// draw-data indices each and grow the framebuffer pair's areas. Slots keep their draw-data
// index until overwritten, so a slot loaded for an earlier workload is not drawn from.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "runtime/base/guest_memory.h"

namespace Lantern {

namespace {

constexpr std::uint32_t kStandardStride = 16;
constexpr std::uint32_t kColorIndexedStride = 12;
// A standard 16-byte vertex followed by 8 bytes that begin with the previous position.
constexpr std::uint32_t kExtendedStride = 24;

// The runtime's memory readers take guest addresses, while the resolved addresses here are offsets
// into RDRAM. Direct copies from the rdram pointer use the offset without this base.
std::uint32_t guest(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

// Fields of a slot of the vertex buffer, which holds vertices as RDRAM does (host word order).
std::int16_t slotS16(const std::uint8_t* slot, std::uint32_t offset) {
    // Within each 32-bit word the two halfwords are exchanged, so offset 0 is found at byte 2 and
    // offset 2 at byte 0. The copy goes through memcpy to avoid an aliased pointer access.
    std::int16_t value;
    std::memcpy(&value, slot + (offset ^ 2), 2);
    return value;
}
// Bytes are reversed within each word: the first colour byte, offset 12, sits at byte 15.
std::uint8_t slotU8(const std::uint8_t* slot, std::uint32_t offset) { return slot[offset ^ 3]; }
void setSlotS16(std::uint8_t* slot, std::uint32_t offset, std::int16_t value) {
    std::memcpy(slot + (offset ^ 2), &value, 2);
}

// Multiplies a row vector by the upper 3x3 part and leaves the fourth column out, so directions
// get no translation. The result is not normalised. The arrays in and out must not overlap,
// because out is written while in is still being read.
void transformDirection(const float transform[3][4], const float in[3], float out[3]) {
    for (int j = 0; j < 3; ++j) out[j] = in[0] * transform[0][j] + in[1] * transform[1][j] + in[2] * transform[2][j];
}

// For the finite corners below 1e8 that bound anything: a float that truncates below itself has a
// fraction (from 2^24 up every float is whole), so it rounds up by one.
std::int32_t ceilQuarter(float value) {
    // Returns whole pixels in quarter-pixel units: 10.25 truncates to 10, rounds up to 11 and
    // gives 44, while 10.0 gives 40. For -10.25 the truncated -10 is already the ceiling, giving
    // -40.
    const auto truncated = static_cast<std::int32_t>(value);
    return (truncated + (static_cast<float>(truncated) < value ? 1 : 0)) * 4;
}
// Keeps the quarter-pixel fraction and cuts toward zero: 10.3 becomes 41.
std::int32_t truncQuarter(float value) { return static_cast<std::int32_t>(value * 4.0f); }

// Appends `count` copies of `value`. A load is a few vertices: for so few, a loop of appends that
// the compiler inlines costs less than the library's general fill insertion.
template <typename T>
void appendCopies(std::vector<T>& list, std::uint32_t count, T value) {
    for (std::uint32_t i = 0; i < count; ++i) list.push_back(value);
}

// Screen coordinates can be infinite or NaN (w = 0); such a corner does not bound anything.
bool finiteCorner(const std::array<float, 4>& p) {
    // The 1e8 limit also keeps the later conversions defined, since 4e8 quarter pixels still fit
    // in 32 bits.
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::fabs(p[0]) < 1e8f && std::fabs(p[1]) < 1e8f;
}

}  // namespace

void RSP::setVertex(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first) {
    // A load must fit in the buffer as a whole; it is dropped, not shortened. Six vertices from
    // slot 250 are accepted, seven are not.
    if (first > 255 || first + count > 256) return;
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, count * kStandardStride)) return;
    // The slots share RDRAM's word order, so the records can be copied without swapping.
    std::memcpy(vertices[first], state->rdram + address, count * kStandardStride);
    processVertices(address, first, first + count, VertexFormat::Standard);
}

// Expands 12-byte records into the 16-byte slot layout, after which processVertices treats them
// like standard vertices. Position and texture coordinates are copied, and the colour is fetched
// from a table at colorBaseAddress.
void RSP::setVertexColorIndexed(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first) {
    if (first > 255 || first + count > 256) return;
    const std::uint32_t address = fromSegmentedMasked(segAddress, 0xFFFFFC);
    if (!readable(address, count * kColorIndexedStride)) return;
    const std::uint8_t* rdram = state->rdram;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t record = address + i * kColorIndexedStride;
        std::uint8_t* slot = vertices[first + i];
        setSlotS16(slot, 0, runtime::mem_s16(rdram, guest(record)));
        setSlotS16(slot, 2, runtime::mem_s16(rdram, guest(record + 2)));
        setSlotS16(slot, 4, runtime::mem_s16(rdram, guest(record + 4)));
        // This format has no value for the halfword, so it is zeroed instead of keeping what an
        // earlier load left in the slot.
        setSlotS16(slot, 6, 0);
        setSlotS16(slot, 8, runtime::mem_s16(rdram, guest(record + 8)));
        setSlotS16(slot, 10, runtime::mem_s16(rdram, guest(record + 10)));
        // The index byte is a byte offset into the colour table, not an entry number: 8 selects
        // the third 4-byte colour.
        const std::uint32_t colorAddress = colorBaseAddress + runtime::mem_u8(rdram, guest(record + 7));
        std::uint32_t color = 0;
        if (state->inRAM(colorAddress, 4)) {
            for (std::uint32_t b = 0; b < 4; ++b)
                color = (color << 8) | runtime::mem_u8(rdram, guest(colorAddress + b));
        } else {
            // A colour outside RAM is reported but does not stop the load; the vertex gets zero in
            // all four components.
            state->reportFault(ListFault::OutsideRAM, colorAddress);
        }
        // The colour was gathered with its first byte in the top bits, so it is taken apart from
        // the top down. The XOR puts each byte where slotU8 will look for it.
        for (std::uint32_t b = 0; b < 4; ++b) slot[(12 + b) ^ 3] = static_cast<std::uint8_t>(color >> (24 - 8 * b));
    }
    processVertices(address, first, first + count, VertexFormat::ColorIndexed);
}

// Loads vertices that carry their previous position and derives velocities from it. The velocities
// are appended here, ahead of processVertices, which is why that method adds no zero velocities
// for this format. The readability check has to come first, because a return after the appends
// would leave the velocity arrays longer than the others.
void RSP::setVertexExtended(std::uint32_t segAddress, std::uint32_t count, std::uint32_t first) {
    if (first > 255 || first + count > 256) return;
    const std::uint32_t address = fromSegmented(segAddress);
    if (!readable(address, count * kExtendedStride)) return;
    const std::uint8_t* rdram = state->rdram;
    DrawData& data = state->workload().drawData;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t record = address + i * kExtendedStride;
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            // Velocity is the movement since the previous position: 100 now and 90 before gives
            // 10.
            const float now = runtime::mem_s16(rdram, guest(record + 2 * axis));
            const float before = runtime::mem_s16(rdram, guest(record + 16 + 2 * axis));
            data.srcVel.push_back(now - before);
        }
        data.srcTcVel.push_back(0.0f);
        data.srcTcVel.push_back(0.0f);
        // The first 16 bytes have the standard layout, so the rest of the pipeline needs no
        // separate case.
        std::memcpy(vertices[first + i], rdram + record, kStandardStride);
    }
    processVertices(address, first, first + count, VertexFormat::Extended);
}

// Appends a world transform if the model or combined matrix has changed, and otherwise leaves
// curWorldIndex on the earlier one. Must run before the load's vertices are appended, since they
// are stamped with curWorldIndex.
void RSP::appendWorldTransform() {
    Workload& workload = state->workload();
    DrawData& data = workload.drawData;
    const int top = modelMatrixStackSize - 1;
    if (modelViewProjChanged) {
        updateModelViewProjection();
        // The size before the push is the index of the entry about to be added.
        curWorldIndex = static_cast<std::uint16_t>(data.worldTransforms.size());
        data.worldTransforms.push_back(modelMatrixStack[top] * combinedAdjustment);
    } else if (modelViewProjInserted) {
        modelViewProjInserted = false;
        const int p = projectionMatrixStackSize - 1;
        // The inverse is kept until the projection changes, so a run of inserted matrices under
        // one projection inverts it once.
        if (!projectionMatrixInversed) {
            invViewProjMatrixStack[p] = invertMatrix(viewProjMatrixStack[p]);
            projectionMatrixInversed = true;
        }
        curWorldIndex = static_cast<std::uint16_t>(data.worldTransforms.size());
        // The combined matrix is world * viewProjection, so multiplying by the inverse
        // view-projection on the right leaves the world matrix.
        data.worldTransforms.push_back((modelViewProjMatrix * invViewProjMatrixStack[p]) * combinedAdjustment);
    } else {
        return;
    }
    // Links the matrix's RDRAM address to the index its transform is about to get, so this must
    // come before the push to the group indices.
    workload.physicalAddressTransforms.emplace_back(modelMatrixPhysicalAddressStack[top],
                                                    static_cast<std::uint32_t>(data.worldTransformGroupIndices.size()));
    data.worldTransformGroupIndices.push_back(static_cast<std::uint32_t>(modelMatrixGroupIndex));
    data.worldTransformSegmentedAddresses.push_back(modelMatrixSegmentedAddressStack[top]);
    data.worldTransformPhysicalAddresses.push_back(modelMatrixPhysicalAddressStack[top]);
    // Records the first vertex that can use this transform: the current vertex count, as the load
    // has not appended its own vertices yet.
    data.worldTransformVertexIndices.push_back(static_cast<std::uint32_t>(data.srcWorldIndices.size()));
}

// Converts the raw light table into a fresh run of records at the end of the light vector. Earlier
// vertices keep pointing at their own run, so existing records must not be overwritten.
void RSP::appendLights() {
    DrawData& data = state->workload().drawData;
    const GBI* gbi = state->services().interpreter != nullptr ? state->services().interpreter->currentGBI : nullptr;
    const bool positional = gbi != nullptr && gbi->pointLighting && (geometryMode() & kGeometryPointLighting) != 0;
    // The ambient light follows the last light; the table holds eight records.
    const std::uint32_t records = std::min<std::uint32_t>(lightCount + 1, kLightCount);
    lightIndex = static_cast<std::int32_t>(data.rspLightVector.size());
    // With lightCount 3 this is four records; from 7 upward it stays at eight. Vertices store this
    // number with the start index and so cover exactly one run.
    lightCountAppended = static_cast<std::int32_t>(records);
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint8_t* raw = lights[i];
        RSPLight light{};
        for (int c = 0; c < 3; ++c) {
            light.col[c] = slotU8(raw, c) / 255.0f;
            light.colc[c] = slotU8(raw, 4 + c) / 255.0f;
        }
        const std::uint8_t kc = slotU8(raw, 3);
        // Even in positional mode a zero in byte 3 makes the light directional, so both kinds can
        // occur in one table.
        if (positional && kc != 0) {
            // A position is taken as three signed halfwords and stored without lightTransform,
            // unlike the directions below.
            for (int c = 0; c < 3; ++c) light.posDir[c] = slotS16(raw, 8 + 2 * c);
            light.kc = kc;
            light.kl = slotU8(raw, 7);
            light.kq = slotU8(raw, 14);
        } else {
            // Direction components are signed bytes, so 0x81 means -127. The cast through int8_t
            // is what restores the sign.
            const float direction[3] = {static_cast<float>(static_cast<std::int8_t>(slotU8(raw, 8))),
                                        static_cast<float>(static_cast<std::int8_t>(slotU8(raw, 9))),
                                        static_cast<float>(static_cast<std::int8_t>(slotU8(raw, 10)))};
            transformDirection(lightTransform, direction, light.posDir);
        }
        data.rspLightVector.push_back(light);
    }
    state->markAttributeChanged(DrawAttributeChanges::Lights);
    lightsChanged = false;
}

// Turns filled slots into draw data. Pending state is settled first, then the per-vertex arrays
// are extended together, and last come the CPU transform and texture coordinates. On return each
// per-vertex array must have grown by the same number of vertices, because one index addresses all
// of them.
void RSP::processVertices(std::uint32_t address, std::uint32_t first, std::uint32_t end, VertexFormat format) {
    Workload& workload = state->workload();
    DrawData& data = workload.drawData;
    // The group goes in before the world transform, which records modelMatrixGroupIndex beside its
    // matrix.
    if (modelMatrixGroupChanged) {
        modelMatrixGroupIndex = static_cast<std::int32_t>(data.matrixGroups.size());
        data.matrixGroups.push_back(modelMatrixGroups[modelMatrixGroupCount - 1]);
        modelMatrixGroupChanged = false;
    }
    appendWorldTransform();
    if (projectionIndex < 0 || projectionMatrixChanged || viewportChanged) {
        // Triangles gathered so far belong to the previous projection, so their draw call is
        // closed before a new projection is added.
        state->flushDrawCall();
        addProjection(projectionKind());
    }

    const std::uint32_t mode = geometryMode();
    std::uint16_t vertexLightIndex = 0;
    std::uint8_t vertexLightCount = 0;
    if ((mode & kGeometryLighting) != 0) {
        // With lighting off, a change stays pending and costs nothing until a lit load needs it.
        if (lightsChanged) appendLights();
        vertexLightIndex = static_cast<std::uint16_t>(lightIndex);
        vertexLightCount = static_cast<std::uint8_t>(lightCountAppended);
    }
    std::uint16_t vertexFogIndex = 0;
    if ((mode & kGeometryFog) != 0) {
        if (fogChanged) {
            fogIndex = static_cast<std::int32_t>(data.rspFogVector.size());
            data.rspFogVector.push_back(RSPFog{fogMultiplier, fogOffset});
            fogChanged = false;
        }
        // Stored one higher than the record's index, because zero means no fog: record 0 is
        // written as 1.
        vertexFogIndex = static_cast<std::uint16_t>(fogIndex + 1);
    }
    const bool textureGeneration =
        (mode & (kGeometryLighting | kGeometryTextureGen)) == (kGeometryLighting | kGeometryTextureGen);
    std::uint16_t vertexLookAt = 0;
    if (textureGeneration) {
        if (lookAtChanged) {
            lookAtIndex = static_cast<std::int32_t>(data.rspLookAtVector.size());
            RSPLookAt lookAt{};
            // The look-at vectors are transformed when they are appended. A new lightTransform
            // therefore reaches them only if lookAtChanged is set again.
            transformDirection(lightTransform, lookAtX, lookAt.x);
            transformDirection(lightTransform, lookAtY, lookAt.y);
            data.rspLookAtVector.push_back(lookAt);
            lookAtChanged = false;
        }
        // Bit 0 enables generation, bit 1 selects the linear form and the remaining bits hold the
        // record index. Record 3 with linear generation gives 1 + 2 + 12 = 15.
        vertexLookAt =
            static_cast<std::uint16_t>(1 | ((mode & kGeometryTextureGenLinear) != 0 ? 2 : 0) | (lookAtIndex << 2));
    }
    curFogIndex = vertexFogIndex;
    curLightIndex = vertexLightIndex;
    curLightCount = vertexLightCount;
    curLookAtIndex = vertexLookAt;

    // The length of srcWorldIndices serves as the vertex count throughout, so it is read before
    // this load extends the array.
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(data.srcWorldIndices.size());
    const std::uint32_t count = end - first;
    appendCopies(data.srcViewProjIndices, count, curViewProjIndex);
    appendCopies(data.srcWorldIndices, count, curWorldIndex);
    appendCopies(data.srcFogIndices, count, vertexFogIndex);
    appendCopies(data.srcLightIndices, count, vertexLightIndex);
    appendCopies(data.srcLightCounts, count, vertexLightCount);
    appendCopies(data.srcLookAtIndices, count, vertexLookAt);
    if (format != VertexFormat::Extended) {
        appendCopies(data.srcVel, 3 * count, 0.0f);
        appendCopies(data.srcTcVel, 2 * count, 0.0f);
    }
    for (std::uint32_t s = first; s < end; ++s) {
        const std::uint8_t* slot = vertices[s];
        data.srcPos.push_back(slotS16(slot, 0));
        data.srcPos.push_back(slotS16(slot, 2));
        data.srcPos.push_back(slotS16(slot, 4));
        for (std::uint32_t b = 0; b < 4; ++b) data.srcCol.push_back(slotU8(slot, 12 + b));
        indices[s] = firstIndex + (s - first);
        // No triangle refers to the newly appended vertex yet, so it may be modified in place.
        used.reset(s);
    }

    const std::uint32_t stride = format == VertexFormat::Standard       ? kStandardStride
                                 : format == VertexFormat::ColorIndexed ? kColorIndexedStride
                                                                        : kExtendedStride;
    // Must follow the appends above, because it overwrites entries that already exist, and precede
    // the transform below, which has to see the replaced positions.
    applyAttributeBuffer(address, first, end, firstIndex, 0, stride);
    applyAttributeBuffer(address, first, end, firstIndex, 1, stride);

    const RSPViewportRecord& view = viewport();
    const Matrix modelViewProj = modelViewProjMatrix;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float* position = &data.srcPos[3 * (firstIndex + i)];
        const Vector4 clip = transformPoint(Vector4{position[0], position[1], position[2], 1.0f}, modelViewProj);
        data.transformedPositions.push_back({clip.x, clip.y, clip.z, clip.w});
        // Dividing y by -w turns the axis over, as screen y grows downward: with scale and
        // translate 120, y / w of 1 lands at 0. A w of zero gives infinity or NaN here, which
        // growBounds later filters out.
        data.screenPositions.push_back({clip.x / clip.w * view.scale[0] + view.translate[0],
                                        clip.y / -clip.w * view.scale[1] + view.translate[1],
                                        clip.z / clip.w * view.scale[2] + view.translate[2], 0.0f});
    }
    for (std::uint32_t s = first; s < end; ++s) {
        if (textureGeneration) {
            // With texture generation the raw scales are stored in place of coordinates; the
            // slot's own coordinates are not used.
            data.srcTc.push_back(static_cast<float>(textureScaleS));
            data.srcTc.push_back(static_cast<float>(textureScaleT));
            continue;
        }
        const std::int32_t sCoord = slotS16(vertices[s], 8);
        const std::int32_t tCoord = slotS16(vertices[s], 10);
        // The divisor is 65536 * 32, for the 16-bit scale fraction and the 5 fraction bits of the
        // coordinate. A coordinate of 64 with scale 32768 gives 1.0. The largest magnitude, 32768
        // * 65535, still fits in a signed 32-bit integer.
        data.srcTc.push_back(static_cast<float>(static_cast<double>(sCoord * textureScaleS) / 2097152.0));
        data.srcTc.push_back(static_cast<float>(static_cast<double>(tCoord * textureScaleT) / 2097152.0));
    }
}

// Overwrites the integer attributes of the vertices just appended with floats from a parallel
// buffer. If the buffer is disabled or cannot be read, the values already in place stay.
void RSP::applyAttributeBuffer(std::uint32_t address, std::uint32_t first, std::uint32_t end, std::uint32_t firstIndex,
                               std::uint32_t buffer, std::uint32_t stride) {
    if (!attributeBufferEnabled[buffer]) return;
    const std::uint32_t bufferAddress = fromSegmented(attributeBufferAddresses[buffer]);
    const std::uint32_t baseAddress = fromSegmented(attributeBaseAddresses[buffer]);
    // A base after the loaded vertices would give a negative offset: the buffer is not used.
    if (baseAddress > address) return;
    // The vertex's position in its source array selects the matching entry of the buffer. A load
    // 0x40 bytes past the base with stride 16 starts at entry 4, which is 48 bytes into the
    // buffer.
    const std::uint32_t k = (address - baseAddress) / stride;
    const std::uint32_t count = end - first;
    // The sum is formed in 64 bits so that an offset past the 32-bit range is rejected below
    // instead of wrapping round to a low address.
    const std::uint64_t start = static_cast<std::uint64_t>(bufferAddress) + 12ull * k;
    if (start > 0xFFFFFFFFull || !readable(static_cast<std::uint32_t>(start), 12 * count)) return;
    DrawData& data = state->workload().drawData;
    std::vector<float>& target = buffer == 0 ? data.srcPos : data.srcVel;
    for (std::uint32_t j = 0; j < count; ++j) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            target[3 * (firstIndex + j) + c] =
                runtime::mem_f32(state->rdram, guest(static_cast<std::uint32_t>(start) + 12 * j + 4 * c));
        }
    }
}

// Appends new view and projection transforms if the matrix or viewport has changed, then registers
// the current one with the current framebuffer pair. The second step runs even without a change,
// since a new pair must be told about a projection that already exists.
void RSP::addProjection(std::uint32_t kind) {
    Workload& workload = state->workload();
    DrawData& data = workload.drawData;
    // The group index has to be current before it is recorded with the transforms below.
    if (projMatrixGroupChanged) {
        projMatrixGroupIndex = static_cast<std::int32_t>(data.matrixGroups.size());
        data.matrixGroups.push_back(projMatrixGroups[projMatrixGroupCount - 1]);
        projMatrixGroupChanged = false;
    }
    if (projectionMatrixChanged || viewportChanged) {
        const int p = projectionMatrixStackSize - 1;
        curViewProjIndex = static_cast<std::uint16_t>(data.viewProjTransforms.size());
        workload.physicalAddressTransforms.emplace_back(
            projectionMatrixPhysicalAddressStack[p],
            static_cast<std::uint32_t>(data.viewProjTransformGroupIndices.size()));
        data.viewTransforms.push_back(invFirstAdjustment * viewMatrixStack[p]);
        data.projTransforms.push_back(invSecondAdjustment * projMatrixStack[p]);
        // World transforms carry combinedAdjustment on their right. Where invCombinedAdjustment is
        // its inverse, the two cancel in world * viewProjection, so the final vertex position is
        // unaffected.
        data.viewProjTransforms.push_back(invCombinedAdjustment * viewProjMatrixStack[p]);
        data.viewProjTransformGroupIndices.push_back(static_cast<std::uint32_t>(projMatrixGroupIndex));
        const RSPViewportRecord& view = viewport();
        data.rspViewportVector.push_back(RSPViewport{{view.scale[0], view.scale[1], view.scale[2]},
                                                     {view.translate[0], view.translate[1], view.translate[2]}});
        data.viewportOrigins.push_back(viewportOrigins[viewportStackSize - 1]);
        // Four ratios are added per transform, so those of transform n start at 4 * n.
        data.viewportClipRatios.insert(data.viewportClipRatios.end(), std::begin(clipRatios), std::end(clipRatios));
        projectionMatrixChanged = false;
        viewportChanged = false;
    }
    FramebufferPair& pair = workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    projectionIndex = static_cast<std::int32_t>(pair.addProjection(curViewProjIndex, kind));
}

// Records one triangle in the current draw call. The checks that drop a triangle come before
// anything is changed, so a rejected one leaves no trace in the draw data.
void RSP::drawIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool drawDataIndices) {
    const std::uint32_t mode = geometryMode();
    if (cullBothBits != 0 && (mode & cullBothBits) == cullBothBits) return;
    if (!drawDataIndices && (a >= kVertexSlots || b >= kVertexSlots || c >= kVertexSlots)) return;
    Workload& workload = state->workload();
    DrawData& data = workload.drawData;
    std::uint32_t corners[3] = {drawDataIndices ? a : indices[a], drawDataIndices ? b : indices[b],
                                drawDataIndices ? c : indices[c]};
    const std::size_t vertexCount = data.srcWorldIndices.size();
    // A slot may still hold an index beyond the vertices of the current workload; such a triangle
    // is dropped.
    if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount) return;

    // The pair is looked up after this call, so the lines below work on whichever pair it leaves
    // current.
    state->rdp->checkFramebufferPair();
    const std::uint32_t kind = projectionKind();
    FramebufferPair* pair = &workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    // The projection may have been recorded for another pair or under another kind. The open draw
    // call is flushed before the switch so that its triangles stay with the old one.
    if (!pair->lastProjectionMatches(curViewProjIndex, kind)) {
        state->flushDrawCall();
        addProjection(kind);
    }
    DrawCall& drawCall = state->drawCall;
    if (drawCall.textureOn != textureOn || drawCall.textureTile != textureTile ||
        drawCall.textureLevels != textureLevels) {
        drawCall.textureOn = textureOn;
        drawCall.textureTile = textureTile;
        drawCall.textureLevels = textureLevels;
        state->markAttributeChanged(DrawAttributeChanges::Texture);
    }
    // Attribute changes are acted on here, when a triangle needs them. The flush has to precede
    // the updates of face indices, matrix range and triangle count, which belong to the new call.
    if (state->flushIfAttributesChanged()) state->setupDraw();

    // Front culling is turned into back culling by reversing the winding: corners (4, 5, 6) are
    // recorded as (6, 5, 4). The visibility test below then needs just one sign.
    if (cullBothBits != 0 && (mode & cullBothBits) == cullFrontBits) std::swap(corners[0], corners[2]);
    if (!drawDataIndices) {
        used.set(a);
        used.set(b);
        used.set(c);
    }
    const float* const coordinates[3] = {&data.srcTc[2 * corners[0]], &data.srcTc[2 * corners[1]],
                                         &data.srcTc[2 * corners[2]]};
    state->rdp->extendTextureBounds(coordinates);
    for (std::uint32_t corner : corners) {
        data.srcFaceIndices.push_back(corner);
        const std::uint16_t world = data.srcWorldIndices[corner];
        // The draw call keeps the range of world transforms its corners use, including corners
        // loaded under different matrices.
        drawCall.minWorldMatrix = std::min(drawCall.minWorldMatrix, world);
        drawCall.maxWorldMatrix = std::max(drawCall.maxWorldMatrix, world);
    }

    bool visible = true;
    if ((mode & cullBothBits) != 0) {
        const auto& p0 = data.screenPositions[corners[0]];
        const auto& p1 = data.screenPositions[corners[1]];
        const auto& p2 = data.screenPositions[corners[2]];
        // The sign of the cross product gives the winding on screen. Corners (0,0), (0,10), (10,0)
        // give 100 and are visible; exchanging the last two gives -100. Zero area counts as
        // visible, while NaN fails the comparison.
        visible = ((p1[1] - p0[1]) * (p2[0] - p0[0]) - (p2[1] - p0[1]) * (p1[0] - p0[0])) >= 0.0f;
    }
    // A triangle facing away is still recorded and counted; it just does not enlarge the drawn
    // areas.
    if (visible) growBounds(corners, visible);
    drawCall.triangleCount++;
}

void RSP::growBounds(const std::uint32_t corners[3], bool) {
    const SubpixelRect scissor = state->rdp->scissorRect();
    if (scissor.isNull()) return;
    Workload& workload = state->workload();
    const DrawData& data = workload.drawData;
    FramebufferPair& pair = workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    // The scissor is merged before the corners are examined, so this area grows even if the
    // triangle turns out to have no usable bounds.
    pair.scissorArea.merge(scissor);
    // Starts inside out, so that the first corner sets all four edges.
    SubpixelRect triangle(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int i = 0; i < 3; ++i) {
        const auto& p = data.screenPositions[corners[i]];
        // One unusable corner gives up the bounds of the whole triangle, leaving the colour and
        // depth areas as they were.
        if (!finiteCorner(p)) return;
        triangle.ulx = std::min(triangle.ulx, truncQuarter(p[0]));
        triangle.uly = std::min(triangle.uly, truncQuarter(p[1]));
        triangle.lrx = std::max(triangle.lrx, ceilQuarter(p[0]));
        triangle.lry = std::max(triangle.lry, ceilQuarter(p[1]));
    }
    // All three rectangles are in quarter pixels, so they can be intersected directly.
    const SubpixelRect drawn = clipRect().intersection(scissor.intersection(triangle));
    if (drawn.isNull()) return;
    pair.drawColorArea.merge(drawn);
    if ((otherModeLow() & 0x20) != 0) pair.drawDepthArea.merge(drawn);
}

const SubpixelRect& RSP::clipRect() {
    if (clipRectValid_) return clipRect_;
    const RSPViewportRecord& view = viewport();
    auto edge = [](float translate, float ratio, float scale) {
        // With translate and scale both 160, ratio 1 gives 0 and ratio -1 gives 320 pixels, or
        // 1280 quarter pixels.
        return static_cast<std::int32_t>(std::lroundf((translate - ratio * scale) * 4.0f));
    };
    const std::int32_t x0 = edge(view.translate[0], clipRatios[0], view.scale[0]);
    const std::int32_t x1 = edge(view.translate[0], clipRatios[2], view.scale[0]);
    const std::int32_t y0 = edge(view.translate[1], clipRatios[1], view.scale[1]);
    const std::int32_t y1 = edge(view.translate[1], clipRatios[3], view.scale[1]);
    // A negative scale or swapped ratios can put the edges in reverse order, so they are sorted
    // here.
    clipRect_ = SubpixelRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    clipRectValid_ = true;
    return clipRect_;
}

// Changes one attribute of a loaded vertex. A vertex that a triangle already uses is first copied
// to the end of the draw data, and the slot is pointed at the copy.
void RSP::modifyVertex(std::uint16_t slot, std::uint16_t field, std::uint32_t value) {
    if (slot >= kVertexSlots) return;
    DrawData& data = state->workload().drawData;
    std::uint32_t index = indices[slot];
    if (index >= data.srcWorldIndices.size()) return;
    if (used.test(slot)) {
        // Triangles already recorded keep the vertex as it was.
        auto duplicate = [](auto& list, std::size_t elementSize, std::uint32_t at) {
            // Elements are read by index on each pass, so the copy still works when push_back
            // moves the storage.
            for (std::size_t i = 0; i < elementSize; ++i) list.push_back(list[at * elementSize + i]);
        };
        // Each per-vertex array needs a line here. One left out would fall a vertex behind, and
        // later indices would pick the wrong entries from it.
        duplicate(data.srcPos, 3, index);
        duplicate(data.srcVel, 3, index);
        duplicate(data.srcTc, 2, index);
        duplicate(data.srcTcVel, 2, index);
        duplicate(data.srcCol, 4, index);
        duplicate(data.srcViewProjIndices, 1, index);
        duplicate(data.srcWorldIndices, 1, index);
        duplicate(data.srcFogIndices, 1, index);
        duplicate(data.srcLightIndices, 1, index);
        duplicate(data.srcLightCounts, 1, index);
        duplicate(data.srcLookAtIndices, 1, index);
        duplicate(data.transformedPositions, 1, index);
        duplicate(data.screenPositions, 1, index);
        index = static_cast<std::uint32_t>(data.srcWorldIndices.size() - 1);
        indices[slot] = index;
        // Further changes edit the copy in place until a triangle uses it, so several
        // modifications in a row make one copy.
        used.reset(slot);
    }
    switch (field) {
        case 0x10:
            for (std::uint32_t b = 0; b < 4; ++b)
                data.srcCol[4 * index + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
            // Zero fog and light entries make the vertex look as if loaded with both modes off, so
            // the given colour is not replaced by a lit one.
            data.srcFogIndices[index] = 0;
            data.srcLightIndices[index] = 0;
            data.srcLightCounts[index] = 0;
            break;
        case 0x14:
            // The upper half is s and the lower half t, both signed with 5 fraction bits:
            // 0x00400020 gives 2.0 and 1.0. The texture scale is not applied, and clearing the
            // look-at entry below turns generation off for this vertex.
            data.srcTc[2 * index] = static_cast<float>(static_cast<std::int32_t>(value) >> 16) / 32.0f;
            data.srcTc[2 * index + 1] = static_cast<float>(static_cast<std::int16_t>(value & 0xFFFF)) / 32.0f;
            data.srcLookAtIndices[index] = 0;
            break;
        case 0x18:
            // Changes are stored as pairs of key and value. The key's low bit tells x and y from
            // depth: for vertex 5, key 10 is the screen position and key 11 the depth.
            data.srcModifyPos.push_back(2 * index);
            data.srcModifyPos.push_back(value);
            // The halves are signed quarter pixels, so 0x01400080 gives x 80 and y 32. Updating
            // the CPU copy lets culling and bounds follow the moved vertex.
            data.screenPositions[index][0] = static_cast<float>(static_cast<std::int32_t>(value) >> 16) / 4.0f;
            data.screenPositions[index][1] = static_cast<float>(static_cast<std::int16_t>(value & 0xFFFF)) / 4.0f;
            break;
        case 0x1C:
            data.srcModifyPos.push_back(2 * index + 1);
            data.srcModifyPos.push_back(value);
            // Depth is a 16.16 fixed-point number, so 0x00010000 becomes 1.0. branchZ reads this
            // value too.
            data.screenPositions[index][2] = static_cast<float>(static_cast<std::int32_t>(value)) / 65536.0f;
            break;
        default:
            break;
    }
}

namespace {

bool forcedBranch(const RenderState& state) { return state.rsp->forceBranch || state.enhancementConfig().forceBranch; }

}  // namespace

// Jumps to the target list if the vertex is nearer than the given depth. A forced branch skips the
// test together with the slot checks; without it, a slot that has no valid vertex leaves the
// cursor alone.
void RSP::branchZ(std::uint32_t segTarget, std::uint16_t slot, std::uint32_t depth, DisplayList** cursor) {
    bool branch = forcedBranch(*state);
    if (!branch) {
        const DrawData& data = state->workload().drawData;
        if (slot >= kVertexSlots || indices[slot] >= data.screenPositions.size()) return;
        const float screenDepth = data.screenPositions[indices[slot]][2];
        // The threshold is 16.16 fixed point and the screen depth is scaled by 1024. A depth of
        // 0.5 becomes 512, so 0x02010000 (513.0) branches and 0x02000000 (exactly 512.0) does not.
        branch = static_cast<float>(depth) / 65536.0f > screenDepth * 1024.0f;
    }
    if (branch) state->jumpTo(cursor, fromSegmented(segTarget));
}

void RSP::branchW(std::uint32_t segTarget, std::uint16_t slot, std::uint32_t w, DisplayList** cursor) {
    bool branch = forcedBranch(*state);
    if (!branch) {
        const DrawData& data = state->workload().drawData;
        if (slot >= kVertexSlots || indices[slot] >= data.transformedPositions.size()) return;
        // Compares with the clip-space w as a plain number, with no fixed-point scaling: 100
        // branches for a w of 99.5 but not for 100.
        branch = static_cast<float>(w) > data.transformedPositions[indices[slot]][3];
    }
    if (branch) state->jumpTo(cursor, fromSegmented(segTarget));
}

// Starts a depth test by drawing a triangle whose three corners are the same vertex. Marking the
// change both before and after it keeps neighbouring triangles from sharing its mode.
void RSP::vertexTestZ(std::uint8_t slot) {
    vertexTestZMode = 1;
    // The draw-data index is kept instead of the slot, so endVertexTestZ finds the same vertex
    // even if the slot is reloaded or modified in between.
    vertexTestZIndex = indices[slot];
    state->markAttributeChanged(DrawAttributeChanges::Extended);
    drawIndexedTriangle(slot, slot, slot, false);
    vertexTestZMode = 0;
    state->markAttributeChanged(DrawAttributeChanges::Extended);
}

// Ends the test begun by vertexTestZ, which must have run first to set vertexTestZIndex. The saved
// index is passed as a draw-data index and does not go through the slots.
void RSP::endVertexTestZ() {
    vertexTestZMode = 2;
    state->markAttributeChanged(DrawAttributeChanges::Extended);
    drawIndexedTriangle(vertexTestZIndex, vertexTestZIndex, vertexTestZIndex, true);
    vertexTestZMode = 0;
    state->markAttributeChanged(DrawAttributeChanges::Extended);
}

}  // namespace Lantern
