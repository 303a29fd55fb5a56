// The F3DEX2 microcode family (also F3DLX2), and its two relatives that change one command:
// F3DZEX2 (a branch on vertex w) and L3DEX2 (lines, which stay ignored). F3DEX2 renumbers every
// command, packs geometry-mode changes into one AND/OR command, inverts the matrix push bit and
// addresses move-word and move-memory targets by byte offset.
#include <algorithm>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/gbi_common.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"

namespace Lantern {

namespace {

using namespace gbi_common;

// Decodes the F3DEX2 command set and installs it, with its own numbering, hooks and geometry-mode
// map, without going through the F3D setup. Handlers unpack fields and pass them to the RSP; flow,
// image and microcode-load commands use the shared handlers directly. The two relatives start from
// the finished F3DEX2 table. Vertex indices are stored doubled, so reading seven bits from bit 1
// upwards yields the slot without a division.
RSP& rspOf(RenderState* state) { return *state->rsp; }
std::uint8_t index7(std::uint32_t word, int shift) { return static_cast<std::uint8_t>(bitField(word, shift, 7)); }

void vertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    // The command stores the count and the end index, not the first one: count 4 with end 7 loads
    // slots 3 to 6.
    const std::uint32_t count = bitField(w0, 12, 8);
    // A first index below zero wraps to a large value, which the vertex load rejects.
    rspOf(state).setVertex((*cursor)->w1, count, bitField(w0, 1, 7) - count);
}

void modifyVertex(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rspOf(state).modifyVertex(static_cast<std::uint16_t>(bitField(c.w0, 1, 15)),
                              static_cast<std::uint16_t>(bitField(c.w0, 16, 8)), c.w1);
}

void branchZ(RenderState* state, DisplayList** cursor) {
    // The branch target is the word left by an earlier rdpHalf1, and w1 is the depth to compare
    // with. The cursor is passed on so that the RSP can redirect it when the branch is taken.
    rspOf(state).branchZ(state->rdpHalf1, static_cast<std::uint16_t>(bitField((*cursor)->w0, 1, 11)), (*cursor)->w1,
                         cursor);
}

void branchW(RenderState* state, DisplayList** cursor) {
    // Reads a 7-bit vertex index where branchZ reads 11 bits; the target again comes from
    // rdpHalf1.
    rspOf(state).branchW(state->rdpHalf1, static_cast<std::uint16_t>(bitField((*cursor)->w0, 1, 7)), (*cursor)->w1,
                         cursor);
}

void triangle(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    rspOf(state).drawTriangle(index7(w0, 17), index7(w0, 9), index7(w0, 1));
}

void twoTriangles(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rspOf(state).drawTriangle(index7(c.w0, 17), index7(c.w0, 9), index7(c.w0, 1));
    rspOf(state).drawTriangle(index7(c.w1, 17), index7(c.w1, 9), index7(c.w1, 1));
}

void special1(RenderState* state, DisplayList** cursor) {
    // The interpreter can be absent, in which case there is no current microcode to ask and the
    // command does nothing.
    const GBI* gbi = state->services().interpreter != nullptr ? state->services().interpreter->currentGBI : nullptr;
    // The command acts only for microcode with the H flag and a low byte of 1; elsewhere it is
    // ignored.
    if (gbi != nullptr && gbi->flags.H != 0 && bitField((*cursor)->w0, 0, 8) == 1) {
        rspOf(state).updateModelViewProjection();
    }
}

void texture(RenderState* state, DisplayList** cursor) { gbi_common::texture(state, cursor, 1); }

// w1 is a byte count and a matrix takes 64 bytes, so 128 pops two and anything below 64 pops none.
void popMatrix(RenderState* state, DisplayList** cursor) { rspOf(state).popMatrices((*cursor)->w1 >> 6); }

void geometryMode(RenderState* state, DisplayList** cursor) {
    // The low 24 bits of w0 are the bits to keep and w1 the bits to set, so one command can both
    // clear and set.
    rspOf(state).modifyGeometryMode(bitField((*cursor)->w0, 0, 24), (*cursor)->w1);
}

void matrix(RenderState* state, DisplayList** cursor) {
    RSP& rsp = rspOf(state);
    // The XOR undoes the inverted push bit, so loadMatrix receives flags in the same sense as the
    // push entry of the geometry map.
    rsp.loadMatrix((*cursor)->w1, bitField((*cursor)->w0, 0, 8) ^ rsp.pushMask);
}

void moveWord(RenderState* state, DisplayList** cursor) { moveWordF3DEX2(state, cursor, true); }

void moveMemory(RenderState* state, DisplayList** cursor) {
    RSP& rsp = rspOf(state);
    const DisplayList& c = **cursor;
    switch (bitField(c.w0, 0, 8)) {
        case 8:
            rsp.setViewport(c.w1);
            break;
        case 10: {
            // The offset counts 8-byte units and a slot takes 24 bytes, hence the division by 3.
            // Slots 0 and 1 are the look-at vectors and lights follow: an offset of 6 is slot 2,
            // which is light 0.
            const std::uint32_t n = (bitField(c.w0, 8, 8) & 0x1F) / 3;
            if (n < 2) {
                rsp.setLookAt(static_cast<std::uint8_t>(n), c.w1);
            } else {
                rsp.setLight(static_cast<std::uint8_t>(n - 2), c.w1);
            }
            break;
        }
        case 14:
            rsp.forceModelViewProjection(c.w1);
            break;
        default:
            break;
    }
}

// Other mode with F3DEX2's packing: length - 1 and the shift counted from the top.
void otherModeFields(const DisplayList& c, std::uint32_t& length, std::uint32_t& shift) {
    length = bitField(c.w0, 0, 8) + 1;
    const std::int32_t fromTop =
        32 - static_cast<std::int32_t>(length) - static_cast<std::int32_t>(bitField(c.w0, 8, 8));
    // With a low byte of 1 and a second byte of 10, the length is 2 and the shift 32 - 2 - 10 =
    // 20. Fields that add up to more than 32 would go negative and turn into a huge unsigned
    // shift, so they are held at 0.
    shift = static_cast<std::uint32_t>(std::max(0, fromTop));
}

void otherModeLowF3DEX2(RenderState* state, DisplayList** cursor) {
    std::uint32_t length, shift;
    otherModeFields(**cursor, length, shift);
    rspOf(state).setOtherModeL(length, shift, (*cursor)->w1);
}

void otherModeHighF3DEX2(RenderState* state, DisplayList** cursor) {
    std::uint32_t length, shift;
    otherModeFields(**cursor, length, shift);
    rspOf(state).setOtherModeH(length, shift, (*cursor)->w1);
}

void setOtherMode(RenderState* state, DisplayList** cursor) {
    // Replaces both halves at once: 24 bits from w0 for the high half and w1 for the low half.
    rspOf(state).setOtherMode(bitField((*cursor)->w0, 0, 24), (*cursor)->w1);
}

void clipRatiosHook(RenderState* state) { state->rsp->setClipRatios(2); }

// Projection and push have swapped bits compared with F3D: 0x4 and 0x1 here, 0x1 and 0x4 there.
// Texture enable is 0, so a test against it never finds a set bit in the geometry mode.
constexpr std::pair<std::uint32_t, std::uint32_t> kF3DEX2GeometryMap[] = {
    {kMatrixModelView, 0}, {kMatrixProjection, 0x4}, {kMatrixMultiply, 0}, {kMatrixLoad, 0x2},
    {kMatrixNoPush, 0},    {kMatrixPush, 0x1},       {kTextureEnable, 0},  {kShadingSmooth, 0x200000},
    {kCullFront, 0x200},   {kCullBack, 0x400},       {kCullBoth, 0x600},
};

}  // namespace

