// The RDP command handlers every microcode family shares (opcodes 0xC0 to 0xFF), and the raw RDP
// triangles of RDP-only lists. Each decodes its words and calls the RDP state; the texture
// rectangle of a display list consumes the two commands that carry its coordinates and steps.
#include <cmath>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"

namespace Lantern {

namespace {

RDP& rdpOf(RenderState* state) { return *state->rdp; }

void doNothing(RenderState*, DisplayList**) {}

// w1 carries the tile and the upper-left corner, w0 the lower-right corner, in quarter pixels.
// With w1 = 0x01028050 the tile is 1, ulx is 0x028 = 40 (pixel 10) and uly is 0x050 = 80 (pixel
// 20). The 16-bit casts give s, t and the steps their sign: 0xFFE0 becomes -32.
void texRectCommon(RenderState* state, const DisplayList& command, std::uint32_t second0, std::uint32_t second1,
                   bool flip) {
    rdpOf(state).drawTexRect(
        static_cast<std::int32_t>(bitField(command.w1, 12, 12)), static_cast<std::int32_t>(bitField(command.w1, 0, 12)),
        static_cast<std::int32_t>(bitField(command.w0, 12, 12)), static_cast<std::int32_t>(bitField(command.w0, 0, 12)),
        static_cast<std::uint8_t>(bitField(command.w1, 24, 3)), static_cast<std::int16_t>(second0 >> 16),
        static_cast<std::int16_t>(second0 & 0xFFFF), static_cast<std::int16_t>(second1 >> 16),
        static_cast<std::int16_t>(second1 & 0xFFFF), flip);
}

// Display-list form: the two following commands carry s, t and the steps in their w1.
void texRectListForm(RenderState* state, DisplayList** cursor, bool flip) {
    // A copy, because taking the following commands moves the cursor while the corners are still
    // needed afterwards. If either command cannot be taken, nothing is drawn.
    const DisplayList command = **cursor;
    DisplayList coordinates;
    DisplayList steps;
    if (!state->takeFollowingCommand(cursor, coordinates)) return;
    if (!state->takeFollowingCommand(cursor, steps)) return;
    texRectCommon(state, command, coordinates.w1, steps.w1, flip);
}
void texRect(RenderState* state, DisplayList** cursor) { texRectListForm(state, cursor, false); }
void texRectFlip(RenderState* state, DisplayList** cursor) { texRectListForm(state, cursor, true); }

// Raw form: one 16-byte command.
void texRectRaw(RenderState* state, DisplayList** cursor) {
    // The cursor is not moved here; the length of 2 that RDP holds for ids 0x24 and 0x25 accounts
    // for the second command.
    const DisplayList* command = *cursor;
    texRectCommon(state, command[0], command[1].w0, command[1].w1, false);
}
void texRectFlipRaw(RenderState* state, DisplayList** cursor) {
    const DisplayList* command = *cursor;
    texRectCommon(state, command[0], command[1].w0, command[1].w1, true);
}

void fullSync(RenderState* state, DisplayList**) {
    state->fullSync();
    state->raiseDPInterrupt();
}

void setKeyGB(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rdpOf(state).setKeyGB(static_cast<std::uint8_t>(bitField(w1, 24, 8)),
                          static_cast<std::uint8_t>(bitField(w1, 16, 8)), static_cast<std::uint8_t>(bitField(w1, 8, 8)),
                          static_cast<std::uint8_t>(bitField(w1, 0, 8)));
}

void setKeyR(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rdpOf(state).setKeyR(static_cast<std::uint8_t>(bitField(w1, 8, 8)), static_cast<std::uint8_t>(bitField(w1, 0, 8)));
}

std::int32_t field9(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void setConvert(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w0 = (*cursor)->w0;
    const std::uint32_t w1 = (*cursor)->w1;
    // k2 straddles the words: its upper 4 bits end w0 and its lower 5 begin w1. With 3 in w0 and 2
    // in w1 it is (3 << 5) | 2 = 98.
    rdpOf(state).setConvert(field9(bitField(w0, 13, 9)), field9(bitField(w0, 4, 9)),
                            field9((bitField(w0, 0, 4) << 5) | bitField(w1, 27, 5)), field9(bitField(w1, 18, 9)),
                            field9(bitField(w1, 9, 9)), field9(bitField(w1, 0, 9)));
}

void setScissor(RenderState* state, DisplayList** cursor) {
    // Here w0 holds the upper-left corner and w1 the lower-right, the reverse of the rectangle
    // commands.
    const DisplayList& c = **cursor;
    rdpOf(state).setScissor(
        static_cast<std::uint8_t>(bitField(c.w1, 24, 2)), static_cast<std::int32_t>(bitField(c.w0, 12, 12)),
        static_cast<std::int32_t>(bitField(c.w0, 0, 12)), static_cast<std::int32_t>(bitField(c.w1, 12, 12)),
        static_cast<std::int32_t>(bitField(c.w1, 0, 12)));
}

void setPrimDepth(RenderState* state, DisplayList** cursor) {
    const std::uint32_t w1 = (*cursor)->w1;
    rdpOf(state).setPrimDepth(static_cast<std::uint16_t>(w1 >> 16), static_cast<std::uint16_t>(w1 & 0xFFFF));
}

void setOtherMode(RenderState* state, DisplayList** cursor) {
    // The top byte of w0 is the opcode, so 24 bits are kept; otherwise it would end up in the mode
    // word.
    rdpOf(state).setOtherMode(bitField((*cursor)->w0, 0, 24), (*cursor)->w1);
}

// Shared by the tile size and the three load commands, whose fields sit at the same bits. The last
// one can change its meaning: loadBlock passes lrt on as dxt.
struct TileCoordinates {
    std::uint8_t tile;
    std::uint16_t uls, ult, lrs, lrt;
};
TileCoordinates tileCoordinates(const DisplayList& c) {
    return {static_cast<std::uint8_t>(bitField(c.w1, 24, 3)), static_cast<std::uint16_t>(bitField(c.w0, 12, 12)),
            static_cast<std::uint16_t>(bitField(c.w0, 0, 12)), static_cast<std::uint16_t>(bitField(c.w1, 12, 12)),
            static_cast<std::uint16_t>(bitField(c.w1, 0, 12))};
}

void loadTLUT(RenderState* state, DisplayList** cursor) {
    const TileCoordinates t = tileCoordinates(**cursor);
    rdpOf(state).loadTLUT(t.tile, t.uls, t.ult, t.lrs, t.lrt);
}
void setTileSize(RenderState* state, DisplayList** cursor) {
    const TileCoordinates t = tileCoordinates(**cursor);
    rdpOf(state).setTileSize(t.tile, t.uls, t.ult, t.lrs, t.lrt);
}
void loadBlock(RenderState* state, DisplayList** cursor) {
    const TileCoordinates t = tileCoordinates(**cursor);
    rdpOf(state).loadBlock(t.tile, t.uls, t.ult, t.lrs, t.lrt);
}
void loadTile(RenderState* state, DisplayList** cursor) {
    const TileCoordinates t = tileCoordinates(**cursor);
    rdpOf(state).loadTile(t.tile, t.uls, t.ult, t.lrs, t.lrt);
}

void setTile(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rdpOf(state).setTile(
        static_cast<std::uint8_t>(bitField(c.w1, 24, 3)), static_cast<std::uint8_t>(bitField(c.w0, 21, 3)),
        static_cast<std::uint8_t>(bitField(c.w0, 19, 2)), static_cast<std::uint16_t>(bitField(c.w0, 9, 9)),
        static_cast<std::uint16_t>(bitField(c.w0, 0, 9)), static_cast<std::uint8_t>(bitField(c.w1, 20, 4)),
        static_cast<std::uint8_t>(bitField(c.w1, 18, 2)), static_cast<std::uint8_t>(bitField(c.w1, 8, 2)),
        static_cast<std::uint8_t>(bitField(c.w1, 14, 4)), static_cast<std::uint8_t>(bitField(c.w1, 4, 4)),
        static_cast<std::uint8_t>(bitField(c.w1, 10, 4)), static_cast<std::uint8_t>(bitField(c.w1, 0, 4)));
}

void fillRect(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rdpOf(state).fillRect(
        static_cast<std::int32_t>(bitField(c.w1, 12, 12)), static_cast<std::int32_t>(bitField(c.w1, 0, 12)),
        static_cast<std::int32_t>(bitField(c.w0, 12, 12)), static_cast<std::int32_t>(bitField(c.w0, 0, 12)));
}

void setFillColor(RenderState* state, DisplayList** cursor) { rdpOf(state).setFillColor((*cursor)->w1); }
void setFogColor(RenderState* state, DisplayList** cursor) { rdpOf(state).setFogColor((*cursor)->w1); }
void setBlendColor(RenderState* state, DisplayList** cursor) { rdpOf(state).setBlendColor((*cursor)->w1); }
void setEnvColor(RenderState* state, DisplayList** cursor) { rdpOf(state).setEnvColor((*cursor)->w1); }
void setPrimColor(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    rdpOf(state).setPrimColor(static_cast<std::uint8_t>(bitField(c.w0, 8, 5)),
                              static_cast<std::uint8_t>(bitField(c.w0, 0, 8)), c.w1);
}
void setCombine(RenderState* state, DisplayList** cursor) {
    const DisplayList& c = **cursor;
    // w0 becomes the low half and keeps its opcode byte in bits 24 to 31, so that byte also takes
    // part in the compare in RDP::setCombine.
    rdpOf(state).setCombine(static_cast<std::uint64_t>(c.w0) | (static_cast<std::uint64_t>(c.w1) << 32));
}

struct ImageFields {
    std::uint8_t fmt, siz;
    std::uint16_t width;
};
ImageFields imageFields(std::uint32_t w0) {
    // The command stores the width less one: 0x13F means 320 pixels. The largest field, 0xFFF,
    // gives 4096, which still fits 16 bits.
    return {static_cast<std::uint8_t>(bitField(w0, 21, 3)), static_cast<std::uint8_t>(bitField(w0, 19, 2)),
            static_cast<std::uint16_t>(bitField(w0, 0, 12) + 1)};
}
void setTextureImage(RenderState* state, DisplayList** cursor) {
    const ImageFields f = imageFields((*cursor)->w0);
    rdpOf(state).setTextureImage(f.fmt, f.siz, f.width, (*cursor)->w1);
}
void setDepthImage(RenderState* state, DisplayList** cursor) { rdpOf(state).setDepthImage((*cursor)->w1); }
void setColorImage(RenderState* state, DisplayList** cursor) {
    const ImageFields f = imageFields((*cursor)->w0);
    rdpOf(state).setColorImage(f.fmt, f.siz, f.width, (*cursor)->w1);
}

// --- Raw triangles ---

std::int32_t signExtend(std::uint32_t value, int bits) {
    // Flipping the sign bit and then subtracting it moves negative values below zero. For 14 bits,
    // 0x3FFC becomes 0x1FFC - 0x2000 = -4, which is -1 pixel in quarter pixels. The value must
    // have no bits set above the field.
    const std::uint32_t sign = 1u << (bits - 1);
    return static_cast<std::int32_t>((value ^ sign) - sign);
}

// An attribute of the published shade, texture or depth block: integer halves in one word,
// fraction halves in another, as s15.16.
double fixedAttribute(std::uint32_t integerWord, std::uint32_t fractionWord, bool high) {
    // The halves are joined before the signed cast, so the integer half gives the sign: 0xFFFF and
    // 0x8000 make 0xFFFF8000, or -0.5.
    const std::uint32_t integer = high ? integerWord >> 16 : integerWord & 0xFFFF;
    const std::uint32_t fraction = high ? fractionWord >> 16 : fractionWord & 0xFFFF;
    return static_cast<std::int32_t>((integer << 16) | fraction) / 65536.0;
}

// Edge values in pixels. The H edge runs the full height from yh to yl; the L edge starts at ym.
struct TriangleEdges {
    double yh, ym, yl;
    double xh, xm, xl;
    double dxhdy;
};

// Turns edge and slope coefficients back into three vertices for drawTris: the corners come from
// the edges, and each attribute is a plane evaluated at those corners. The cursor must point at
// the whole command in one run, 4 to 22 entries long by the same id bits as its length in RDP.
void rawTriangle(RenderState* state, DisplayList** cursor) {
    const DisplayList* words = *cursor;
    const std::uint32_t id = (words[0].w0 >> 24) & 0x3F;
    const bool shade = (id & 4) != 0;
    const bool texture = (id & 2) != 0;
    const bool depth = (id & 1) != 0;
    const std::uint8_t levels = static_cast<std::uint8_t>(bitField(words[0].w0, 19, 3));
    const std::uint8_t tile = static_cast<std::uint8_t>(bitField(words[0].w0, 16, 3));
    TriangleEdges e;
    e.yl = signExtend(bitField(words[0].w0, 0, 14), 14) / 4.0;
    e.ym = signExtend(bitField(words[0].w1, 16, 14), 14) / 4.0;
    e.yh = signExtend(bitField(words[0].w1, 0, 14), 14) / 4.0;
    e.xl = static_cast<std::int32_t>(words[1].w0) / 65536.0;
    e.xh = static_cast<std::int32_t>(words[2].w0) / 65536.0;
    e.dxhdy = static_cast<std::int32_t>(words[2].w1) / 65536.0;
    e.xm = static_cast<std::int32_t>(words[3].w0) / 65536.0;
    // The top corner is the start of the H edge, the bottom one is that edge followed down to yl,
    // and the middle one is where the L edge starts. With xh 100, slope 0.5, yh 10 and yl 50 the
    // bottom corner is (120, 50).
    const double x[3] = {e.xh, e.xh + e.dxhdy * (e.yl - e.yh), e.xl};
    const double y[3] = {e.yh, e.yl, e.ym};

    // The optional blocks follow the edges in the order shade, texture, depth; a shade or texture
    // block that is present moves this pointer on by 8 entries.
    const DisplayList* block = words + 4;
    // Evaluates base + dx * (x - xh) + dy * (y - yh) for one attribute of a coefficient block:
    // words 0/2 base, 1/3 x slope, 5/7 y slope (integer/fraction).
    auto evaluate = [&](const DisplayList* b, int component, int vertex) {
        // Components 0 to 3 lie in the upper and lower half of w0, then of w1. At vertex 0 both
        // distances are zero, so the result is the base. The slopes along the edge, in words 4 and
        // 6, are not needed because x and y already place the vertex.
        const bool high = (component & 1) == 0;
        const bool second = component >= 2;
        auto pick = [&](int integerIndex, int fractionIndex) {
            return fixedAttribute(second ? b[integerIndex].w1 : b[integerIndex].w0,
                                  second ? b[fractionIndex].w1 : b[fractionIndex].w0, high);
        };
        return pick(0, 2) + pick(1, 3) * (x[vertex] - e.xh) + pick(5, 7) * (y[vertex] - e.yh);
    };
    float colors[12] = {};
    if (shade) {
        for (int v = 0; v < 3; ++v) {
            for (int c = 0; c < 4; ++c) colors[4 * v + c] = static_cast<float>(evaluate(block, c, v) / 255.0);
        }
        block += 8;
    }
    float texcoords[6] = {};
    float w[3] = {1.0f, 1.0f, 1.0f};
    if (texture) {
        // Bit 19 switches perspective on, so the other mode in force when the triangle is decoded
        // decides.
        const bool perspective = (rdpOf(state).otherModeHigh & (1u << 19)) != 0;
        for (int v = 0; v < 3; ++v) {
            const double s = evaluate(block, 0, v);
            const double t = evaluate(block, 1, v);
            if (perspective) {
                const double wv = evaluate(block, 2, v);
                // s and t arrive scaled by an inverse depth, which the division takes out. The
                // vertex w grows as that value falls: wv = 16384 gives w = 4000 and the same
                // texture coordinates as the branch below.
                texcoords[2 * v] = static_cast<float>(s / wv * 1024.0);
                texcoords[2 * v + 1] = static_cast<float>(t / wv * 1024.0);
                w[v] = static_cast<float>(65536000.0 / wv);
            } else {
                texcoords[2 * v] = static_cast<float>(s * 1024.0 / 16384.0);
                texcoords[2 * v + 1] = static_cast<float>(t * 1024.0 / 16384.0);
            }
        }
        block += 8;
    }
    float z[3] = {};
    if (depth) {
        // Depth uses whole 32-bit words, not split halves, so it bypasses fixedAttribute. The sums
        // are made in double, where they cannot wrap as 32-bit integers would, and dividing by
        // 2^31 maps 0x40000000 to 0.5.
        const double base = static_cast<std::int32_t>(block[0].w0);
        const double dzdx = static_cast<std::int32_t>(block[0].w1);
        const double dzdy = static_cast<std::int32_t>(block[1].w1);
        for (int v = 0; v < 3; ++v) {
            z[v] = static_cast<float>((base + dzdx * (x[v] - e.xh) + dzdy * (y[v] - e.yh)) / 2147483648.0);
        }
    }
    float positions[12];
    for (int v = 0; v < 3; ++v) {
        positions[4 * v] = static_cast<float>(x[v]);
        positions[4 * v + 1] = static_cast<float>(y[v]);
        positions[4 * v + 2] = z[v];
        positions[4 * v + 3] = w[v];
    }
    // The field holds the highest level, so one is added to make a count: 0 means a single level.
    rdpOf(state).drawTris(1, positions, texcoords, colors, tile, static_cast<std::uint8_t>(levels + 1));
}

// Both forms are the same function except for the texture rectangles, whose extra words are
// separate commands in a display list but part of the command in a raw one.
struct RDPHandler {
    std::uint8_t opcode;
    GBIFunction listForm;
    GBIFunction rawForm;
};

// There is no entry for 0xF1, so setup leaves its slot as it was.
constexpr RDPHandler kHandlers[] = {
    {0xE4, texRect, texRectRaw},
    {0xE5, texRectFlip, texRectFlipRaw},
    {0xE6, doNothing, doNothing},
    {0xE7, doNothing, doNothing},
    {0xE8, doNothing, doNothing},
    {0xE9, fullSync, fullSync},
    {0xEA, setKeyGB, setKeyGB},
    {0xEB, setKeyR, setKeyR},
    {0xEC, setConvert, setConvert},
    {0xED, setScissor, setScissor},
    {0xEE, setPrimDepth, setPrimDepth},
    {0xEF, setOtherMode, setOtherMode},
    {0xF0, loadTLUT, loadTLUT},
    {0xF2, setTileSize, setTileSize},
    {0xF3, loadBlock, loadBlock},
    {0xF4, loadTile, loadTile},
    {0xF5, setTile, setTile},
    {0xF6, fillRect, fillRect},
    {0xF7, setFillColor, setFillColor},
    {0xF8, setFogColor, setFogColor},
    {0xF9, setBlendColor, setBlendColor},
    {0xFA, setPrimColor, setPrimColor},
    {0xFB, setEnvColor, setEnvColor},
    {0xFC, setCombine, setCombine},
    {0xFD, setTextureImage, setTextureImage},
    {0xFE, setDepthImage, setDepthImage},
    {0xFF, setColorImage, setColorImage},
};

}  // namespace

void setupRDPCommands(GBI& gbi, bool fullOpcodes) {
    for (const RDPHandler& handler : kHandlers) {
        // A raw list uses ids without the top two opcode bits: 0xE4 goes to slot 0x24.
        const std::uint32_t slot = fullOpcodes ? handler.opcode : handler.opcode - 0xC0u;
        gbi.table[slot] = fullOpcodes ? handler.listForm : handler.rawForm;
    }
    // Filled for raw lists alone; with full opcodes, slots 0x08 to 0x0F are left to the
    // microcode's own commands.
    if (!fullOpcodes) {
        for (std::uint32_t id = 0x08; id <= 0x0F; ++id) gbi.table[id] = rawTriangle;
    }
    gbi.table[0x00] = doNothing;
}

}  // namespace Lantern
