// The render state: construction, the display-list bracket, interrupts, the return stack and
// jumps, S2D command groups, and the draw set-up that copies the changed RDP and RSP state into
// the draw call under construction. Draw-call records start here and are closed by the flush.
// Addresses that come from display lists are checked against guest RAM here, in one place:
// jumps, following commands and the fault records of a bad list.
#include "lantern/src/hle/render_state.h"

#include <algorithm>
#include <cstdio>

#include "lantern/src/hle/combiner_decoding.h"
#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/inspector_service.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/rsp.h"
#include "lantern/src/hle/workload_ring.h"

namespace Lantern {

namespace {

constexpr std::uint32_t kAllAttributeBits = 0x0FFFFFFF;  // bits 0 to 27
constexpr std::uint32_t kTextureLODBit = 1u << 16;       // other-mode high word

// reportFault uses the result as a printf format with one 32-bit address, so a new text may hold
// one such conversion at most.
const char* faultText(ListFault fault) {
    switch (fault) {
        case ListFault::OutsideRAM:
            return "an address from the list lies outside guest RAM (0x%08X); the command did nothing";
        case ListFault::TimeBudget:
            return "the list does not end (still running at 0x%08X); it was ended";
        case ListFault::CallDepth:
            return "display-list calls nest too deep (at 0x%08X); the list was ended";
        case ListFault::ZeroStripHeight:
            return "a background rectangle at 0x%08X has no rows per strip; it draws nothing";
        case ListFault::PixelSize:
            return "a background rectangle at 0x%08X has a pixel size the console has not; it draws nothing";
        case ListFault::Count:
            break;
    }
    return "";
}

// Maps a sample count to its power of two, so 8 gives 3. Any other count keeps the index passed as
// current.
std::uint32_t sampleCountIndexFor(std::uint32_t samples, std::uint32_t current) {
    switch (samples) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return current;
    }
}

// Expects a 4-bit shift. Values 0 to 10 divide the coordinate and 11 to 15 multiply it: 1 gives
// 0.5, 11 gives 32 and 15 gives 2.
float shiftScale(std::uint8_t shift) {
    if (shift <= 10) return 1.0f / static_cast<float>(1u << shift);
    return static_cast<float>(1u << (16 - shift));
}

// Address mode of one axis: bit 0 mirror, bit 1 clamp (also when the axis has no mask).
std::int32_t addressMode(std::uint8_t cm, std::uint8_t mask) {
    return static_cast<std::int32_t>((cm & 3) | (mask == 0 ? 2 : 0));
}

// Folds clamp and mirrored clamp into 2, which leaves three modes an axis for the base-3 sampler
// number in setupTextureTiles.
std::uint32_t samplerMode(std::int32_t mode) { return mode == 0 ? 0 : mode == 1 ? 1 : 2; }

bool clamps(std::uint8_t cm, std::uint8_t mask) { return mask == 0 || (cm & 2) != 0; }

// Texels reachable along one axis: the smaller of the mask's wrap size and the clamped extent.
// With mask 5, clamping, ul 0 and lr 124 (31.0), both are 32. The result is at least 1 even for
// reversed coordinates, so the caller can subtract 1 from it.
std::uint16_t sampleSize(std::uint8_t mask, std::uint8_t cm, std::uint16_t ul, std::uint16_t lr) {
    const std::int32_t masked = mask != 0 ? (1 << std::min<std::uint8_t>(mask, 15)) : 0xFFFF;
    const std::int32_t clamped =
        clamps(cm, mask) ? std::max(1, (static_cast<std::int32_t>(lr) - static_cast<std::int32_t>(ul) + 4) / 4)
                         : 0xFFFF;
    return static_cast<std::uint16_t>(std::min(masked, clamped));
}

}  // namespace

RenderState::RenderState(std::uint8_t* rdramBase, std::uint32_t* interrupts, CheckInterrupts check,
                         std::uint32_t ramSize)
    : rdram(rdramBase), rdramSize(ramSize), interruptRegister(interrupts), checkInterrupts(check) {
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    rsp->reset();
    rdp->reset();
    drawAttributeChanges.clear();
    resetDrawCall();
    // Comes last so that the first setupDraw fills the blank draw call from all attribute groups,
    // whatever the resets above marked.
    drawAttributeChanges.setAll(kAllAttributeBits);
}

