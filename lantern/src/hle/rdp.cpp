// RDP state: construction and reset, the setters the RDP commands and the RSP call (each marks
// what it changed so the next draw takes it), the stacks of the extended commands, and the
// framebuffer-pair upkeep that starts a new pair whenever the colour or depth image changed.
#include "lantern/src/hle/rdp.h"

#include <algorithm>
#include <cstring>

#include "lantern/src/hle/render_state.h"

namespace Lantern {

namespace {

// Red is the top byte and alpha the lowest, and 255 maps to exactly 1.0: 0xFF8000FF gives red 1.0,
// green 128 / 255 = 0.502, blue 0 and alpha 1.0.
Color4 unpackColor(std::uint32_t color) {
    return Color4{{((color >> 24) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                   (color & 0xFF) / 255.0f}};
}

// Raw triangles: 4 words of edges, plus 8 for texture, 8 for shading and 2 for depth.
std::uint8_t triangleLength(std::uint32_t id) {
    // Counted in 8-byte commands. The bit tests must match those of the raw triangle handler,
    // which steps over the same blocks: 0x08 gives 4, 0x0C gives 12 and 0x0F gives 4 + 8 + 8 + 2 =
    // 22.
    return static_cast<std::uint8_t>(4 + ((id & 2) ? 8 : 0) + ((id & 4) ? 8 : 0) + ((id & 1) ? 2 : 0));
}

}  // namespace

// The lengths are looked up by the low six bits of a raw RDP opcode. An id with no length of its
// own counts as one command; 0x24 and 0x25 are the raw texture rectangles, which keep s, t and the
// steps in a second command.
RDP::RDP(RenderState* owner) : state(owner) {
    std::fill(std::begin(commandLengths_), std::end(commandLengths_), 1);
    for (std::uint32_t id = 0x08; id <= 0x0F; ++id) commandLengths_[id] = triangleLength(id);
    commandLengths_[0x24] = 2;
    commandLengths_[0x25] = 2;
}

void RDP::reset() {
    // Setting the depths and entry 0 is enough, because a push overwrites the slot above with the
    // current entry before that slot can be read. Tiles, images and TMEM are left as they are.
    combineStack.depth = envColorStack.depth = primColorStack.depth = primDepthStack.depth = 1;
    blendColorStack.depth = fogColorStack.depth = fillColorStack.depth = scissorStack.depth = 1;
    otherModeLow = otherModeHigh = 0;
    combineStack.entries[0] = 0;
    envColorStack.entries[0] = Color4{};
    primColorStack.entries[0] = PrimColor{};
    primDepthStack.entries[0] = PrimDepth{};
    blendColorStack.entries[0] = Color4{};
    fogColorStack.entries[0] = Color4{};
    fillColorStack.entries[0] = 0;
    std::fill(std::begin(convertK), std::end(convertK), 0);
    std::fill(std::begin(keyCenter), std::end(keyCenter), 0.0f);
    std::fill(std::begin(keyScale), std::end(keyScale), 0.0f);
    extendedFlags = 0;
    rectMode = 0;
    scissorStack.entries[0] = ScissorEntry{SubpixelRect(0, 0, 8192, 8192), 0};
    // These arrays are indexed by the depth itself, while the stack entries use depth - 1; so they
    // have 17 slots and the first scissor uses slot 1. 2048 means no alignment.
    scissorLeftOrigins[1] = 2048;
    scissorRightOrigins[1] = 2048;
    partialFill = partialRemaining = 0;
    rectOrigin = OriginRecord{};
    scissorOrigin = OriginRecord{};
}

// The stacks keep their contents. A scissor already set also keeps its edges, since its origin was
// applied when it was set.
void RDP::resetPerFrame() {
    rectOrigin = OriginRecord{};
    scissorOrigin = OriginRecord{};
    extendedFlags = 0;
    rectMode = 0;
}

void RDP::markTexture() { state->markAttributeChanged(DrawAttributeChanges::Texture); }

// With extended addressing an address with bit 31 set names RDRAM directly (bit 31 dropped);
// otherwise the RDP sees 24 address bits.
static std::uint32_t imageAddress(const RenderState& state, std::uint32_t address) {
    // 0x81000000 becomes 0x01000000 with extended addressing on, but 0 with it off, where the top
    // byte is dropped.
    if (state.extendedAddressing && (address & RenderState::kDirectAddressBit) != 0) return address & 0x7FFFFFFFu;
    return address & 0xFFFFFF;
}

void RDP::setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    texture = TextureImage{imageAddress(*state, address), fmt, siz, width};
    markTexture();
}

void RDP::setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
    address = imageAddress(*state, address);
    // The compare uses the converted address, so two spellings of one address count as the same
    // image. Returning early leaves the changed flag alone: a change still waiting for a draw is
    // not lost.
    if (colorImage.address == address && colorImage.fmt == fmt && colorImage.siz == siz && colorImage.width == width) {
        return;
    }
    colorImage.address = address;
    colorImage.fmt = fmt;
    colorImage.siz = siz;
    colorImage.width = width;
    // A note for checkFramebufferPair: several image changes with no draw between them lead to one
    // new pair, not one each.
    colorImage.changed = 1;
}