void installF3DEX2GeometryModeMap(GBI& gbi) {
    gbi.geometryModeMap.clear();
    for (const auto& [attribute, bit] : kF3DEX2GeometryMap) gbi.geometryModeMap[attribute] = bit;
}

void setupF3DEX2(GBI& gbi) {
    gbi.taskStartHook = clipRatiosHook;
    // The same hook serves task start and load commands, so the clip ratios return to 2 in both
    // cases.
    gbi.loadCommandHook = clipRatiosHook;
    installF3DEX2GeometryModeMap(gbi);
    GBIFunction* t = gbi.table.data();
    t[0x01] = vertices;
    t[0x02] = modifyVertex;
    t[0x03] = doNothing;
    t[0x04] = branchZ;
    t[0x05] = triangle;
    t[0x06] = twoTriangles;
    // 0x06 and 0x07 carry two triangles in the same layout, so one handler serves both.
    t[0x07] = twoTriangles;
    t[0x08] = doNothing;
    t[0xD5] = special1;
    t[0xD6] = doNothing;
    t[0xD7] = texture;
    t[0xD8] = popMatrix;
    t[0xD9] = geometryMode;
    t[0xDA] = matrix;
    t[0xDB] = moveWord;
    t[0xDC] = moveMemory;
    t[0xDD] = loadUCode;
    t[0xDE] = displayList;
    t[0xDF] = endDisplayList;
    t[0xE0] = extendedControl;
    t[0xE1] = rdpHalf1;
    t[0xE2] = otherModeLowF3DEX2;
    t[0xE3] = otherModeHighF3DEX2;
    t[0xEF] = setOtherMode;
    t[0xF1] = rdpHalf2;
    t[0xFD] = setTextureImage;
    t[0xFE] = setDepthImage;
    t[0xFF] = setColorImage;
}

void setupF3DZEX2(GBI& gbi) {
    setupF3DEX2(gbi);
    // Must follow setupF3DEX2, which puts branchZ in this slot.
    gbi.table[0x04] = branchW;
}

// Adds nothing of its own: slot 0x08 keeps doNothing, so line commands draw nothing.
void setupL3DEX2(GBI& gbi) { setupF3DEX2(gbi); }

}  // namespace Lantern
