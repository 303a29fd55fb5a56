// The F3DEX microcode family (also F3DLX and F3DLP): the F3D command set with a 32-slot vertex
// buffer addressed by indices times two, two-triangle commands, vertex modification, branches
// on vertex depth and microcode loads from the display list.
#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/gbi_common.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"

namespace Lantern {

namespace {

using namespace gbi_common;

RSP& rspOf(RenderState* state) { return *state->rsp; }

std::uint8_t index7(std::uint32_t word, int shift) { return static_cast<std::uint8_t>(bitField(word, shift, 7)); }

void vertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    rspOf(state).setVertex((*cursor)->w1, bitField(w0, 10, 6), bitField(w0, 17, 7));
}

void branchZ(RenderState* state, DisplayList** cursor) {
    rspOf(state).branchZ(state->rdpHalf1, static_cast<std::uint16_t>(bitField((*cursor)->w0, 1, 11)), (*cursor)->w1,
                         cursor);
}

void twoTriangles(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rspOf(state).drawTriangle(index7(c.w0, 17), index7(c.w0, 9), index7(c.w0, 1));
    rspOf(state).drawTriangle(index7(c.w1, 17), index7(c.w1, 9), index7(c.w1, 1));
}

void modifyVertex(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rspOf(state).modifyVertex(static_cast<std::uint16_t>(bitField(c.w0, 1, 15)),
                              static_cast<std::uint16_t>(bitField(c.w0, 16, 8)), c.w1);
}

void quad(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    const std::uint8_t a = index7(w1, 25), b = index7(w1, 17), c = index7(w1, 9), d = index7(w1, 1);
    rspOf(state).drawTriangle(a, b, c);
    rspOf(state).drawTriangle(a, c, d);
}

void triangle(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rspOf(state).drawTriangle(index7(w1, 17), index7(w1, 9), index7(w1, 1));
}

}  // namespace

void setupF3DEX(GBI& gbi) {
    // The F3D handlers, with F3DEX's own vertex and triangle packing on top.
    setupF3D(gbi);
    gbi.table[0xB1] = nullptr;
    gbi.table[0xB2] = nullptr;
    gbi.loadCommandHook = f3dTaskStart;
    gbi.table[0x04] = vertices;
    gbi.table[0xAF] = loadUCode;
    gbi.table[0xB0] = branchZ;
    gbi.table[0xB1] = twoTriangles;
    gbi.table[0xB2] = modifyVertex;
    gbi.table[0xB5] = quad;
    gbi.table[0xBF] = triangle;
}

}  // namespace Lantern