void RDP::setDepthImage(std::uint32_t address) {
    address = imageAddress(*state, address);
    if (depthImage.address == address) return;
    depthImage.address = address;
    depthImage.changed = 1;
}

void RDP::setTile(std::uint8_t tile, std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem,
                  std::uint8_t palette, std::uint8_t cmt, std::uint8_t cms, std::uint8_t maskt, std::uint8_t masks,
                  std::uint8_t shiftt, std::uint8_t shifts) {
    LoadTile& t = tiles[tile & 7];
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    t.tmem = tmem;
    t.palette = palette;
    t.cmt = cmt;
    t.cms = cms;
    t.maskt = maskt;
    t.masks = masks;
    t.shiftt = shiftt;
    t.shifts = shifts;
    markTexture();
}

void RDP::setTileSize(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    LoadTile& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    markTexture();
}

void RDP::setOtherMode(std::uint32_t high, std::uint32_t low) {
    if (otherModeHigh == high && otherModeLow == low) return;
    otherModeHigh = high;
    otherModeLow = low;
    state->markAttributeChanged(DrawAttributeChanges::OtherMode);
}

void RDP::setCombine(std::uint64_t combine) {
    if (combineStack.current() == combine) return;
    combineStack.current() = combine;
    state->markAttributeChanged(DrawAttributeChanges::Combine);
}

void RDP::setFillColor(std::uint32_t color) {
    fillColorStack.current() = color;
    state->markAttributeChanged(DrawAttributeChanges::FillColor);
}

void RDP::setBlendColor(std::uint32_t color) {
    blendColorStack.current() = unpackColor(color);
    state->markAttributeChanged(DrawAttributeChanges::BlendColor);
}

void RDP::setFogColor(std::uint32_t color) {
    fogColorStack.current() = unpackColor(color);
    state->markAttributeChanged(DrawAttributeChanges::FogColor);
}

void RDP::setEnvColor(std::uint32_t color) {
    envColorStack.current() = unpackColor(color);
    state->markAttributeChanged(DrawAttributeChanges::EnvColor);
}

void RDP::setPrimColor(std::uint8_t lodMinimum, std::uint8_t lodFraction, std::uint32_t color) {
    PrimColor& prim = primColorStack.current();
    prim.color = unpackColor(color);
    // The divisors are not the largest inputs, so neither value reaches 1.0: fraction 255 gives
    // 0.996 and a 5-bit minimum of 31 gives 0.969.
    prim.lodFraction = lodFraction / 256.0f;
    prim.lodMinimum = lodMinimum / 32.0f;
    prim.rawFraction = lodFraction;
    prim.rawMinimum = lodMinimum;
    state->markAttributeChanged(DrawAttributeChanges::PrimColor);
}

void RDP::setPrimDepth(std::uint16_t z, std::uint16_t dz) {
    // Bit 15 of z is dropped, so 0x7FFF and 0xFFFF both give 1.0; dz uses all 16 bits.
    primDepthStack.current() = PrimDepth{(z & 0x7FFF) / 32767.0f, dz / 65535.0f};
    state->markAttributeChanged(DrawAttributeChanges::PrimDepth);
}

void RDP::setKeyGB(std::uint8_t centerG, std::uint8_t scaleG, std::uint8_t centerB, std::uint8_t scaleB) {
    keyCenter[1] = centerG / 255.0f;
    keyScale[1] = scaleG / 255.0f;
    keyCenter[2] = centerB / 255.0f;
    keyScale[2] = scaleB / 255.0f;
    state->markAttributeChanged(DrawAttributeChanges::Key);
}

void RDP::setKeyR(std::uint8_t centerR, std::uint8_t scaleR) {
    keyCenter[0] = centerR / 255.0f;
    keyScale[0] = scaleR / 255.0f;
    state->markAttributeChanged(DrawAttributeChanges::Key);
}

void RDP::setConvert(std::int32_t k0, std::int32_t k1, std::int32_t k2, std::int32_t k3, std::int32_t k4,
                     std::int32_t k5) {
    const std::int32_t k[6] = {k0, k1, k2, k3, k4, k5};
    std::copy(k, k + 6, convertK);
    state->markAttributeChanged(DrawAttributeChanges::Convert);
}