RenderState::~RenderState() = default;

void RenderState::setup(const RenderStateSetup& setup) {
    setup_ = setup;
    refreshWorkload();
    if (setup_.interpreter != nullptr) rdp->bindCommandTable(setup_.interpreter->registry().rdpOnlyGBI());
    // An unsupported sample count falls back to index 0 here; updateMultisampling instead keeps
    // the index in use.
    if (setup_.settings != nullptr) sampleCountIndex = sampleCountIndexFor(setup_.settings->msaaSampleCount, 0);
}

void RenderState::updateMultisampling() {
    if (setup_.settings != nullptr) {
        sampleCountIndex = sampleCountIndexFor(setup_.settings->msaaSampleCount, sampleCountIndex);
    }
}

void RenderState::refreshWorkload() {
    if (setup_.workloads != nullptr) currentWorkload_ = &setup_.workloads->current();
}

void RenderState::beginTask() {
    refreshWorkload();
    // A later task must never resume at an address an earlier one left on the stack.
    returnStack.clear();
    // Lets each kind of fault print once more in the new task. The totals in faultCounts_ carry
    // on.
    faultsThisTask_ = 0;
}

// Runs once for each time checkRDRAM is raised, and lowers it when done. Both the workload and the
// gpu service must be set by then.
void RenderState::prepareDisplayList() {
    if (!checkRDRAM) return;
    Workload& current = workload();
    setup_.gpu->checkFramebuffersInRAM(current, current.currentFramebufferPairIndex(), rdram, framebufferOperations,
                                       framebufferDiscards);
    checkRDRAM = false;
}

// The bit is set before the callback runs, so the callback finds the interrupt pending. ORing it
// in keeps other pending interrupts.
void RenderState::raiseSPInterrupt() {
    if (interruptRegister != nullptr) *interruptRegister |= 0x01;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void RenderState::raiseDPInterrupt() {
    if (interruptRegister != nullptr) *interruptRegister |= 0x20;
    if (checkInterrupts != nullptr) checkInterrupts();
}

// Ends the current record when any attribute is marked, so that geometry under the new state goes
// into another one. The marks themselves stay for setupDraw to use and clear.
bool RenderState::flushIfAttributesChanged() {
    if (!drawAttributeChanges.any()) return false;
    flushDrawCall();
    return true;
}

// At the depth limit nothing is pushed and the fault is reported; on false the caller has no
// return address to come back to and must end the list.
bool RenderState::pushReturnAddress(DisplayList* command) {
    if (returnStack.size() >= kMaxReturnStackDepth) {
        reportFault(ListFault::CallDepth, addressOf(command));
        return false;
    }
    returnStack.push_back(command);
    return true;
}

// Null means that no call is left to return to.
DisplayList* RenderState::popReturnAddress() {
    if (returnStack.empty()) return nullptr;
    DisplayList* top = returnStack.back();
    returnStack.pop_back();
    return top;
}

void RenderState::enableExtendedGBI(std::uint8_t opcode) { setup_.interpreter->extendedOpcode = opcode; }
void RenderState::disableExtendedGBI() {
    if (setup_.interpreter != nullptr) setup_.interpreter->extendedOpcode = 0;
}

// On success the cursor is left one command before the target, so that the ordinary step to the
// next command lands on it. A bad address sets the cursor to null.
void RenderState::jumpTo(DisplayList** cursor, std::uint32_t address) {
    if (!inRAM(address, sizeof(DisplayList))) {
        reportFault(ListFault::OutsideRAM, address);
        *cursor = nullptr;
        return;
    }
    *cursor = reinterpret_cast<DisplayList*>(rdram + address) - 1;
}

// Reads the extra command that a multi-word command carries with it. The cursor moves on to it
// only on success; on failure both the cursor and out are untouched.
bool RenderState::takeFollowingCommand(DisplayList** cursor, DisplayList& out) {
    DisplayList* next = *cursor + 1;
    if (!commandInRAM(next)) {
        reportFault(ListFault::OutsideRAM, addressOf(next));
        return false;
    }
    out = *next;
    *cursor = next;
    return true;
}

bool RenderState::commandInRAM(const DisplayList* command) const {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(command);
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(rdram);
    // Testing the lower bound first keeps the subtraction from wrapping, and taking the command
    // size off the RAM size makes sure that the whole command fits, not just its first byte.
    return at >= base && at - base <= rdramSize - sizeof(DisplayList);
}

// Does no range check of its own, so faults can also name an address just past the end of RAM.
std::uint32_t RenderState::addressOf(const DisplayList* command) const {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(command) -
                                      reinterpret_cast<std::uintptr_t>(rdram));
}

