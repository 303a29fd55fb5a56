// Handlers shared by the microcode families. Calls and branches push the command's own address
// and jump through the segment table; a target outside guest RAM ends the list.
#include "lantern/src/hle/gbi_common.h"

#include <algorithm>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "runtime/base/guest_memory.h"

namespace Lantern::gbi_common {

// Decodes the display-list commands that several microcode families share and passes their fields
// to the RSP or stores them in the render state. A handler is entered with the cursor on its own
// command; the flow handlers rewrite the cursor to call, branch or return, and the others leave it
// alone. A word saved by rdpHalf1 stays in the render state for a later command to use. The
// families install these handlers in their command tables, some through small wrappers that supply
// a bit position or a fog switch.
void doNothing(RenderState*, DisplayList**) {}

void displayList(RenderState* state, DisplayList** cursor) {
    const DisplayList command = **cursor;
    // Bit 16 of w0 chooses the kind of jump: 0 is a call, which must save a return address first,
    // and 1 is a branch, which saves nothing. When the push fails the cursor becomes null, so the
    // list ends instead of running a sublist it could not return from.
    if (bitField(command.w0, 16, 1) == 0 && !state->pushReturnAddress(*cursor)) {
        *cursor = nullptr;
        return;
    }
    state->jumpTo(cursor, state->rsp->fromSegmented(command.w1));
}

void endDisplayList(RenderState* state, DisplayList** cursor) { *cursor = state->popReturnAddress(); }

// Keeps w1 until a later command needs a second address: loadUCode and the depth branches read it,
// so this command has to come before them.
void rdpHalf1(RenderState* state, DisplayList** cursor) { state->rdpHalf1 = (*cursor)->w1; }
void rdpHalf2(RenderState* state, DisplayList** cursor) { state->rdpHalf2 = (*cursor)->w1; }

void loadUCode(RenderState* state, DisplayList** cursor) {
    // Two addresses are needed but the command holds one, so the other comes from the last
    // rdpHalf1.
    state->services().interpreter->loadUCode((*cursor)->w1, state->rdpHalf1, false);
}

void extendedControl(RenderState* state, DisplayList** cursor) {
    const DisplayList command = **cursor;
    // The low 24 bits of w0 must match the signature, otherwise the command is ignored without a
    // fault.
    if (bitField(command.w0, 0, 24) != kExtendedGBISignature) return;
    const std::uint32_t argument = bitField(command.w1, 0, 28);
    // The top four bits of w1 select the operation and the low 28 are its argument: 0x10000064 is
    // operation 1 with argument 0x64. An address argument still has room for a 4-bit segment
    // number and a 24-bit offset.
    switch (command.w1 >> 28) {
        case 0: {
            // Lets the game see that the extended commands are available.
            const std::uint32_t address = state->rsp->fromSegmented(argument);
            // All four bytes are checked before the write, because the address comes from the
            // guest's own list.
            if (!state->inRAM(address, 4)) {
                state->reportFault(ListFault::OutsideRAM, address);
                return;
            }
            runtime::write_u32(state->rdram, runtime::kGuestMemoryBase + address, 1);
            break;
        }
        case 1:
            state->enableExtendedGBI(static_cast<std::uint8_t>(argument & 0xFF));
            break;
        case 2:
            state->disableExtendedGBI();
            break;
        case 3:
            if (!state->pushReturnAddress(*cursor)) {
                *cursor = nullptr;
                return;
            }
            state->jumpTo(cursor, state->rsp->fromSegmented(argument));
            break;
        case 4:
            state->jumpTo(cursor, state->rsp->fromSegmented(argument));
            break;
        default:
            break;
    }
}

void setOtherModeL(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    // Here w0 holds the length in bits 0-7 and the shift in bits 8-15 as plain values; F3DEX2
    // packs both differently and has its own handlers.
    state->rsp->setOtherModeL(bitField(c.w0, 0, 8), bitField(c.w0, 8, 8), c.w1);
}

void setOtherModeH(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    state->rsp->setOtherModeH(bitField(c.w0, 0, 8), bitField(c.w0, 8, 8), c.w1);
}

void clearGeometryMode(RenderState* state, DisplayList** cursor) { state->rsp->clearGeometryMode((*cursor)->w1); }
void setGeometryMode(RenderState* state, DisplayList** cursor) { state->rsp->setGeometryMode((*cursor)->w1); }

void setTextureImage(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    // The width is stored minus one, so 319 means 320 pixels, and the largest field, 0xFFF, gives
    // 4096, which still fits 16 bits.
    state->rsp->setTextureImage(static_cast<std::uint8_t>(bitField(c.w0, 21, 3)),
                                static_cast<std::uint8_t>(bitField(c.w0, 19, 2)),
                                static_cast<std::uint16_t>(bitField(c.w0, 0, 12) + 1), c.w1);
}

void setDepthImage(RenderState* state, DisplayList** cursor) { state->rsp->setDepthImage((*cursor)->w1); }

void setColorImage(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    state->rsp->setColorImage(static_cast<std::uint8_t>(bitField(c.w0, 21, 3)),
                              static_cast<std::uint8_t>(bitField(c.w0, 19, 2)),
                              static_cast<std::uint16_t>(bitField(c.w0, 0, 12) + 1), c.w1);
}

void texture(RenderState* state, DisplayList** cursor, int onShift) {
    const DisplayList& c = **cursor;
    // The on field ends at bit 7 wherever it starts, so its width is 8 - onShift: bits 0-7 for a
    // shift of 0, bits 1-7 for a shift of 1.
    state->rsp->setTexture(static_cast<std::uint8_t>(bitField(c.w0, 8, 3)),
                           static_cast<std::uint8_t>(bitField(c.w0, 11, 3)),
                           static_cast<std::uint8_t>(bitField(c.w0, onShift, 8 - onShift)),
                           static_cast<std::uint16_t>(c.w1 >> 16), static_cast<std::uint16_t>(c.w1 & 0xFFFF));
}

namespace {

void setFog(RSP& rsp, std::uint32_t w1) {
    // Both halves are signed: 0x0100FF00 gives 256 and -256.
    rsp.setFog(static_cast<std::int16_t>(w1 >> 16), static_cast<std::int16_t>(w1 & 0xFFFF));
}

}  // namespace

void moveWordF3D(RenderState* state, DisplayList** cursor, bool fogIndex) {
    const DisplayList& c = **cursor;
    RSP& rsp = *state->rsp;
    const std::uint32_t index = bitField(c.w0, 0, 8);
    const std::uint32_t offset = bitField(c.w0, 8, 16);
    switch (index) {
        case 2:
            // The word counts 32-byte steps, one more than the lights; the mask drops its high
            // bits. 0x80000040 gives 0x4000002, less one, masked to 1 light.
            rsp.setLightCount(((c.w1 >> 5) - 1) & 0xFF);
            break;
        case 4:
            rsp.setClipRatio(static_cast<std::uint8_t>((offset - 4) >> 3), static_cast<std::int16_t>(c.w1 & 0xFFFF));
            break;
        case 6:
            rsp.setSegment(static_cast<std::uint8_t>(bitField(c.w0, 10, 4)), c.w1);
            break;
        case 8:
            if (fogIndex) setFog(rsp, c.w1);
            break;
        case 10:
            // Clamped before narrowing, since light 256 would otherwise wrap to light 0.
            rsp.setLightColor(static_cast<std::uint8_t>(std::min<std::uint32_t>(offset >> 5, 255)), c.w1);
            break;
        case 12:
            // The offset runs through vertices of 40 bytes: 96 is vertex 2, byte 16.
            rsp.modifyVertex(static_cast<std::uint16_t>(offset / 40), static_cast<std::uint16_t>(offset % 40), c.w1);
            break;
        default:
            break;
    }
}

void moveWordF3DEX2(RenderState* state, DisplayList** cursor, bool fogIndex) {
    const DisplayList& c = **cursor;
    RSP& rsp = *state->rsp;
    const std::uint32_t index = bitField(c.w0, 16, 8);
    const std::uint32_t offset = bitField(c.w0, 0, 16);
    switch (index) {
        case 0:
            rsp.modifyMatrixElement(static_cast<std::uint16_t>(offset), c.w1);
            break;
        case 2:
            rsp.setLightCount(c.w1 / 24);
            break;
        case 4:
            rsp.setClipRatio(static_cast<std::uint8_t>((offset - 4) >> 3), static_cast<std::int16_t>(c.w1 & 0xFFFF));
            break;
        case 6:
            // Bits 2-5 of the offset, which counts four bytes per segment: offset 0x18 sets
            // segment 6.
            rsp.setSegment(static_cast<std::uint8_t>(bitField(c.w0, 2, 4)), c.w1);
            break;
        case 8:
            if (fogIndex) setFog(rsp, c.w1);
            break;
        case 10:
            rsp.setLightColor(static_cast<std::uint8_t>(std::min<std::uint32_t>(offset / 24, 255)), c.w1);
            break;
        case 12:
            // Passes true exactly when w1 is zero. Index 12 modified a vertex in the F3D layout,
            // so the two switches cannot be merged.
            rsp.setModelViewProjectionChanged(c.w1 == 0);
            break;
        default:
            break;
    }
}

// Sets default look-at vectors and fog so that a list which never sets them has defined values.
// F3D runs it at task start, and F3DEX also after a microcode load command.
void f3dTaskStart(RenderState* state) {
    static constexpr float kX[3] = {0.0f, 1.0f, 0.0f};
    static constexpr float kY[3] = {1.0f, 0.0f, 0.0f};
    state->rsp->setLookAtVectors(kX, kY);
    state->rsp->setFog(256, 0);
}

}  // namespace Lantern::gbi_common