void RDP::setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    setScissor(mode, ulx, uly, lrx, lry, scissorOrigin);
}

void RDP::setScissor(std::uint8_t mode, std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry,
                     const OriginRecord& origin) {
    ScissorEntry& entry = scissorStack.current();
    // The offset is added first, then the edge alignment, and the clamp comes last so that the
    // limits bound the final position. y has no alignment. With a 320-pixel image, ulx 40, offset
    // 0 and left origin 512, the left edge is 40 + 640 = 680, or pixel 170.
    entry.rect = SubpixelRect(std::clamp(alignX(ulx + origin.ulxOffset, origin.leftOrigin), origin.minX, origin.maxX),
                              std::clamp(uly + origin.ulyOffset, origin.minY, origin.maxY),
                              std::clamp(alignX(lrx + origin.lrxOffset, origin.rightOrigin), origin.minX, origin.maxX),
                              std::clamp(lry + origin.lryOffset, origin.minY, origin.maxY));
    entry.mode = mode;
    scissorLeftOrigins[scissorStack.depth] = origin.leftOrigin;
    scissorRightOrigins[scissorStack.depth] = origin.rightOrigin;
    state->markAttributeChanged(DrawAttributeChanges::Scissor);
}

void RDP::setExtendedFlags(std::uint32_t mask, std::uint32_t bits) {
    extendedFlags = (extendedFlags & ~mask) | (bits & mask);
    state->markAttributeChanged(DrawAttributeChanges::RDPExtended);
}

void RDP::setTileReplacementHash(std::uint8_t tile, std::uint64_t hash) {
    tileReplacementHashes[tile & 7] = hash;
    markTexture();
}

std::int32_t RDP::alignX(std::int32_t x, std::uint16_t origin) const {
    if (origin >= 2048) return x;
    // The factor 4 turns pixels into quarter pixels: 320 x 512 x 4 / 1024 = 640, half of the
    // image. The width is read at the call, so the colour image has to be set before a scissor
    // that aligns to it.
    return x + static_cast<std::int32_t>(colorImage.width) * origin * 4 / 1024;
}

void RDP::checkFramebufferPair() {
    if (!colorImage.changed && !depthImage.changed) return;
    // The order matters: the draw call being built still belongs to the old images, so it is
    // flushed before their pair is finished and the new one added. When both images changed, the
    // reason given is the colour image.
    state->flushDrawCall();
    state->finishFramebufferPair(colorImage.changed ? kFlushColorImageChanged : kFlushDepthImageChanged);
    state->workload().addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                         depthImage.address);
    colorImage.changed = 0;
    depthImage.changed = 0;
    state->markAttributeChanged(DrawAttributeChanges::FramebufferPair);
}

// --- Stacks ---

void RDP::pushScissor() {
    // Taken before the push, which raises the depth. A full stack returns early, so the slots
    // written below go up to index 16 at most. Nothing is marked, since the new entry equals the
    // old one.
    const std::uint32_t from = scissorStack.depth;
    if (!scissorStack.push()) return;
    scissorLeftOrigins[scissorStack.depth] = scissorLeftOrigins[from];
    scissorRightOrigins[scissorStack.depth] = scissorRightOrigins[from];
}

void RDP::popScissor() {
    // The origins need no restoring: the lower depth selects the slot written for that entry. At
    // depth 1 the pop fails and nothing is marked.
    if (scissorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::Scissor);
}

// A push leaves the current value as it was, so it marks nothing; a pop may bring back another
// value and marks the attribute. The colour stacks below work the same way.
void RDP::pushCombine() { combineStack.push(); }
void RDP::popCombine() {
    if (combineStack.pop()) state->markAttributeChanged(DrawAttributeChanges::Combine);
}
void RDP::pushEnvColor() { envColorStack.push(); }
void RDP::popEnvColor() {
    if (envColorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::EnvColor);
}
void RDP::pushBlendColor() { blendColorStack.push(); }
void RDP::popBlendColor() {
    if (blendColorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::BlendColor);
}
void RDP::pushFogColor() { fogColorStack.push(); }
void RDP::popFogColor() {
    if (fogColorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::FogColor);
}
void RDP::pushFillColor() { fillColorStack.push(); }
void RDP::popFillColor() {
    if (fillColorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::FillColor);
}
// The entry holds the LOD fraction and minimum too, so a pop brings them back with the colour.
void RDP::pushPrimColor() { primColorStack.push(); }
void RDP::popPrimColor() {
    if (primColorStack.pop()) state->markAttributeChanged(DrawAttributeChanges::PrimColor);
}

}  // namespace Lantern