void RenderState::reportFault(ListFault fault, std::uint32_t address) {
    const std::uint32_t kind = static_cast<std::uint32_t>(fault);
    faultCounts_[kind]++;
    // Every fault is counted, but each kind prints once a task, so a list that repeats a bad
    // command cannot flood the log.
    if ((faultsThisTask_ & (1u << kind)) != 0) return;
    faultsThisTask_ |= 1u << kind;
    std::fprintf(stderr, "Display list 0x%08X: ", displayListAddress);
    std::fprintf(stderr, faultText(fault), address);
    std::fprintf(stderr, ".\n");
}

// Successive commands with the same key share a group. The flush comes before the count and key
// change, so that geometry from before this command stays out of the new group. Key 0 means that
// no group is open.
void RenderState::beginS2DCommand(std::uint64_t key) {
    if (key == s2dGroup.key) return;
    flushDrawCall();
    s2dGroup.drawCallCount = 0;
    s2dGroup.key = key;
}

void RenderState::endS2DCommand() {
    if (s2dGroup.key == 0) return;
    // Closes the last draw before the count is read. A group that drew nothing is not recorded.
    flushDrawCall();
    if (s2dGroup.drawCallCount > 0) {
        workload().s2dCommands.push_back(S2DCommand{s2dGroup.pairIndex, s2dGroup.projectionIndex,
                                                    s2dGroup.drawCallIndex, s2dGroup.drawCallCount, s2dGroup.key});
    }
    s2dGroup.key = 0;
}

// Also drops the state copied in by earlier set-ups. setupDraw restores only the groups that are
// marked as changed, which is why the constructor marks them all after this call.
void RenderState::resetDrawCall() {
    drawCall = DrawCall{};
    drawCall.minWorldMatrix = 0xFFFF;
    drawCall.rectLeftOrigin = drawCall.rectRightOrigin = 0x800;
    drawCall.scissorLeftOrigin = drawCall.scissorRightOrigin = 0x800;
}

void RenderState::resetExtendedOverrides() {
    extendedFloatPair[0] = extendedFloatPair[1] = 8092.0f;
    extendedRateOverride = 0xFFFF;
    extendedRenderToRAM = 255;
    countingVertexTest = false;
    extendedScaleOverride = 1.0f;
    extendedAddressing = false;
}

void RenderState::fillWorkloadFrameInfo(Workload& target, std::uint8_t replay) {
    // Incremented first, so each filled workload gets a new id, while presentId repeats until its
    // counter moves elsewhere.
    target.workloadId = ++workloadCounter;
    target.presentId = presentCounter;
    if (setup_.inspector != nullptr) {
        target.debuggerCamera = setup_.inspector->freeCamera();
        target.debuggerSelection = setup_.inspector->selection();
        target.debuggerWeight = setup_.inspector->selectionWeight();
    }
    target.isReplay = replay;
}

