// The F3D microcode family and its three game variants. F3D packs vertex-buffer indices as
// multiples of 10 (the variant with divided indices as multiples of 5) and uses the older
// geometry-mode layout; move-memory loads viewports, lights and look-at vectors by index.
#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/gbi_common.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"

namespace Lantern {

namespace {

using namespace gbi_common;

// Decodes the F3D command set and installs it in a GBI's 256-slot table, along with three
// variants. Handlers unpack vertex indices, matrix flags and addresses from the two command words
// and hand them to the RSP, which does the real work. Each variant setup runs setupF3D first and
// then replaces the slots whose packing or meaning differs, so that order must be kept. The
// geometry-mode map gives shared code this family's bit for a named attribute.
RSP& rspOf(RenderState* state) { return *state->rsp; }
// Index 0 is the lowest byte: for 0x000A141E, index 3 gives 0 and index 0 gives 0x1E.
std::uint8_t byteOf(std::uint32_t word, int index) { return static_cast<std::uint8_t>(word >> (8 * index)); }

void matrix(RenderState* state, DisplayList** cursor) {
    rspOf(state).loadMatrix((*cursor)->w1, bitField((*cursor)->w0, 16, 8));
}

void moveMemory(RenderState* state, DisplayList** cursor) {
    RSP& rsp = rspOf(state);
    const std::uint32_t index = bitField((*cursor)->w0, 16, 8);
    const std::uint32_t address = (*cursor)->w1;
    if (index == 0x80) {
        rsp.setViewport(address);
    } else if (index == 0x82) {
        rsp.setLookAt(1, address);
    } else if (index == 0x84) {
        rsp.setLookAt(0, address);
    } else if (index >= 0x86 && index <= 0x94 && (index & 1) == 0) {
        rsp.setLight(static_cast<std::uint8_t>((index - 0x86) / 2), address);
    } else if (index == 0x9E) {
        rsp.forceModelViewProjection(address);
        // The matrix takes the place of the three commands after this one.
        DisplayList skipped;
        // Stops early when no following command can be taken, so a cut-off list is not read past
        // its end.
        for (int i = 0; i < 3 && state->takeFollowingCommand(cursor, skipped); ++i) {}
    }
}

void vertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    // The count is stored minus one, giving 1 to 16 vertices, while the first index is stored as
    // it is.
    rspOf(state).setVertex((*cursor)->w1, bitField(w0, 20, 4) + 1, bitField(w0, 16, 4));
}

void quad(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    // 0x000A141E holds 0, 10, 20 and 30, which become vertices 0, 1, 2 and 3, drawn as triangles
    // 0-1-2 and 0-2-3.
    const std::uint8_t a = byteOf(w1, 3) / 10, b = byteOf(w1, 2) / 10, c = byteOf(w1, 1) / 10, d = byteOf(w1, 0) / 10;
    rspOf(state).drawTriangle(a, b, c);
    rspOf(state).drawTriangle(a, c, d);
}

void triangle(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rspOf(state).drawTriangle(byteOf(w1, 2) / 10, byteOf(w1, 1) / 10, byteOf(w1, 0) / 10);
}

void popMatrix(RenderState* state, DisplayList** cursor) {
    // Only w1 of zero, the model-view value in this family's map, pops; other values are ignored.
    if ((*cursor)->w1 == 0) rspOf(state).popMatrices(1);
}

void texture(RenderState* state, DisplayList** cursor) { gbi_common::texture(state, cursor, 0); }
void moveWord(RenderState* state, DisplayList** cursor) { moveWordF3D(state, cursor, true); }

// Four triangles: x = w1 gives two nibbles per triangle, y = w0 the third.
void fourTriangles(RenderState* state, DisplayList** cursor) {
    std::uint32_t x = (*cursor)->w1;
    std::uint32_t y = (*cursor)->w0;
    if (x == 0) return;
    for (;;) {
        rspOf(state).drawTriangle(static_cast<std::uint8_t>(x & 0xF), static_cast<std::uint8_t>((x >> 4) & 0xF),
                                  static_cast<std::uint8_t>(y & 0xF));
        const std::uint32_t before = x;
        x >>= 8;
        y >>= 4;
        // Ends once no bits of x are left above the pair just drawn. With x = 0x4310 and y ending
        // in 0x52, it draws 0-1-2, then 3-4-5, and stops. Trailing triangles whose two x nibbles
        // are zero are therefore skipped.
        if (before < 0x100) break;
    }
}

void colorVertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    rspOf(state).setVertexColorIndexed((*cursor)->w1, bitField(w0, 20, 4) + 1, bitField(w0, 16, 4));
}

void colorBase(RenderState* state, DisplayList** cursor) { rspOf(state).setColorBase((*cursor)->w1); }

void dividedVertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    // Unlike plain F3D, the count is stored as it is, in seven bits, and the first index is
    // multiplied by 5: a byte of 15 means slot 3.
    rspOf(state).setVertex((*cursor)->w1, bitField(w0, 9, 7), bitField(w0, 16, 8) / 5);
}

void dividedTwoTriangles(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    // Each word carries one triangle in its low 24 bits; the top byte of w0 is the command number
    // and is left out.
    for (const std::uint32_t word : {c.w0, c.w1}) {
        rspOf(state).drawTriangle(static_cast<std::uint8_t>(bitField(word, 16, 8) / 5),
                                  static_cast<std::uint8_t>(bitField(word, 8, 8) / 5),
                                  static_cast<std::uint8_t>(bitField(word, 0, 8) / 5));
    }
}

void dividedQuad(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    const std::uint8_t a = byteOf(w1, 3) / 5, b = byteOf(w1, 2) / 5, c = byteOf(w1, 1) / 5, d = byteOf(w1, 0) / 5;
    rspOf(state).drawTriangle(a, b, c);
    rspOf(state).drawTriangle(a, c, d);
}

void dividedTriangle(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rspOf(state).drawTriangle(byteOf(w1, 2) / 5, byteOf(w1, 1) / 5, byteOf(w1, 0) / 5);
}

// Keyed by attribute because values repeat: kMatrixLoad and kTextureEnable are both 0x2 but belong
// to different words. A zero marks the choice that is expressed by a clear bit.
constexpr std::pair<std::uint32_t, std::uint32_t> kF3DGeometryMap[] = {
    {kMatrixModelView, 0}, {kMatrixProjection, 0x1}, {kMatrixMultiply, 0},  {kMatrixLoad, 0x2},
    {kMatrixNoPush, 0},    {kMatrixPush, 0x4},       {kTextureEnable, 0x2}, {kShadingSmooth, 0x200},
    {kCullFront, 0x1000},  {kCullBack, 0x2000},      {kCullBoth, 0x3000},
};

}  // namespace

void installF3DGeometryModeMap(GBI& gbi) {
    // Cleared first so that no entry of a previously installed family survives.
    gbi.geometryModeMap.clear();
    for (const auto& [attribute, bit] : kF3DGeometryMap) gbi.geometryModeMap[attribute] = bit;
}

// Writes only the slots listed and leaves the rest as they were, so leftovers in a reused table
// would stay active.
void setupF3D(GBI& gbi) {
    gbi.taskStartHook = f3dTaskStart;
    gbi.loadCommandHook = nullptr;
    installF3DGeometryModeMap(gbi);
    GBIFunction* t = gbi.table.data();
    t[0x00] = extendedControl;
    t[0x01] = matrix;
    t[0x03] = moveMemory;
    t[0x04] = vertices;
    t[0x06] = displayList;
    t[0x09] = doNothing;
    t[0xB3] = rdpHalf2;
    t[0xB4] = rdpHalf1;
    t[0xB5] = quad;
    t[0xB6] = clearGeometryMode;
    t[0xB7] = setGeometryMode;
    t[0xB8] = endDisplayList;
    t[0xB9] = setOtherModeL;
    t[0xBA] = setOtherModeH;
    t[0xBB] = texture;
    t[0xBC] = moveWord;
    t[0xBD] = popMatrix;
    t[0xBE] = doNothing;
    t[0xBF] = triangle;
    t[0xC0] = doNothing;
    t[0xFD] = setTextureImage;
    t[0xFE] = setDepthImage;
    t[0xFF] = setColorImage;
}

void setupF3DFourTriangles(GBI& gbi) {
    setupF3D(gbi);
    gbi.table[0xB1] = fourTriangles;
    // This variant uses 0xBD for a second move-word command, which replaces the matrix pop.
    gbi.table[0xBD] = moveWord;
}

void setupF3DColorVertices(GBI& gbi) {
    setupF3D(gbi);
    gbi.table[0xB1] = fourTriangles;
    gbi.table[0x04] = colorVertices;
    gbi.table[0x07] = colorBase;
}

void setupF3DDividedIndices(GBI& gbi) {
    setupF3D(gbi);
    gbi.table[0x04] = dividedVertices;
    gbi.table[0xB1] = dividedTwoTriangles;
    gbi.table[0xB2] = rdpHalf2;
    gbi.table[0xB3] = rdpHalf1;
    // The RDP halves sit one slot lower here, so the handler that setupF3D put in 0xB4 has to be
    // removed.
    gbi.table[0xB4] = nullptr;
    gbi.table[0xB5] = dividedQuad;
    gbi.table[0xBF] = dividedTriangle;
}

}  // namespace Lantern
