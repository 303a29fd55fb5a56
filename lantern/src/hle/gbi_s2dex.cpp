// The 2D microcode families S2DEX and S2DEX2: texture-object loads, background rectangles
// (s2d_background.cpp), the object render mode and a texture rectangle that is only drawn when
// its coordinates follow in an RDP-half command. The drawing parts of sprites are not performed.
#include <cstring>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/gbi_common.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "lantern/src/hle/s2d_background.h"

namespace Lantern {

namespace {

using namespace gbi_common;

// Fills the dispatch tables for the two microcodes and supplies the handlers they do not share
// with the other families. The interpreter looks a command's opcode up in the table and calls the
// handler with the cursor, which a handler may move when it consumes further commands. Texture
// objects pass through the RSP's object buffer and status words, which persist between commands
// and let a repeated load be skipped. The hooks reset that object state when a task starts or, for
// S2DEX2, also when a list loads the microcode.
constexpr std::uint32_t kMaxStatusId = 12;

// The buffer is a raw copy of guest RAM, whose 32-bit words are in host order, so the two halves
// of each word are swapped. Flipping bit 1 of the offset undoes this: record offset 8 is read from
// bytes 10 and 11. objectU32 needs no such step.
std::uint16_t objectU16(const RSP& rsp, std::uint32_t offset) {
    std::uint16_t value;
    std::memcpy(&value, rsp.objBuffer + (offset ^ 2), 2);
    return value;
}
std::uint32_t objectU32(const RSP& rsp, std::uint32_t offset) {
    std::uint32_t value;
    std::memcpy(&value, rsp.objBuffer + offset, 4);
    return value;
}

// The texture-object record: type, image, TMEM address, TMEM size, TMEM line, status id, flag, mask.
void loadTextureObject(RenderState* state, DisplayList** cursor) {
    RSP& rsp = *state->rsp;
    // The low byte of the command holds the length minus one: 0x17 gives 24 bytes, which just
    // reaches the end of the mask at offset 20.
    const std::uint32_t length = ((*cursor)->w0 + 1) & 0xFF;
    const std::uint32_t address = rsp.fromSegmented((*cursor)->w1);
    // The range must be checked before the copy, because the address comes from the game's list. A
    // bad one is reported and the command dropped, with the status words unchanged.
    if (!state->inRAM(address, length)) {
        state->reportFault(ListFault::OutsideRAM, address);
        return;
    }
    std::memcpy(rsp.objBuffer, state->rdram + address, length);
    const std::uint32_t type = objectU32(rsp, 0);
    const std::uint32_t image = objectU32(rsp, 4);
    const std::uint32_t tmem = objectU16(rsp, 8);
    const std::uint32_t tmemSize = objectU16(rsp, 10);
    const std::uint32_t tmemLine = objectU16(rsp, 12);
    const std::uint32_t statusId = objectU16(rsp, 14);
    const std::uint32_t flag = objectU32(rsp, 16);
    const std::uint32_t mask = objectU32(rsp, 20);
    // Ids are byte offsets of 32-bit status words, so 0, 4, 8 and 12 select words 0 to 3. This
    // bound keeps the index below at most 3.
    if (statusId > kMaxStatusId) return;
    std::uint32_t& status = rsp.objStatus[statusId / 4];
    // Matching status bits mean that this texture counts as already loaded. With status 0, mask
    // 0xFFFFFFFF and flag 5, the first command loads and stores 5, and an identical second one
    // returns here. A flag with bits outside the mask can never match, so it loads every time.
    if ((status & mask) == flag) return;
    status = (status & ~mask) | (mask & flag);
    rsp.objStatusByte = 129;

    RDP& rdp = *state->rdp;
    rdp.setTextureImage(0, 2, static_cast<std::uint16_t>(tmemSize + 1), rsp.fromSegmentedUnmasked(image));
    const std::int32_t signedByte = static_cast<std::int8_t>(type >> 16);
    // Packs the fields as the RDP's set-tile command does: format from bit 21, size from bit 19,
    // line from bit 9, TMEM address from bit 0. For a type with bytes 0xFC and 0x10 above its
    // lowest and tmemSize 31, -4 * 128 masked with 32 << 7 leaves 0x1000, so the line is 8 and the
    // size 2.
    const std::uint32_t f =
        (((type >> 8) & 0xFF) << 16) | (static_cast<std::uint32_t>(signedByte * 128) & ((tmemSize + 1) << 7)) | tmem;
    rdp.setTile(7, static_cast<std::uint8_t>((f >> 21) & 7), static_cast<std::uint8_t>((f >> 19) & 3),
                static_cast<std::uint16_t>((f >> 9) & 0x1FF), static_cast<std::uint16_t>(f & 0x1FF), 0, 0, 0, 0, 0, 0,
                0);
    rdp.setTileSize(7, 0, 0, 0, 0);
    // For a tile load this is a coordinate in quarter texels: tmemSize 31 gives 124, which is
    // texel 31. The top four bits of tmemLine fill in low bits, and its other twelve become g.
    const std::uint16_t h = static_cast<std::uint16_t>(((tmemSize * 4) & 0xFFF) | (tmemLine >> 12));
    const std::uint16_t g = static_cast<std::uint16_t>(tmemLine & 0xFFF);
    // Only the low six bits choose the kind of load. Other kinds load nothing, though the status
    // word and tile 7 have been set by then.
    switch (type & 0x3F) {
        case 0x33:
            rdp.loadBlock(7, 0, 0, h, g);
            break;
        case 0x34:
            rdp.loadTile(7, 0, 0, h, g);
            break;
        case 0x30:
            rdp.loadTLUT(7, 0, 0, h, 0);
            break;
        default:
            break;
    }
}

void objectRenderMode(RenderState* state, DisplayList** cursor) { state->rsp->setObjectRenderMode((*cursor)->w1); }

// A texture rectangle whose coordinate commands must follow directly.
void texRectWhenFollowedBy(RenderState* state, DisplayList** cursor, std::uint8_t nextOpcode) {
    // Only a peek: when another command follows, the cursor stays put and the interpreter runs
    // that command as usual. The opcode passed in is the one each table gives to rdpHalf1.
    DisplayList* next = *cursor + 1;
    if (!state->commandInRAM(next) || (next->w0 >> 24) != nextOpcode) return;
    DisplayList coordinates;
    DisplayList steps;
    // Copied first, because the calls below are handed the cursor itself and the rectangle's own
    // words are still needed after them.
    const DisplayList command = **cursor;
    if (!state->takeFollowingCommand(cursor, coordinates) || !state->takeFollowingCommand(cursor, steps)) return;
    // The corners are 12-bit values in quarter pixels, upper left from w1 and lower right from w0,
    // so 160 means pixel 40. The following two commands carry the signed start coordinates and
    // steps in the halves of their w1.
    state->rdp->drawTexRect(
        static_cast<std::int32_t>(bitField(command.w1, 12, 12)), static_cast<std::int32_t>(bitField(command.w1, 0, 12)),
        static_cast<std::int32_t>(bitField(command.w0, 12, 12)), static_cast<std::int32_t>(bitField(command.w0, 0, 12)),
        static_cast<std::uint8_t>(bitField(command.w1, 24, 3)), static_cast<std::int16_t>(coordinates.w1 >> 16),
        static_cast<std::int16_t>(coordinates.w1 & 0xFFFF), static_cast<std::int16_t>(steps.w1 >> 16),
        static_cast<std::int16_t>(steps.w1 & 0xFFFF), false);
}
void texRectS2DEX(RenderState* state, DisplayList** cursor) { texRectWhenFollowedBy(state, cursor, 0xB4); }
void texRectS2DEX2(RenderState* state, DisplayList** cursor) { texRectWhenFollowedBy(state, cursor, 0xE1); }

void moveWordS2DEX(RenderState* state, DisplayList** cursor) { moveWordF3D(state, cursor, false); }
void moveWordS2DEX2(RenderState* state, DisplayList** cursor) { moveWordF3DEX2(state, cursor, false); }

void backgroundOneCycle(RenderState* state, DisplayList** cursor) {
    drawBackgroundOneCycle(*state, state->rsp->fromSegmented((*cursor)->w1));
}
void backgroundCopy(RenderState* state, DisplayList** cursor) {
    drawBackgroundCopy(*state, state->rsp->fromSegmented((*cursor)->w1));
}

void s2dexTaskStart(RenderState* state) { state->rsp->objRenderMode = 0; }

// With the status words zeroed, a texture object with a non-zero flag no longer matches and is
// loaded again.
void s2dex2Hook(RenderState* state) {
    RSP& rsp = *state->rsp;
    rsp.objRenderMode = 0;
    std::memset(rsp.objBuffer, 0, sizeof(rsp.objBuffer));
    std::memset(rsp.objStatus, 0, sizeof(rsp.objStatus));
    rsp.objStatusByte = 128;
}

}  // namespace

void setupS2DEX(GBI& gbi) {
    gbi.taskStartHook = s2dexTaskStart;
    // With no hook here, a microcode load inside a list leaves the object state as it was.
    gbi.loadCommandHook = nullptr;
    installF3DGeometryModeMap(gbi);
    GBIFunction* t = gbi.table.data();
    t[0x00] = extendedControl;
    t[0x01] = backgroundOneCycle;
    t[0x02] = backgroundCopy;
    t[0x06] = displayList;
    t[0xAF] = loadUCode;
    t[0xB1] = objectRenderMode;
    t[0xB3] = rdpHalf2;
    t[0xB4] = rdpHalf1;
    t[0xB8] = endDisplayList;
    t[0xB9] = setOtherModeL;
    t[0xBA] = setOtherModeH;
    t[0xBC] = moveWordS2DEX;
    for (std::uint32_t opcode = 0xC1; opcode <= 0xC4; ++opcode) t[opcode] = loadTextureObject;
    t[0xE4] = texRectS2DEX;
    t[0xFD] = setTextureImage;
    t[0xFE] = setDepthImage;
    t[0xFF] = setColorImage;
}

void setupS2DEX2(GBI& gbi) {
    gbi.taskStartHook = s2dex2Hook;
    gbi.loadCommandHook = s2dex2Hook;
    installF3DEX2GeometryModeMap(gbi);
    GBIFunction* t = gbi.table.data();
    for (std::uint32_t opcode = 0x05; opcode <= 0x08; ++opcode) t[opcode] = loadTextureObject;
    t[0x09] = backgroundOneCycle;
    t[0x0A] = backgroundCopy;
    t[0x0B] = objectRenderMode;
    t[0xDB] = moveWordS2DEX2;
    t[0xDD] = loadUCode;
    t[0xDE] = displayList;
    t[0xDF] = endDisplayList;
    t[0xE0] = extendedControl;
    t[0xE1] = rdpHalf1;
    t[0xF1] = rdpHalf2;
    t[0xE4] = texRectS2DEX2;
    t[0xFD] = setTextureImage;
    t[0xFE] = setDepthImage;
    t[0xFF] = setColorImage;
    // The F3DEX2 forms of the other-mode commands.
    GBI f3dex2;
    // A temporary table is filled so that the F3DEX2 setup cannot overwrite the slots and hooks
    // chosen above; just three handlers are copied out of it.
    setupF3DEX2(f3dex2);
    t[0xE2] = f3dex2.table[0xE2];
    t[0xE3] = f3dex2.table[0xE3];
    t[0xEF] = f3dex2.table[0xEF];
}

}  // namespace Lantern
