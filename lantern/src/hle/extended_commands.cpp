// The renderer's own display-list commands, reached through the extended opcode that the
// extended-GBI control command enables: screen-edge alignment of rectangles, scissors and
// viewports, pushes and pops of render state, transform groups, vertex attribute buffers and
// per-frame values for the full sync. Commands with more data take the following commands as
// extra words; a following command outside guest RAM makes the command do nothing.
#include <array>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"

namespace Lantern {

namespace {

// Decodes the extended commands and passes their fields to the RDP, the RSP or the override fields
// of the render state. dispatchExtendedCommand takes the command number from the low 24 bits of w0
// and calls the table entry at that position. Handlers that need more words save their own w1
// first, because takeFollowingCommand moves the cursor, and return before changing any RDP or RSP
// state if it fails. The rate, scale, float-pair and render-to-RAM overrides wait in the render
// state until the full sync takes them.
RDP& rdpOf(RenderState* state) { return *state->rdp; }
RSP& rspOf(RenderState* state) { return *state->rsp; }
// The cast keeps the sign: the word 0xFFFC0010 gives -4 here and 16 from low16.
std::int16_t high16(std::uint32_t word) { return static_cast<std::int16_t>(word >> 16); }
std::int16_t low16(std::uint32_t word) { return static_cast<std::int16_t>(word & 0xFFFF); }

// Offsets and limits keep the defaults of OriginRecord, so commands built on this carry the two
// origins and nothing else.
OriginRecord originsOnly(std::uint32_t left, std::uint32_t right) {
    OriginRecord origin;
    origin.leftOrigin = static_cast<std::uint16_t>(left);
    origin.rightOrigin = static_cast<std::uint16_t>(right);
    return origin;
}

void nothing(RenderState*, DisplayList**) {}

void texRectAligned(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList corners;
    DisplayList coordinates;
    // Both following commands are fetched before anything is drawn, so a rectangle with corners
    // but no coordinates is dropped whole.
    if (!state->takeFollowingCommand(cursor, corners) || !state->takeFollowingCommand(cursor, coordinates)) return;
    rdpOf(state).drawTexRect(high16(corners.w0), low16(corners.w0), high16(corners.w1), low16(corners.w1),
                             static_cast<std::uint8_t>(bitField(w1, 0, 3)), high16(coordinates.w0),
                             low16(coordinates.w0), high16(coordinates.w1), low16(coordinates.w1),
                             bitField(w1, 7, 1) != 0, originsOnly(bitField(w1, 3, 12), bitField(w1, 15, 12)));
}

void fillRectAligned(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList corners;
    if (!state->takeFollowingCommand(cursor, corners)) return;
    rdpOf(state).fillRect(high16(corners.w0), low16(corners.w0), high16(corners.w1), low16(corners.w1),
                          originsOnly(bitField(w1, 0, 12), bitField(w1, 12, 12)));
}

// The viewport itself comes from w1 of the following command, whose w0 is unused. The two zeros
// mean that this form has no offsets.
void viewportAligned(RenderState* state, DisplayList** cursor) {
    const std::uint16_t origin = static_cast<std::uint16_t>(bitField((*cursor)->w1, 0, 12));
    DisplayList next;
    if (!state->takeFollowingCommand(cursor, next)) return;
    rspOf(state).setViewportAligned(next.w1, origin, 0, 0);
}

void scissorAligned(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList corners;
    if (!state->takeFollowingCommand(cursor, corners)) return;
    // The mode takes bits 0 and 1, the left origin bits 2 to 13 and the right origin bits 14 to
    // 25. For example, 0x01000801 is mode 1 with origins 0x200 and 0x400.
    rdpOf(state).setScissor(static_cast<std::uint8_t>(bitField(w1, 0, 2)), high16(corners.w0), low16(corners.w0),
                            high16(corners.w1), low16(corners.w1),
                            originsOnly(bitField(w1, 2, 12), bitField(w1, 14, 12)));
}

// Shared by the rectangle and scissor forms. On false the origin is untouched and must not be
// applied; on true the cursor stands on the offsets, so a caller can go on to take another
// command.
bool alignmentRecord(RenderState* state, DisplayList** cursor, OriginRecord& origin) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList offsets;
    if (!state->takeFollowingCommand(cursor, offsets)) return false;
    origin = originsOnly(bitField(w1, 0, 12), bitField(w1, 12, 12));
    origin.ulxOffset = high16(offsets.w0);
    origin.ulyOffset = low16(offsets.w0);
    origin.lrxOffset = high16(offsets.w1);
    origin.lryOffset = low16(offsets.w1);
    return true;
}

void rectAlignment(RenderState* state, DisplayList** cursor) {
    OriginRecord origin;
    if (alignmentRecord(state, cursor, origin)) rdpOf(state).setRectAlign(origin);
}

void viewportAlignment(RenderState* state, DisplayList** cursor) {
    const std::uint16_t origin = static_cast<std::uint16_t>(bitField((*cursor)->w1, 0, 12));
    DisplayList offsets;
    if (!state->takeFollowingCommand(cursor, offsets)) return;
    rspOf(state).setViewportAlign(origin, high16(offsets.w0), low16(offsets.w0));
}

void scissorAlignment(RenderState* state, DisplayList** cursor) {
    OriginRecord origin;
    if (!alignmentRecord(state, cursor, origin)) return;
    DisplayList limits;
    if (!state->takeFollowingCommand(cursor, limits)) return;
    // The limits are read unsigned, unlike the offsets: a half word of 0xFFFF is 65535 here, while
    // alignmentRecord would read it as -1.
    origin.minX = static_cast<std::int32_t>(limits.w0 >> 16);
    origin.minY = static_cast<std::int32_t>(limits.w0 & 0xFFFF);
    origin.maxX = static_cast<std::int32_t>(limits.w1 >> 16);
    origin.maxY = static_cast<std::int32_t>(limits.w1 & 0xFFFF);
    rdpOf(state).setScissorAlign(origin);
}

void rateOverride(RenderState* state, DisplayList** cursor) {
    // 0xFFFF stands for no override: the full sync then falls back to the rate it measures from
    // the video history.
    state->extendedRateOverride = static_cast<std::uint16_t>((*cursor)->w1 & 0xFFFF);
}

void vertexTestZ(RenderState* state, DisplayList** cursor) {
    rspOf(state).vertexTestZ(static_cast<std::uint8_t>((*cursor)->w1 & 0xFF));
}
void endVertexTestZ(RenderState* state, DisplayList**) { rspOf(state).endVertexTestZ(); }

// Bits 0 and 1 of the same word are read by transformGroup, so the fields start at bit 2. The
// two-bit fields hold 0 to 3: a word of 0x18 sets pos to 3 and leaves the rest at 0.
MatrixGroup groupSettings(std::uint32_t w0) {
    MatrixGroup group;
    group.modeFlag = static_cast<std::uint8_t>(bitField(w0, 2, 1));
    group.pos = static_cast<std::uint8_t>(bitField(w0, 3, 2));
    group.rot = static_cast<std::uint8_t>(bitField(w0, 5, 2));
    group.sca = static_cast<std::uint8_t>(bitField(w0, 7, 2));
    group.skew = static_cast<std::uint8_t>(bitField(w0, 9, 2));
    group.persp = static_cast<std::uint8_t>(bitField(w0, 11, 2));
    group.vert = static_cast<std::uint8_t>(bitField(w0, 13, 2));
    group.tile = static_cast<std::uint8_t>(bitField(w0, 15, 2));
    group.order = static_cast<std::uint8_t>(bitField(w0, 17, 2));
    group.edit = static_cast<std::uint8_t>(bitField(w0, 19, 1));
    group.aspect = static_cast<std::uint8_t>(bitField(w0, 20, 2));
    group.tc = static_cast<std::uint8_t>(bitField(w0, 22, 2));
    group.lookat = static_cast<std::uint8_t>(bitField(w0, 24, 2));
    return group;
}

// The whole of w1 is the group id, which is why the settings need a command of their own. The
// plain and edit forms share this decoding and differ in the last argument alone.
void transformGroup(RenderState* state, DisplayList** cursor, bool editForm) {
    const std::uint32_t id = (*cursor)->w1;
    DisplayList settings;
    if (!state->takeFollowingCommand(cursor, settings)) return;
    rspOf(state).setMatrixGroup(id, bitField(settings.w0, 0, 1) != 0, bitField(settings.w0, 1, 1) != 0,
                                groupSettings(settings.w0), editForm);
}
void transformGroupPlain(RenderState* state, DisplayList** cursor) { transformGroup(state, cursor, false); }
void transformGroupEdit(RenderState* state, DisplayList** cursor) { transformGroup(state, cursor, true); }

void popTransformGroups(RenderState* state, DisplayList** cursor) {
    rspOf(state).popMatrixGroups(static_cast<std::uint8_t>((*cursor)->w1 & 0xFF), bitField((*cursor)->w0, 8, 1) != 0);
}

// The draw flags share one word. The first argument names the bits concerned and the second holds
// their values already shifted into place, so in drawFlags12 a w1 of 2 becomes the value 4 under
// mask 6.
void drawFlag0(RenderState* state, DisplayList** cursor) { rdpOf(state).setExtendedFlags(1, (*cursor)->w1 & 1); }
void drawFlags12(RenderState* state, DisplayList** cursor) {
    rdpOf(state).setExtendedFlags(6, ((*cursor)->w1 & 3) << 1);
}
void drawFlag3(RenderState* state, DisplayList** cursor) { rdpOf(state).setExtendedFlags(8, ((*cursor)->w1 & 1) << 3); }
void forceBranch(RenderState* state, DisplayList** cursor) { rspOf(state).setForceBranch(((*cursor)->w1 & 1) != 0); }
void renderToRAMOverride(RenderState* state, DisplayList** cursor) {
    // The stored value is 0 or 1, which leaves 255 free to mean that the emulator configuration
    // decides.
    state->extendedRenderToRAM = static_cast<std::uint8_t>((*cursor)->w1 & 1);
}

void extendedVertices(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList next;
    if (!state->takeFollowingCommand(cursor, next)) return;
    rspOf(state).setVertexExtended(next.w1, bitField(w1, 8, 8), bitField(w1, 0, 8));
}

// The push and pop handlers carry no operands. Viewport, other mode, projection and geometry mode
// are saved by the RSP; scissor, combine and the colours by the RDP.
void pushViewport(RenderState* state, DisplayList**) { rspOf(state).pushViewport(); }
void popViewport(RenderState* state, DisplayList**) { rspOf(state).popViewport(); }
void pushScissor(RenderState* state, DisplayList**) { rdpOf(state).pushScissor(); }
void popScissor(RenderState* state, DisplayList**) { rdpOf(state).popScissor(); }
void pushOtherMode(RenderState* state, DisplayList**) { rspOf(state).pushOtherMode(); }
void popOtherMode(RenderState* state, DisplayList**) { rspOf(state).popOtherMode(); }
void pushCombine(RenderState* state, DisplayList**) { rdpOf(state).pushCombine(); }
void popCombine(RenderState* state, DisplayList**) { rdpOf(state).popCombine(); }
void pushProjection(RenderState* state, DisplayList**) { rspOf(state).pushProjectionMatrix(); }
void popProjection(RenderState* state, DisplayList**) { rspOf(state).popProjectionMatrix(); }
void pushEnvColor(RenderState* state, DisplayList**) { rdpOf(state).pushEnvColor(); }
void popEnvColor(RenderState* state, DisplayList**) { rdpOf(state).popEnvColor(); }
void pushBlendColor(RenderState* state, DisplayList**) { rdpOf(state).pushBlendColor(); }
void popBlendColor(RenderState* state, DisplayList**) { rdpOf(state).popBlendColor(); }
void pushFogColor(RenderState* state, DisplayList**) { rdpOf(state).pushFogColor(); }
void popFogColor(RenderState* state, DisplayList**) { rdpOf(state).popFogColor(); }
void pushFillColor(RenderState* state, DisplayList**) { rdpOf(state).pushFillColor(); }
void popFillColor(RenderState* state, DisplayList**) { rdpOf(state).popFillColor(); }
void pushPrimColor(RenderState* state, DisplayList**) { rdpOf(state).pushPrimColor(); }
void popPrimColor(RenderState* state, DisplayList**) { rdpOf(state).popPrimColor(); }
void pushGeometryMode(RenderState* state, DisplayList**) { rspOf(state).pushGeometryMode(); }
void popGeometryMode(RenderState* state, DisplayList**) { rspOf(state).popGeometryMode(); }

void scaleOverride(RenderState* state, DisplayList** cursor) {
    // The scale is fixed point with 1024 as one, so 512 gives 0.5 and 2048 gives 2.0.
    state->extendedScaleOverride = static_cast<float>((*cursor)->w1 & 0xFFFF) / 1024.0f;
}
void extendedAddressing(RenderState* state, DisplayList** cursor) {
    state->extendedAddressing = ((*cursor)->w1 & 1) != 0;
}
void secondAdjustment(RenderState* state, DisplayList** cursor) {
    rspOf(state).setSecondAdjustmentMatrix((*cursor)->w1);
}
void firstAdjustment(RenderState* state, DisplayList** cursor) { rspOf(state).setFirstAdjustmentMatrix((*cursor)->w1); }
void nearClipping(RenderState* state, DisplayList** cursor) {
    // The command says whether near clipping is on, while the RSP keeps the opposite, so the bit
    // is inverted: w1 of 1 passes false.
    rspOf(state).setNoNearClipping(((*cursor)->w1 & 1) == 0);
}

void floatMatrix(RenderState* state, DisplayList** cursor) {
    // The XOR flips exactly the parameter bits that are set in the RSP's push mask; with a mask of
    // zero the parameters pass through unchanged.
    const std::uint32_t params = ((*cursor)->w1 & 0xFF) ^ rspOf(state).pushMask;
    DisplayList next;
    if (!state->takeFollowingCommand(cursor, next)) return;
    rspOf(state).loadFloatMatrix(next.w1, params);
}

void attributeBuffer(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    DisplayList next;
    if (!state->takeFollowingCommand(cursor, next)) return;
    // Bit 0 of w1 is the flag and bits 1 to 4 select one of 16 attributes; both words of the
    // following command are passed on whole.
    rspOf(state).setVertexAttributeBuffer((w1 & 1) != 0, static_cast<std::uint8_t>(bitField(w1, 1, 4)), next.w0,
                                          next.w1);
}

void floatPair(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    // Both halves are signed quarters: 0xFFFE0006 gives -0.5 and 1.5.
    state->extendedFloatPair[0] = high16(w1) / 4.0f;
    state->extendedFloatPair[1] = low16(w1) / 4.0f;
}

void rectMode(RenderState* state, DisplayList** cursor) {
    rdpOf(state).setRectMode(static_cast<std::uint8_t>((*cursor)->w1 & 3));
}

// An entry's position is its command number, with texRectAligned at 2 and rectMode at 51, so
// inserting in the middle renumbers the commands after it. Raising kExtendedCommandCount without
// adding a handler would leave a null entry, which the dispatcher would then call.
constexpr std::array<GBIFunction, kExtendedCommandCount> kExtendedTable = {
    nothing,          nothing,          texRectAligned,      fillRectAligned,     viewportAligned,
    scissorAligned,   rectAlignment,    viewportAlignment,   scissorAlignment,    rateOverride,
    vertexTestZ,      endVertexTestZ,   transformGroupPlain, popTransformGroups,  drawFlag0,
    drawFlags12,      drawFlag3,        forceBranch,         renderToRAMOverride, transformGroupEdit,
    extendedVertices, pushViewport,     popViewport,         pushScissor,         popScissor,
    pushOtherMode,    popOtherMode,     pushCombine,         popCombine,          pushProjection,
    popProjection,    pushEnvColor,     popEnvColor,         pushBlendColor,      popBlendColor,
    pushFogColor,     popFogColor,      pushFillColor,       popFillColor,        pushPrimColor,
    popPrimColor,     pushGeometryMode, popGeometryMode,     scaleOverride,       extendedAddressing,
    secondAdjustment, firstAdjustment,  nearClipping,        floatMatrix,         attributeBuffer,
    floatPair,        rectMode,
};

}  // namespace

void setupExtendedCommandTable() {
    // The table is constant data; nothing to fill at run time.
}

void dispatchExtendedCommand(RenderState* state, DisplayList** cursor) {
    const std::uint32_t number = bitField((*cursor)->w0, 0, 24);
    // This check guards the table lookup. An unknown number is skipped as a single command, so any
    // extra words it had would be run as commands of their own.
    if (number >= kExtendedCommandCount) return;
    kExtendedTable[number](state, cursor);
}

}  // namespace Lantern