// Copies only the marked groups; the rest of the draw call keeps its values from earlier set-ups.
// Combine and other mode must be copied before the texture tiles, whose number is worked out from
// the draw call's own copies.
void RenderState::setupDraw() {
    const DrawAttributeChanges& changed = drawAttributeChanges;
    const RDP& r = *rdp;
    bool combinerOrModeApplied = false;
    if (changed.test(DrawAttributeChanges::Combine)) {
        drawCall.combine = r.combineStack.current();
        combinerOrModeApplied = true;
    }
    if (changed.test(DrawAttributeChanges::OtherMode)) {
        drawCall.otherModeL = r.otherModeLow;
        drawCall.otherModeH = r.otherModeHigh;
        combinerOrModeApplied = true;
    }
    if (changed.test(DrawAttributeChanges::GeometryMode)) drawCall.geometryMode = rsp->geometryMode();
    if (changed.test(DrawAttributeChanges::PrimColor)) {
        const PrimColor& prim = r.primColorStack.current();
        std::copy(std::begin(prim.color.v), std::end(prim.color.v), drawCall.primColor);
        drawCall.primLODMin = prim.rawMinimum;
        drawCall.primLODFrac = prim.lodFraction;
    }
    if (changed.test(DrawAttributeChanges::PrimDepth)) {
        drawCall.primDepth[0] = r.primDepthStack.current().z;
        drawCall.primDepth[1] = r.primDepthStack.current().dz;
    }
    auto copyColor = [](const Color4& color, float* target) { std::copy(color.v, color.v + 4, target); };
    if (changed.test(DrawAttributeChanges::EnvColor)) copyColor(r.envColorStack.current(), drawCall.envColor);
    if (changed.test(DrawAttributeChanges::FogColor)) copyColor(r.fogColorStack.current(), drawCall.fogColor);
    if (changed.test(DrawAttributeChanges::BlendColor)) copyColor(r.blendColorStack.current(), drawCall.blendColor);
    if (changed.test(DrawAttributeChanges::FillColor)) drawCall.fillColor = r.fillColorStack.current();
    if (changed.test(DrawAttributeChanges::Convert)) std::copy(r.convertK, r.convertK + 6, drawCall.convertK);
    if (changed.test(DrawAttributeChanges::Key)) {
        std::copy(r.keyCenter, r.keyCenter + 3, drawCall.keyCenter);
        std::copy(r.keyScale, r.keyScale + 3, drawCall.keyScale);
    }
    if (changed.test(DrawAttributeChanges::Scissor)) {
        drawCall.scissorRect = r.scissorStack.current().rect;
        drawCall.scissorMode = r.scissorStack.current().mode;
        // The extended origins live in arrays beside the scissor stack, so they are read at the
        // stack's current depth.
        drawCall.scissorLeftOrigin = r.scissorLeftOrigins[r.scissorStack.depth];
        drawCall.scissorRightOrigin = r.scissorRightOrigins[r.scissorStack.depth];
    }
    // A new combiner or mode can change how many tiles the draw needs even if no texture state
    // changed, so it rebuilds them too.
    if (changed.test(DrawAttributeChanges::Texture) || combinerOrModeApplied) setupTextureTiles(true);
    if (changed.test(DrawAttributeChanges::Lights)) lightsPresent = rsp->lightCount > 0;
    if (changed.test(DrawAttributeChanges::ObjRenderMode)) drawCall.objRenderMode = rsp->objRenderMode;
    if (changed.test(DrawAttributeChanges::Extended)) {
        drawCall.vertexTestZ = rsp->vertexTestZMode;
        drawCall.vertexTestIndex = rsp->vertexTestZIndex;
    }
    if (changed.test(DrawAttributeChanges::RDPExtended)) drawCall.extendedFlags = r.extendedFlags;
    // The local name changed refers to this same object, so it can be cleared only after the last
    // test.
    drawAttributeChanges.clear();
}

