// Background rectangles. The image is larger than TMEM, so it is loaded and drawn in horizontal
// strips, each one load tile and one texture rectangle, inside one S2D command group so the GPU
// side can treat the strips as one image. When the whole image has a replacement texture, or lies
// in a framebuffer the GPU can copy, it is drawn at once instead. A record whose strips have no
// rows (strip height 0, or no rows fitting one load) or a pixel size the console has not draws
// nothing and is reported.
#include "lantern/src/hle/s2d_background.h"

#include <algorithm>

#include <xxhash.h>

#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "lantern/src/hle/texture_cache_service.h"
#include "runtime/base/guest_memory.h"

namespace Lantern {

namespace {

constexpr std::uint32_t kRecordSize = 40;
constexpr std::uint8_t kFormatCI = 2;
constexpr std::uint8_t kLargestPixelSize = 3;  // 32-bit

// The published background record; positions and sizes in 10.2, image x and y in 10.5.
struct Background {
    std::uint16_t imageX, imageW;
    std::int16_t frameX;
    std::uint16_t frameW;
    std::uint16_t imageY, imageH;
    std::int16_t frameY;
    std::uint16_t frameH;
    std::uint32_t imagePtr;
    std::uint16_t imageLoad;
    std::uint8_t imageFmt, imageSiz;
    std::uint16_t imagePal, imageFlip;
    std::uint16_t tmemH;           // copy form: rows per load (10.2)
    std::uint16_t scaleW, scaleH;  // one-cycle form (5.10)
    std::int32_t imageYorig;       // one-cycle form (20.5)
};

// Both forms of the record go through this one reader, so it fills the copy form's and the
// one-cycle form's fields alike. Offset 30 is read twice, as `tmemH` and as `scaleH`, and which of
// the two means anything depends on the drawing function that asked. The caller must have checked
// that the record lies in RAM.
Background readBackground(const std::uint8_t* rdram, std::uint32_t address) {
    const std::uint32_t a = runtime::kGuestMemoryBase + address;
    Background bg;
    bg.imageX = runtime::mem_u16(rdram, a + 0);
    bg.imageW = runtime::mem_u16(rdram, a + 2);
    bg.frameX = runtime::mem_s16(rdram, a + 4);
    bg.frameW = runtime::mem_u16(rdram, a + 6);
    bg.imageY = runtime::mem_u16(rdram, a + 8);
    bg.imageH = runtime::mem_u16(rdram, a + 10);
    bg.frameY = runtime::mem_s16(rdram, a + 12);
    bg.frameH = runtime::mem_u16(rdram, a + 14);
    bg.imagePtr = runtime::mem_u32(rdram, a + 16);
    bg.imageLoad = runtime::mem_u16(rdram, a + 20);
    bg.imageFmt = runtime::mem_u8(rdram, a + 22);
    bg.imageSiz = runtime::mem_u8(rdram, a + 23);
    bg.imagePal = runtime::mem_u16(rdram, a + 24);
    bg.imageFlip = runtime::mem_u16(rdram, a + 26);
    bg.tmemH = runtime::mem_u16(rdram, a + 30);
    bg.scaleW = runtime::mem_u16(rdram, a + 28);
    bg.scaleH = runtime::mem_u16(rdram, a + 30);
    bg.imageYorig = runtime::mem_s32(rdram, a + 32);
    return bg;
}

// The width is 10.2, so the first shift leaves whole pixels, and the size code then scales them to
// bytes by way of half bytes. A 16-bit image with `imageW` 1280 gives 320 pixels, 320 << 2 = 1280
// half bytes, 640 bytes.
std::uint32_t imageRowBytes(const Background& bg) { return ((bg.imageW >> 2u) << bg.imageSiz) >> 1; }

// XXH3-64 of the image's rows followed by its size, format, load and palette fields; 0 when the
// image does not lie in guest RAM.
std::uint64_t imageHash(const RenderState& state, const Background& bg, std::uint32_t image) {
    const std::uint64_t length = static_cast<std::uint64_t>(imageRowBytes(bg)) * (bg.imageH >> 2);
    if (!state.inRAM(image, length)) return 0;
    XXH3_state_t* hasher = XXH3_createState();
    XXH3_64bits_reset(hasher);
    XXH3_64bits_update(hasher, state.rdram + image, length);
    // The fields are laid out byte by byte, low byte first, so the hash depends on neither struct
    // padding nor host byte order. Their order is part of the key: changing it changes the hash
    // that replacement textures are looked up by.
    const std::uint8_t fields[6] = {bg.imageSiz,
                                    bg.imageFmt,
                                    static_cast<std::uint8_t>(bg.imageLoad),
                                    static_cast<std::uint8_t>(bg.imageLoad >> 8),
                                    static_cast<std::uint8_t>(bg.imagePal),
                                    static_cast<std::uint8_t>(bg.imagePal >> 8)};
    XXH3_64bits_update(hasher, fields, sizeof(fields));
    const std::uint64_t hash = XXH3_64bits_digest(hasher);
    XXH3_freeState(hasher);
    return hash;
}

// The whole-image attempt: true when it drew the image.
bool tryWholeImage(RenderState& state, const Background& bg, std::uint32_t image, std::uint64_t& hash) {
    if (!state.enhancementConfig().framebufferFastPath) return false;
    hash = imageHash(state, bg, image);
    const std::uint32_t end = image + imageRowBytes(bg) * (bg.imageH >> 2);
    const bool replaced = hash != 0 && state.services().textureCache->hasReplacement(hash);
    if (!replaced && !state.services().gpu->framebufferHoldsRange(image, end)) return false;
    RDP& rdp = *state.rdp;
    state.beginS2DCommand(hash);
    rdp.setTileReplacementHash(0, hash);
    // Tile corners are inclusive, hence the 4 (one texel in 10.2) taken off each size: a width of
    // 1280 ends at 1276, which is texel 319.
    rdp.setTileSize(0, 0, 0, static_cast<std::uint16_t>(bg.imageW - 4), static_cast<std::uint16_t>(bg.imageH - 4));
    rdp.loadTile(7, 0, 0, static_cast<std::uint16_t>(bg.imageW - 4), static_cast<std::uint16_t>(bg.imageH - 4));
    // In copy mode the rectangle's right and bottom edges are inclusive too. The S step of 4096 is
    // 4.0 in 5.10, because copy mode advances four pixels per clock; the T step of 1024 is one row
    // per line.
    rdp.drawTexRect(bg.frameX, bg.frameY, bg.frameX + bg.frameW - 4, bg.frameY + bg.frameH - 4, 0, 0, 0, 4096, 1024,
                    false);
    // Cleared at once, so that a later draw through tile 0 does not pick up this image's
    // replacement.
    rdp.clearTileReplacementHash(0);
    state.endS2DCommand();
    return true;
}

// Both checks report their own fault, and on false the callers return before touching any RDP
// state. The range check comes first because reading the record relies on it.
bool readRecord(RenderState& state, std::uint32_t address, Background& bg) {
    if (!state.inRAM(address, kRecordSize)) {
        state.reportFault(ListFault::OutsideRAM, address);
        return false;
    }
    bg = readBackground(state.rdram, address);
    // The size shifts row widths: only the console's four pixel sizes (4 to 32 bits) can.
    if (bg.imageSiz > kLargestPixelSize) {
        state.reportFault(ListFault::PixelSize, address);
        return false;
    }
    return true;
}

}  // namespace

void drawBackgroundCopy(RenderState& state, std::uint32_t address) {
    Background bg;
    if (!readRecord(state, address, bg)) return;
    RDP& rdp = *state.rdp;
    const std::uint32_t image = state.rsp->fromSegmentedUnmasked(bg.imagePtr);
    rdp.setTextureImage(bg.imageFmt, bg.imageSiz, static_cast<std::uint16_t>(bg.imageW >> 2), image);
    const std::uint32_t shift = bg.imageSiz + 1u + (bg.imageSiz != 3 ? 1u : 0u);
    const std::uint16_t line = static_cast<std::uint16_t>(bg.imageW >> shift);
    // Tile 7 is the one loaded through and tile 0 the one sampled. Both are set before the
    // whole-image attempt, since that path and the strips use the same pair.
    for (std::uint8_t tile : {std::uint8_t{7}, std::uint8_t{0}}) {
        rdp.setTile(tile, bg.imageFmt, bg.imageSiz, line, 0, static_cast<std::uint8_t>(bg.imagePal), 0, 0, 0, 0, 0, 0);
    }
    std::uint64_t hash = 0;
    if (tryWholeImage(state, bg, image, hash)) return;

    std::uint32_t stripHeight = bg.tmemH;
    if (bg.imageFmt == kFormatCI) stripHeight /= 2;
    // Tested after the halving, which can itself turn 1 into 0, and before both the division below
    // and the opening of the command group, so an early return leaves no group open.
    if (stripHeight == 0) {
        state.reportFault(ListFault::ZeroStripHeight, address);
        return;
    }
    state.beginS2DCommand(hash);
    const std::uint32_t strips = bg.imageH / stripHeight;
    // Set once for all strips: each load lands at the start of TMEM, so tile 0 samples from T 0
    // every time while only tile 7's rows move. With a strip height of 24, strip 2 has `row` 48,
    // loads 48 to 68 (image rows 12 to 17) and is drawn 48 below `frameY`.
    rdp.setTileSize(0, 0, 0, static_cast<std::uint16_t>(bg.imageW - 4), static_cast<std::uint16_t>(stripHeight - 4));
    for (std::uint32_t i = 0; i < strips; ++i) {
        const std::uint32_t row = i * stripHeight;
        rdp.loadTile(7, 0, static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(bg.imageW - 4),
                     static_cast<std::uint16_t>(row + stripHeight - 4));
        const std::int32_t top = bg.frameY + static_cast<std::int32_t>(row);
        rdp.drawTexRect(bg.frameX, top, bg.frameX + bg.frameW - 4, top + static_cast<std::int32_t>(stripHeight) - 4, 0,
                        0, 0, 4096, 1024, false);
    }
    state.endS2DCommand();
}

void drawBackgroundOneCycle(RenderState& state, std::uint32_t address) {
    Background bg;
    if (!readRecord(state, address, bg)) return;
    // Besides having nothing to draw, a zero size would be a divisor when the source start is
    // wrapped in step 4.
    if (bg.imageW == 0 || bg.imageH == 0) return;
    RDP& rdp = *state.rdp;
    const SubpixelRect scissor = rdp.scissorRect();
    // A scale of 0 is raised to 1 because both scales are used as divisors below.
    const std::int64_t sw = std::max<std::uint16_t>(bg.scaleW, 1);
    const std::int64_t sh = std::max<std::uint16_t>(bg.scaleH, 1);
    const bool flip = (bg.imageFlip & 1) != 0;

    // 1-2. Clip the frame to the image's scaled size and to the scissor.
    std::int64_t frameX = bg.frameX;
    const std::int64_t frameW = bg.frameW;
    // The scaled width is rounded down to a whole pixel strictly below its exact value. With
    // `imageW` 1280 and `sw` 2048 it is 640, then 636, so a frame 1280 wide has an excess of 644.
    // A width that scales to 0 becomes -4, which makes the visible width negative and ends the
    // draw.
    const std::int64_t excess = std::max<std::int64_t>(0, frameW - (((bg.imageW * 1024 / sw) - 1) & ~3ll));
    if (flip) frameX += excess;
    const std::int64_t right = std::max<std::int64_t>(0, frameW - excess + frameX - scissor.lrx);
    const std::int64_t left = std::max<std::int64_t>(0, scissor.ulx - frameX);
    // Example: a frame at -40, 1280 wide, with no excess and a scissor from 0 to 1280, loses 40 on
    // the left and nothing on the right, leaving 1240.
    const std::int64_t visibleW = frameW - excess - left - right;
    if (visibleW <= 0) return;
    std::int64_t frameH = bg.frameH;
    frameH -= std::max<std::int64_t>(0, frameH - (((bg.imageH * 1024 / sh) - 1) & ~3ll));
    const std::int64_t top = std::max<std::int64_t>(0, scissor.uly - bg.frameY);
    const std::int64_t visibleH = frameH - std::max<std::int64_t>(0, frameH + bg.frameY - scissor.lry) - top;
    if (visibleH <= 0) return;

    // 3. Bilinear filtering reads one more texel row and column.
    std::int64_t margin = (state.rsp->objRenderMode & 8) != 0 ? 1 : 0;
    // Bits 12 and 13 are the RDP's texture filter, where 2 is bilinear. With this option on, the
    // RDP's actual filter overrules the object render mode, and without the margin one more row
    // per load can be drawn.
    if (state.enhancementConfig().fixBilerpMismatch && ((rdp.otherModeHigh >> 12) & 3) != 2) margin = 0;

    // 4. Source start in 10.5, wrapped into the image.
    const std::int64_t imageW8 = static_cast<std::int64_t>(bg.imageW) * 8;
    const std::int64_t imageH8 = static_cast<std::int64_t>(bg.imageH) * 8;
    // 5.10 times 10.2 has 12 fraction bits, so shifting by 7 leaves 10.5: 10 clipped pixels (40)
    // at `sw` 2048 give 640, or 20 texels. A mirrored image starts from its other end, so the
    // amount clipped on the right is skipped instead.
    std::int64_t x0 = ((sw * (flip ? right : left)) >> 7) + bg.imageX;
    std::int64_t y0 = ((sh * top) >> 7) + bg.imageY;
    std::int64_t yOrigin = bg.imageYorig;
    // Running past the end of a row continues in the next one, as the image is contiguous in
    // memory: an `x0` of 12000 in an image 10240 wide becomes 1760, one row (32) lower. Here and
    // in the vertical wrap `yOrigin` moves by the same amount as `y0`, so their difference, which
    // step 6 depends on, is unchanged.
    if (x0 >= imageW8) {
        const std::int64_t wraps = x0 / imageW8;
        x0 -= wraps * imageW8;
        y0 += 32 * wraps;
        yOrigin += 32 * wraps;
    }
    if (y0 >= imageH8) {
        const std::int64_t wraps = y0 / imageH8;
        y0 -= wraps * imageH8;
        yOrigin -= wraps * imageH8;
    }

    // 5. How many image rows one load holds.
    const bool ci = bg.imageFmt == kFormatCI;
    // The texels of one 64-bit TMEM word in 10.5, for example 128 (four texels) at 16 bits. It is
    // a power of two, which the masking of `x0` below relies on.
    const std::int64_t slice = 512 >> std::min<std::uint8_t>(bg.imageSiz, 3);
    std::int64_t budget;
    std::int64_t span;
    if (bg.imageSiz == 3) {
        budget = 480;
        span = 10240;
    } else {
        span = std::min<std::int64_t>(imageW8, margin * 32 + ((sw * frameW) >> 7));
        // TMEM holds 512 words, and colour-indexed images get only half because their palette
        // occupies the upper half.
        budget = ci ? 256 : 512;
    }
    // Rounded up, plus one word because the first texel may lie inside a word. A 16-bit span of
    // 10240 gives 81 words; 512 / 81 is 6 rows, or 5 with the margin. `loadHeight` is the same
    // load in screen lines with 10 fraction bits: 5120 for 5 rows at `sh` 1024.
    const std::int64_t line = (span + slice - 1) / slice + 1;
    const std::int64_t rowsPerLoad = budget / line - margin;
    const std::int64_t loadHeight = rowsPerLoad > 0 ? (rowsPerLoad << 20) / sh : 0;
    if (rowsPerLoad <= 0 || loadHeight <= 0) {
        state.reportFault(ListFault::ZeroStripHeight, address);
        return;
    }

    // 6. Phase of the first strip.
    std::int64_t e = (y0 - yOrigin) * 32;
    if (e < 0) e -= sh - 1;
    const std::int64_t r = (e / sh) << 10;
    const std::int64_t s = r >= 0 ? r : r - loadHeight + 1;
    const std::int64_t loadsPassed = s / loadHeight;
    const std::int64_t r2 = r - ((s - (s % loadHeight)) & ~0x3FFll);
    const std::int64_t t = (r2 >> 10) * sh;
    const std::int64_t rowsIntoLoad = t >> 10;
    const std::int64_t firstT = (t >> 5) & 0x1F;
    const std::int64_t imageRows = bg.imageH / 4;
    std::int64_t row = (yOrigin >> 5) + rowsPerLoad * loadsPassed + rowsIntoLoad;
    // One wrap in each direction, then a clamp, keeps `row` a valid row index for the loads that
    // follow.
    if (row < 0) row += imageRows;
    if (row >= imageRows) row -= imageRows;
    row = std::clamp<std::int64_t>(row, 0, std::max<std::int64_t>(imageRows - 1, 0));
    const std::int64_t rowStride = (imageW8 / slice) * 8;
    const std::uint32_t image = state.rsp->fromSegmentedUnmasked(bg.imagePtr);
    // Loads begin on a word boundary, so S starts at the remainder: `x0` 1760 is word 13 plus 96,
    // three texels. When mirrored, S starts at minus that offset and the visible width and rises
    // towards zero, here from -10336 to -96 for 10240 of width; tile 0's mirror flags make
    // negative S read the texels in reverse.
    std::int64_t startS = x0 & (slice - 1);
    if (flip) startS = -startS - ((sw * visibleW) >> 7);

    // 7. Tiles: 7 loads raw words, 0 samples the image.
    const std::uint8_t loadSiz = bg.imageSiz == 3 ? 3 : 2;
    rdp.setTile(7, 0, loadSiz, static_cast<std::uint16_t>(line), 0, 0, 0, 0, 0, 0, 0, 0);
    rdp.setTile(0, bg.imageFmt, bg.imageSiz, static_cast<std::uint16_t>(line), 0,
                static_cast<std::uint8_t>(bg.imagePal), 1, 1, 15, 15, 0, 0);

    // 8. The whole image at once, when it qualifies.
    std::uint64_t hash = 0;
    if (tryWholeImage(state, bg, image, hash)) return;

    // 9. Strip by strip: each load holds up to `rowsPerLoad` rows (plus the margin), split in two
    // loads where the rows run past the image's last row.
    state.beginS2DCommand(hash);
    rdp.setTileSize(0, 0, 0, 0, 0);
    const std::int64_t pixelsPerWord = 8 >> loadSiz;
    // The row stride in pixels of the load size, not of the image: an 8-bit image 320 wide has
    // 320-byte rows and is loaded as 160 pixels of 16 bits.
    const std::uint16_t loadWidth = static_cast<std::uint16_t>(rowStride * 8 / (loadSiz == 3 ? 32 : 16));
    const std::int64_t firstWord = x0 / slice;
    const std::int64_t screenTop = (bg.frameY + top) >> 2;
    const std::int64_t screenBottom = screenTop + (visibleH >> 2);
    const std::int64_t screenLeft = bg.frameX + left;
    std::int64_t y = screenTop;
    // The first strip only covers what is left of its load: with 5 rows per load and 2 already
    // passed, 3 rows.
    std::int64_t rowsInStrip = std::max<std::int64_t>(1, rowsPerLoad - rowsIntoLoad);
    std::int64_t stripT = firstT;
    while (y < screenBottom && imageRows > 0) {
        const std::int64_t loadRows = std::min<std::int64_t>(rowsInStrip + margin, imageRows);
        const std::int64_t beforeWrap = std::min<std::int64_t>(loadRows, imageRows - row);
        rdp.setTextureImage(0, loadSiz, loadWidth, image);
        auto load = [&](std::int64_t fromRow, std::int64_t rows, std::int64_t tmemRow) {
            if (rows <= 0) return;
            rdp.setTile(7, 0, loadSiz, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(line * tmemRow), 0,
                        0, 0, 0, 0, 0, 0);
            const std::int64_t uls = firstWord * pixelsPerWord * 4;
            rdp.loadTile(7, static_cast<std::uint16_t>(uls), static_cast<std::uint16_t>(fromRow * 4),
                         static_cast<std::uint16_t>(uls + (line * pixelsPerWord - 1) * 4),
                         static_cast<std::uint16_t>((fromRow + rows - 1) * 4));
        };
        // With 240 image rows, `row` 238 and 6 rows to load, 2 rows go to TMEM row 0 and the other
        // 4, from image row 0, follow at TMEM row 2. The strip is then contiguous in TMEM and one
        // rectangle can draw it.
        load(row, beforeWrap, 0);
        load(0, loadRows - beforeWrap, beforeWrap);
        // Rounding up gives every strip at least one line, even when many rows shrink into it, so
        // `y` advances and the loop ends.
        const std::int64_t stripPixels = std::max<std::int64_t>(1, (rowsInStrip * 1024 + sh - 1) / sh);
        const std::int64_t stripBottom = std::min(y + stripPixels, screenBottom);
        // Unlike the copy form, nothing is taken off the right and bottom edges, since they are
        // exclusive in one-cycle mode, and S steps by the plain scale.
        rdp.drawTexRect(static_cast<std::int32_t>(screenLeft), static_cast<std::int32_t>(y * 4),
                        static_cast<std::int32_t>(screenLeft + visibleW), static_cast<std::int32_t>(stripBottom * 4), 0,
                        static_cast<std::int16_t>(startS), static_cast<std::int16_t>(stripT),
                        static_cast<std::int16_t>(sw), static_cast<std::int16_t>(sh), false);
        y = stripBottom;
        // Advances by the rows drawn, not the rows loaded, so the margin row is loaded again as
        // the first row of the next strip. Later strips begin at a load boundary, hence full
        // height and T 0.
        row = (row + rowsInStrip) % imageRows;
        rowsInStrip = rowsPerLoad;
        stripT = 0;
    }
    state.endS2DCommand();
}

}  // namespace Lantern