// Appends the draw's tiles to rdpTiles (for the shader) and callTiles (for the texture cache),
// then gives the draw the loads made so far. Both arrays must grow together, since one index
// serves both.
void RenderState::setupTextureTiles(bool) {
    Workload& current = workload();
    DrawData& data = current.drawData;
    const RDP& r = *rdp;
    const CombineWords combine{drawCall.combineW0(), drawCall.combineW1()};
    std::uint32_t count = 0;
    // With LOD the level count decides. Otherwise tile 1 is tested first: a combiner that reads
    // only tile 1 still gets two entries, so that tile 1 stays at first + 1.
    if ((drawCall.otherModeH & kTextureLODBit) != 0) {
        count = drawCall.textureLevels;
    } else if (combinerUsesTile(combine, drawCall.otherMode(), 1, false)) {
        count = 2;
    } else if (combinerUsesTile(combine, drawCall.otherMode(), 0, false)) {
        count = 1;
    }
    const std::uint32_t first = static_cast<std::uint32_t>(data.rdpTiles.size());
    // At most a few tiles a draw: appended one by one, which the compiler inlines.
    for (std::uint32_t i = 0; i < count; ++i) {
        data.rdpTiles.emplace_back();
        data.callTiles.emplace_back();
    }
    const std::uint32_t tlut = drawCall.otherModeH & 0xC000;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Tile numbers wrap at eight: four levels from tile 6 use tiles 6, 7, 0 and 1.
        const std::uint32_t t = (drawCall.textureTile + i) & 7;
        const LoadTile& tile = r.tiles[t];
        DrawCallTile& callTile = data.callTiles[first + i];
        // The default entry stays in place, not marked valid, so the tiles after it keep their
        // positions.
        if (tile.line == 0) continue;
        const bool rgba32 = tile.siz == 3 && tile.fmt == 0;
        callTile.valid = 1;
        callTile.loadTile = tile;
        callTile.tlut = tlut;
        // Starts as an empty range, with the minimum above the maximum, so that the first
        // coordinate replaces both.
        callTile.minS = callTile.minT = INT32_MAX;
        callTile.maxS = callTile.maxT = INT32_MIN;
        // A 64-bit word holds 16 texels of 4 bits, and half as many for each size step. 32-bit
        // RGBA is split over both halves of TMEM, so a word counts as 4 texels there, as for 16
        // bits. A line of 8 at size 2 gives 8 << 2 = 32 texels.
        callTile.lineWidth = static_cast<std::uint16_t>(tile.line << (4 - tile.siz + (rgba32 ? 1 : 0)));
        callTile.sampleWidth = sampleSize(tile.masks, tile.cms, tile.uls, tile.lrs);
        callTile.sampleHeight = sampleSize(tile.maskt, tile.cmt, tile.ult, tile.lrt);
        const std::uint32_t sampledBytes =
            tile.line * 8u * (callTile.sampleHeight - 1u) +
            ((static_cast<std::uint32_t>(callTile.sampleWidth) << std::min<std::uint8_t>(tile.siz, 2)) >> 1);
        // 32-bit RGBA and palette lookups leave only half of TMEM for one texture's lines. Exactly
        // 2048 bytes still fit.
        const std::uint32_t limit = (rgba32 || tlut != 0) ? 2048 : 4096;
        callTile.exceedsTMEM = sampledBytes > limit;

        RDPTile& shaderTile = data.rdpTiles[first + i];
        shaderTile.fmt = tile.fmt;
        shaderTile.siz = tile.siz;
        shaderTile.stride = tile.line * 8;
        shaderTile.address = tile.tmem * 8;
        shaderTile.palette = tile.palette;
        // Turns the exponent into a wrap size in texels, 5 into 32; 0 stays 0 for an axis without
        // a mask.
        shaderTile.masks = tile.masks != 0 ? (1 << std::min<std::uint8_t>(tile.masks, 15)) : 0;
        shaderTile.maskt = tile.maskt != 0 ? (1 << std::min<std::uint8_t>(tile.maskt, 15)) : 0;
        shaderTile.shifts = shiftScale(tile.shifts);
        shaderTile.shiftt = shiftScale(tile.shiftt);
        shaderTile.uls = tile.uls / 4.0f;
        shaderTile.ult = tile.ult / 4.0f;
        shaderTile.cms = addressMode(tile.cms, tile.masks);
        shaderTile.cmt = addressMode(tile.cmt, tile.maskt);
        if (drawCall.textureOn) {
            shaderTile.lrs = tile.lrs / 4.0f;
            shaderTile.lrt = tile.lrt / 4.0f;
        } else {
            // With texturing off the tile shrinks to its upper-left point and clamps on both axes,
            // so all coordinates read the same texel.
            shaderTile.lrs = shaderTile.uls;
            shaderTile.lrt = shaderTile.ult;
            shaderTile.cms |= 2;
            shaderTile.cmt |= 2;
        }

        const std::uint32_t start = (rgba32 || tlut != 0) ? (tile.tmem & 0xFF) : tile.tmem;
        const std::uint32_t length = sampledBytes >> 3;
        const std::uint32_t bound = rgba32 ? 256 : 512;
        // The range counts 64-bit words. One that runs past the bound wraps round to the start of
        // TMEM, so the whole area is searched: start 480 with length 256 would end at 736, and
        // becomes 0 to 512.
        const std::uint32_t rangeStart = start + length > bound ? 0 : start;
        const std::uint32_t rangeEnd = start + length > bound ? bound : start + length;
        const TileCopyLookup lookup = setup_.gpu->findTileCopyForRange(
            rangeStart, rangeEnd, callTile.lineWidth, tile.siz, tile.fmt, tile.uls, tlut != 0, tile.palette);
        callTile.overlap = lookup.overlap;
        if (emulatorConfig().copyWithGPU && lookup.id != 0) {
            callTile.fromTileCopy = 1;
            callTile.hash = lookup.id;
            callTile.copyWidth = lookup.width;
            callTile.copyHeight = lookup.height;
            callTile.reinterpret = lookup.reinterpret || tlut != 0;
            callTile.copySiz = lookup.siz;
            callTile.copyFmt = lookup.fmt;
            shaderTile.nativeSampler = 0;
        } else {
            callTile.hash = r.tileReplacementHashes[t];
            // The texture will be read from TMEM itself, which overlaps a tile copy here, so the
            // current framebuffer pair is marked as needing a sync.
            if (lookup.overlap) current.framebufferPairs[current.currentFramebufferPairIndex()].syncRequired = 1;
            // A native sampler wraps or clamps at the texture's own edge, so a clamped axis must
            // end exactly where its mask does. With mask 5 and ul 0, lr 124 spans 32 texels and
            // passes; lr 92 spans 24 and fails.
            auto spansMask = [](std::uint8_t cm, std::uint8_t mask, std::uint16_t ul, std::uint16_t lr) {
                if (mask == 0 || (cm & 2) == 0) return true;
                const std::int32_t span = (static_cast<std::int32_t>(lr) + 4) / 4 - static_cast<std::int32_t>(ul) / 4;
                return span == (1 << std::min<std::uint8_t>(mask, 15));
            };
            const bool exact = spansMask(tile.cms, tile.masks, tile.uls, tile.lrs) &&
                               spansMask(tile.cmt, tile.maskt, tile.ult, tile.lrt);
            // Numbers the nine mode pairs from 1 to 9, with 0 for no native sampler. Wrapping in S
            // and clamping in T gives 1 + 0 + 2 = 3. The highest, 9, fits the four bits that
            // renderFlags keeps.
            shaderTile.nativeSampler = exact ? 1 + 3 * samplerMode(shaderTile.cms) + samplerMode(shaderTile.cmt) : 0;
        }
    }
    drawCall.tileIndex = first;
    drawCall.tileCount = count;

    // The loads made since the previous set-up precede this draw.
    UploadRange& loads = data.ranges[DrawDataRange::loadOperations];
    const std::uint64_t end = loads.end;
    const std::uint64_t total = data.loadOperations.size();
    const std::uint32_t previous = drawCall.loadCount;
    // Extends the draw's load range when set-up runs again before the draw is closed. With 2 loads
    // already held, end 10 and total 13, the range starts at 8 and counts 5. Moving end up to
    // total then keeps a load from being counted twice.
    drawCall.loadIndex = static_cast<std::uint32_t>(end - previous);
    drawCall.loadCount = static_cast<std::uint32_t>(previous + (total - end));
    loads.end = total;
}

}  // namespace Lantern
