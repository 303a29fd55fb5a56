// Texture loads. While display lists run a load is only recorded (48 bytes in the workload);
// the full sync replays the records in order into TMEM. Recording also looks at what the load
// reads: RDRAM that the current framebuffer pair drew closes the pair (the next pair samples
// it), and RDRAM that a GPU framebuffer holds becomes a TMEM range filled from a tile copy.
// Replay writes TMEM in the RDP's layout: rows `line` words apart, the two 32-bit halves of
// every word swapped on odd rows, 32-bit texels split between the two 2 KB halves, and each
// palette entry four times across a word. Bytes outside guest RAM are never read.
#include <algorithm>
#include <cstring>

#include "lantern/src/hle/gpu_half_service.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/workload_records.h"
#include "runtime/base/guest_memory.h"

namespace Lantern {

// Sizes that loadGeometry derives from one load command. Recording uses the byte range from start
// up to end and tmemWords; replay uses start, bytesPerRow, wordsPerRow, rows and split, and works
// out its own RAM length.
struct RDP::LoadGeometry {
    std::uint32_t start = 0;  // RDRAM range read
    std::uint32_t end = 0;
    std::uint32_t bytesPerRow = 0;
    std::uint32_t wordsPerRow = 0;  // tile: 64-bit words per row; block: words; palette: entries per row
    std::uint32_t rows = 0;
    std::uint32_t tmemWords = 0;
    bool split = false;
};

namespace {

// Bound on a block's last texel index, not on its count: lrs 2047 is recorded, lrs 2048 is
// dropped.
constexpr std::uint32_t kMaxBlockTexels = 2048;

std::uint32_t guest(std::uint32_t offset) { return runtime::kGuestMemoryBase + offset; }

// Gives the byte the console would see at this address, so the callers can walk RDRAM upwards one
// byte at a time whatever the order of bytes inside the stored words.
std::uint8_t rdramByte(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::mem_u8(rdram, guest(address));
}

// A count from reversed coordinates is empty rather than huge.
std::uint32_t countFrom(std::int64_t first, std::int64_t last, std::int64_t extra) {
    // The 64-bit signed subtraction can't wrap: first 5, last 3, extra 1 gives -1, which becomes 0
    // and not 4294967295.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, last - first + extra));
}

// Both ranges exclude their end, so a load that starts exactly where a drawn area stops does not
// overlap it.
bool overlaps(std::uint32_t start, std::uint32_t end, std::uint64_t otherStart, std::uint64_t otherEnd) {
    return start < otherEnd && otherStart < end;
}

}  // namespace

// The caller must have rejected lrs < uls for tiles and blocks, because their word counts subtract
// unsigned; row counts and palette entries are clamped by countFrom instead.
RDP::LoadGeometry RDP::loadGeometry(LoadType type, const LoadTile& tile, const TextureImage& image, std::uint16_t uls,
                                    std::uint16_t ult, std::uint16_t lrs, std::uint32_t lrtOrDxt, bool replay) const {
    LoadGeometry g;
    g.split = tile.siz == 3 && tile.fmt == 0;
    // A texel is 4 bits shifted left by siz, so shifting by siz and halving gives bytes: width 320
    // with siz 2 is 640 bytes a row.
    g.bytesPerRow = (static_cast<std::uint32_t>(image.width) << image.siz) >> 1;
    // Log2 of the texels in a 64-bit word: siz 0 gives 4 (16 texels), siz 2 gives 2 (4 texels).
    // The min keeps a larger siz from wrapping the subtraction.
    const std::uint32_t shift = 4 - std::min<std::uint32_t>(tile.siz, 4);
    switch (type) {
        case LoadType::Tile: {
            // Tile coordinates are in quarter texels, hence the divisions by 4. The source offset
            // goes by the image's texel size, while the row length below goes by the tile's.
            g.start = image.address + (ult / 4u) * g.bytesPerRow + (((uls / 4u) << image.siz) >> 1);
            // Rounds up to whole words by adding one to the index of the last word: uls 0, lrs
            // 124, siz 2 is texels 0 to 31, so (31 >> 2) + 1 = 8 words.
            g.wordsPerRow = ((static_cast<std::uint32_t>(lrs / 4 - uls / 4)) >> shift) + 1;
            g.rows = countFrom(ult / 4, lrtOrDxt / 4, 1);
            g.end = g.rows == 0 ? g.start : g.start + (g.rows - 1) * g.bytesPerRow + g.wordsPerRow * 8;
            g.tmemWords = g.rows == 0 ? 0 : ((g.wordsPerRow << (g.split ? 2 : 3)) + (g.rows - 1) * tile.line * 8u) >> 3;
            break;
        }
        case LoadType::Block: {
            // Block coordinates are whole texels, so nothing is divided by 4 here.
            g.start = image.address + ult * g.bytesPerRow + ((static_cast<std::uint32_t>(uls) << image.siz) >> 1);
            g.wordsPerRow = (static_cast<std::uint32_t>(lrs - uls) >> shift) + 1;
            g.rows = 1;
            g.end = g.start + g.wordsPerRow * 8;
            g.tmemWords = (g.wordsPerRow << (g.split ? 2 : 3)) >> 3;
            break;
        }
        case LoadType::Palette: {
            g.start = image.address + (ult / 4u) * g.bytesPerRow + (((uls / 4u) << image.siz) >> 1);
            g.wordsPerRow = countFrom(uls / 4, lrs / 4, 1);
            // Recording counts the rows before the last, since the two formulas below add the last
            // row separately. Replay needs the full count for its loop and reads neither end nor
            // tmemWords.
            g.rows = countFrom(ult / 4, lrtOrDxt / 4, replay ? 1 : 0);
            g.end = g.start + g.rows * g.bytesPerRow + g.wordsPerRow * 8;
            g.tmemWords = (g.rows * tile.line * 32u + (g.wordsPerRow << (g.split ? 0 : 1))) >> 3;
            break;
        }
    }
    return g;
}

void RDP::loadBlock(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t dxt) {
    LoadTile& t = tiles[tile & 7];
    // The descriptor takes the new coordinates before the range check, so a rejected block still
    // changes the tile. For a block the lrt field holds dxt.
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = dxt;
    if (lrs < uls || lrs >= kMaxBlockTexels) return;
    recordLoad(LoadType::Block, tile, uls, ult, lrs, dxt);
}

void RDP::loadTile(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    LoadTile& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    // Only reversed s is dropped. Reversed t is still recorded, gets zero rows from loadGeometry,
    // and replayTile returns without writing.
    if (lrs < uls) return;
    recordLoad(LoadType::Tile, tile, uls, ult, lrs, lrt);
}

void RDP::loadTLUT(std::uint8_t tile, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
    LoadTile& t = tiles[tile & 7];
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    // No range check is needed first: reversed coordinates give zero entries or rows, and the
    // replay loops then do nothing.
    recordLoad(LoadType::Palette, tile, uls, ult, lrs, lrt);
}

void RDP::recordLoad(LoadType type, std::uint8_t tileIndex, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs,
                     std::uint32_t lrtOrDxt) {
    Workload& workload = state->workload();
    const LoadTile& tile = tiles[tileIndex & 7];
    // Taken before the push at the end, so it is the index this load will have, and the warnings
    // can name it.
    const std::uint32_t n = static_cast<std::uint32_t>(workload.drawData.loadOperations.size());
    if (state->settings().developerMode) {
        auto warn = [&](std::string message) {
            WorkloadWarning warning;
            warning.type = 0;
            warning.message = std::move(message);
            warning.values[0] = n;
            workload.warnings.push_back(std::move(warning));
        };
        if (type == LoadType::Block && texture.siz != tile.siz) {
            warn(
                formatString("Load Operation #%u: RDP::loadBlock called with texture image siz %u and tile "
                             "descriptor #%u with siz %u. Pixel size mismatch might not work correctly.",
                             n, texture.siz, tileIndex, tile.siz));
        } else if (type == LoadType::Tile && texture.siz != tile.siz) {
            warn(
                formatString("Load Operation #%u: RDP::loadTile called with texture image siz %u and tile "
                             "descriptor #%u with siz %u. Pixel size mismatch might not work correctly.",
                             n, texture.siz, tileIndex, tile.siz));
        } else if (type == LoadType::Palette) {
            if (texture.siz != 2) {
                warn(
                    formatString("Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. "
                                 "Loading TLUTs that don't use 16-bit formats might not work correctly.",
                                 n, texture.siz));
            }
            if (tile.siz != 0) {
                warn(
                    formatString("Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with "
                                 "siz %u. Loading TLUTs that don't use 4-bit formats as their tile size might not "
                                 "work correctly.",
                                 n, tileIndex, tile.siz));
            }
        }
    }

    const LoadGeometry g = loadGeometry(type, tile, texture, uls, ult, lrs, lrtOrDxt, false);
    // Runs before the record is added, so a pair that drew the source is closed ahead of this
    // load.
    checkLoadAgainstPair(g.start, g.end);
    GpuHalfService& gpu = *state->services().gpu;
    // Wrap masks in 64-bit words: 256 words in one 2 KB half for a split load, 512 in the whole of
    // TMEM otherwise.
    const std::uint32_t mask = g.split ? 255 : 511;
    // The overwritten words are invalidated even when copyWithGPU is off, and before a new
    // framebuffer load is recorded for the same range.
    gpu.invalidateTMEMRange(tile.tmem, g.tmemWords, mask);
    if (state->emulatorConfig().copyWithGPU) {
        FramebufferLoad load;
        load.start = g.start;
        load.end = g.end;
        load.tmemAddress = tile.tmem;
        load.words = std::min<std::uint32_t>(g.tmemWords, 512);
        load.mask = mask;
        load.split = g.split;
        load.rectangle = type != LoadType::Palette;
        if (type == LoadType::Tile) {
            // Exact texel bytes, not rounded up to 64-bit words like wordsPerRow: 30 texels of siz
            // 2 are 60 bytes, though the load reads 64. Only tile loads fill in rowBytes and rows.
            load.rowBytes = (countFrom(uls / 4, lrs / 4, 1) << texture.siz) >> 1;
            load.rows = g.rows;
        }
        gpu.recordFramebufferLoad(load, state->framebufferOperations);
    }

    LoadOperation operation;
    operation.type = type;
    // The descriptor and image are stored with the record, because replay happens later, when the
    // tiles and the current texture image may have changed.
    operation.tile = tile;
    operation.texture = texture;
    operation.tileIndex = tileIndex;
    operation.uls = uls;
    operation.ult = ult;
    operation.lrs = lrs;
    operation.lrt = lrtOrDxt;
    workload.drawData.loadOperations.push_back(operation);
    markTexture();
}

void RDP::checkLoadAgainstPair(std::uint32_t start, std::uint32_t end) {
    Workload& workload = state->workload();
    const FramebufferPair& pair = workload.framebufferPairs[workload.currentFramebufferPairIndex()];
    // A pair that has drawn nothing can't hold the texels being loaded, so it stays open.
    if (pair.drawColorArea.isEmpty()) return;
    const std::uint64_t colorRow = (static_cast<std::uint64_t>(pair.colorImageWidth) << pair.colorImagePixelSize) / 2;
    // Only rows that were drawn count, but over their full width. The clamp to 0 keeps an area
    // that starts above the image from giving an address before it. The 64-bit sums can't wrap the
    // way 32-bit ones could.
    const std::uint64_t colorStart = pair.colorImageAddress + colorRow * std::max(0, pair.drawColorArea.top(false));
    const std::uint64_t colorEnd = pair.colorImageAddress + colorRow * std::max(0, pair.drawColorArea.bottom(true));
    std::uint32_t reason = kFlushNone;
    if (overlaps(start, end, colorStart, colorEnd)) {
        reason = kFlushSamplesColorImage;
    } else if (pair.depthImageAddress != 0 && !pair.drawDepthArea.isNull()) {
        // Depth takes 2 bytes a pixel whatever the colour size and shares the colour image's
        // width. It is tested only when colour did not overlap, so colour wins as the reason.
        const std::uint64_t depthRow = static_cast<std::uint64_t>(pair.colorImageWidth) * 2;
        const std::uint64_t depthStart = pair.depthImageAddress + depthRow * std::max(0, pair.drawDepthArea.top(false));
        const std::uint64_t depthEnd = pair.depthImageAddress + depthRow * std::max(0, pair.drawDepthArea.bottom(true));
        if (overlaps(start, end, depthStart, depthEnd)) reason = kFlushSamplesDepthImage;
    }
    if (reason == kFlushNone) return;
    // The pending draw call belongs to the pair being closed, so it has to be flushed before the
    // pair is finished.
    state->flushDrawCall();
    state->finishFramebufferPair(reason);
}

void RDP::replayLoad(const LoadOperation& load) {
    switch (load.type) {
        case LoadType::Tile:
            replayTile(load);
            break;
        case LoadType::Block:
            replayBlock(load);
            break;
        case LoadType::Palette:
            replayTLUT(load);
            break;
    }
}

namespace {

// Writes one 64-bit word of image bytes at TMEM position p, swizzled by x; a 32-bit texel load
// puts each texel's first two bytes in the lower 2 KB and the other two in the upper 2 KB.
[[gnu::always_inline]] inline void writeWord(std::uint8_t* tmem, const std::uint8_t* rdram, std::uint32_t source,
                                             std::uint32_t p, std::uint32_t x, bool split) {
    if (!split) {
        // x is 0 or 4; with p at 0, x = 4 sends source byte 0 to 4 and byte 4 to 0, which swaps
        // the halves. The mask wraps each byte separately at the end of TMEM.
        for (std::uint32_t j = 0; j < 8; ++j) tmem[((p + j) ^ x) & 0xFFF] = rdramByte(rdram, source + j);
        return;
    }
    static constexpr std::uint32_t kLow[4] = {0, 1, 4, 5};
    static constexpr std::uint32_t kHigh[4] = {2, 3, 6, 7};
    for (std::uint32_t j = 0; j < 4; ++j) {
        // Eight source bytes fill only four in each half, so callers advance p by 4, and x = 4
        // swaps the places of two neighbouring source words.
        const std::uint32_t at = ((p + j) ^ x) & 0x7FF;
        tmem[at] = rdramByte(rdram, source + kLow[j]);
        tmem[at | 0x800] = rdramByte(rdram, source + kHigh[j]);
    }
}

// writeWord for an unsplit load from a 4-byte aligned source to an 8-byte aligned p: the two
// RDRAM words, whose console-order bytes are the words read big-endian, land whole.
[[gnu::always_inline]] inline void writeAlignedWord(std::uint8_t* tmem, const std::uint8_t* source, std::uint32_t p,
                                                    std::uint32_t x) {
    std::uint32_t halves[2];
    std::memcpy(halves, source, 8);
    halves[0] = __builtin_bswap32(halves[0]);
    halves[1] = __builtin_bswap32(halves[1]);
    // No mask is needed: p is a multiple of 8 below 4096, so neither p ^ x nor (p + 4) ^ x leaves
    // its word.
    std::memcpy(tmem + (p ^ x), &halves[0], 4);
    std::memcpy(tmem + ((p + 4) ^ x), &halves[1], 4);
}

// `count` whole words from a 4-byte aligned source to contiguous TMEM: each RDRAM word's two
// halves read big-endian, in their order, or swapped when `swapped` (an odd row's layout).
[[gnu::always_inline]] inline void copyWords(std::uint8_t* tmem, const std::uint8_t* source, std::uint32_t count,
                                             bool swapped) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t word;
        std::memcpy(&word, source + 8 * i, 8);
        word = __builtin_bswap64(word);
        // Reversing all 8 bytes fixes the order inside each word but also puts the second word
        // first, which is already the odd-row layout. Even rows rotate the halves back.
        if (!swapped) word = (word << 32) | (word >> 32);
        std::memcpy(tmem + 8 * i, &word, 8);
    }
}

}  // namespace

void RDP::replayTile(const LoadOperation& load) {
    const LoadGeometry g =
        loadGeometry(LoadType::Tile, load.tile, load.texture, load.uls, load.ult, load.lrs, load.lrt, true);
    if (g.rows == 0) return;
    // The whole range is tested before the first write, so a faulting load leaves TMEM unchanged.
    // The early return above keeps rows - 1 from wrapping.
    if (!state->inRAM(g.start, static_cast<std::uint64_t>(g.rows - 1) * g.bytesPerRow + 8ull * g.wordsPerRow)) {
        state->reportFault(ListFault::OutsideRAM, g.start);
        return;
    }
    const std::uint32_t mask = g.split ? 0x7FF : 0xFFF;
    const std::uint32_t step = g.split ? 4 : 8;
    const std::uint32_t lineBytes = load.tile.line * 8u;
    std::uint32_t p = (load.tile.tmem * 8u) & mask;
    std::uint32_t x = 0;
    std::uint32_t address = g.start;
    std::uint32_t rows = g.rows;
    // Rows may be skipped only if the line pitch covers a row's width; with a shorter pitch rows
    // overlap each other. The test against 0 also protects the division.
    if (lineBytes != 0 && lineBytes >= g.wordsPerRow * step) {
        // Only the last rows that fit can survive a load that wraps TMEM.
        const std::uint32_t size = g.split ? 2048 : 4096;
        const std::uint32_t fit = (size + lineBytes - 1) / lineBytes;
        if (rows > fit) {
            const std::uint32_t k = rows - fit;
            // Source, destination and swap all move as if the k rows had been written. With
            // lineBytes 64, fit is 64; 83 rows give k = 19, p advances 1216 bytes, and the odd k
            // leaves x at 4.
            address += k * g.bytesPerRow;
            p = (p + k * lineBytes) & mask;
            x = (k & 1) * 4;
            rows = fit;
        }
    }
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t rowStart = p;
        // Checked for each row, since an odd bytesPerRow or a 16-bit offset can change the source
        // alignment from one row to the next.
        if (!g.split && (address & 3) == 0 && (p & 7) == 0) {
            const std::uint8_t* source = state->rdram + address;
            for (std::uint32_t i = 0; i < g.wordsPerRow; ++i) {
                writeAlignedWord(tmem, source + 8 * i, p, x);
                p = (p + step) & mask;
            }
        } else {
            for (std::uint32_t i = 0; i < g.wordsPerRow; ++i) {
                writeWord(tmem, state->rdram, address + 8 * i, p, x, g.split);
                p = (p + step) & mask;
            }
        }
        p = (rowStart + lineBytes) & mask;
        x ^= 4;
        address += g.bytesPerRow;
    }
}

void RDP::replayBlock(const LoadOperation& load) {
    const LoadGeometry g =
        loadGeometry(LoadType::Block, load.tile, load.texture, load.uls, load.ult, load.lrs, load.lrt, true);
    if (!state->inRAM(g.start, static_cast<std::uint64_t>(g.wordsPerRow) * 8)) {
        state->reportFault(ListFault::OutsideRAM, g.start);
        return;
    }
    const std::uint32_t mask = g.split ? 0x7FF : 0xFFF;
    const std::uint32_t step = g.split ? 4 : 8;
    const std::uint32_t lineBytes = load.tile.line * 8u;
    std::uint32_t p = (load.tile.tmem * 8u) & mask;
    std::uint32_t x = 0;
    // Running total of dxt, one step per word; reaching 2048 starts a new line. With dxt 256 that
    // happens every 8 words.
    std::uint32_t sum = 0;
    if (!g.split && (g.start & 3) == 0) {
        // Whole words from an aligned source: p stays on a word, so the words between two swap
        // toggles (and before TMEM's end) are copied as one run.
        const std::uint8_t* source = state->rdram + g.start;
        std::uint32_t i = 0;
        while (i < g.wordsPerRow) {
            // Words until the one whose dxt step passes 2047 toggles the swap (that one included).
            const std::uint64_t untilToggle =
                load.lrt == 0 ? UINT64_MAX : (2047u - sum) / static_cast<std::uint64_t>(load.lrt) + 1;
            // At least 1 each time, because sum stays at or below 2047 and p below the end of
            // TMEM, so the loop always advances. copyWords does not wrap, so the run must stop at
            // that end.
            const std::uint32_t run = static_cast<std::uint32_t>(
                std::min<std::uint64_t>({untilToggle, g.wordsPerRow - i, (mask + 1 - p) / 8}));
            copyWords(tmem + p, source + 8 * i, run, x != 0);
            i += run;
            p = (p + 8 * run) & mask;
            sum += static_cast<std::uint32_t>(run * static_cast<std::uint64_t>(load.lrt));
            // A loop and not an if, because dxt is 16 bits: 4096 passes two lines in one word,
            // which toggles x twice and adds lineBytes twice.
            while (sum > 2047) {
                sum -= 2048;
                x ^= 4;
                p = (p + lineBytes) & mask;
            }
        }
        return;
    }
    // Word-by-word form for split or unaligned loads. The run copy above must give the same
    // sequence of p, x and sum as this loop.
    for (std::uint32_t i = 0; i < g.wordsPerRow; ++i) {
        writeWord(tmem, state->rdram, g.start + 8 * i, p, x, g.split);
        sum += load.lrt;
        while (sum > 2047) {
            sum -= 2048;
            x ^= 4;
            p += lineBytes;
        }
        p = (p + step) & mask;
    }
}

void RDP::replayTLUT(const LoadOperation& load) {
    const LoadGeometry g =
        loadGeometry(LoadType::Palette, load.tile, load.texture, load.uls, load.ult, load.lrs, load.lrt, true);
    // Entries are 2 bytes in RDRAM, and the last row counts only its own entries. Zero rows are
    // handled apart so that rows - 1 can't wrap.
    const std::uint64_t length =
        g.rows == 0 ? 0 : static_cast<std::uint64_t>(g.rows - 1) * g.bytesPerRow + 2ull * g.wordsPerRow;
    if (!state->inRAM(g.start, length)) {
        state->reportFault(ListFault::OutsideRAM, g.start);
        return;
    }
    const std::uint32_t rowStep = load.tile.line * 32u;
    std::uint32_t p = (load.tile.tmem * 8u) & 0xFFF;
    std::uint32_t x = 0;
    std::uint32_t address = g.start;
    std::uint32_t rows = g.rows;
    if (rowStep != 0 && rowStep >= g.wordsPerRow * 8) {
        const std::uint32_t size = g.split ? 2048 : 4096;
        const std::uint32_t fit = (size + rowStep - 1) / rowStep;
        if (rows > fit) {
            const std::uint32_t k = rows - fit;
            // Same skipping as in replayTile: rowStep 512 gives fit 8, so of 10 rows the first 2
            // are passed over in source and destination.
            address += k * g.bytesPerRow;
            p = (p + k * rowStep) & 0xFFF;
            x = (k & 1) * 4;
            rows = fit;
        }
    }
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint32_t rowStart = p;
        for (std::uint32_t entry = 0; entry < g.wordsPerRow; ++entry) {
            const std::uint8_t high = rdramByte(state->rdram, address + 2 * entry);
            const std::uint8_t low = rdramByte(state->rdram, address + 2 * entry + 1);
            if (g.split) {
                // A split load writes the entry twice at p and repeats the same bytes 2 KB higher,
                // so both halves hold the same palette.
                for (std::uint32_t j = 0; j < 2; ++j) {
                    const std::uint32_t at = ((p + 2 * j) ^ x) & 0x7FF;
                    tmem[at] = tmem[at | 0x800] = high;
                    tmem[((p + 2 * j + 1) ^ x) & 0x7FF] = tmem[(((p + 2 * j + 1) ^ x) & 0x7FF) | 0x800] = low;
                }
            } else {
                // Entry 0x1234 fills the word as 12 34 four times. As p is a multiple of 8, x = 4
                // only exchanges equal halves here, so the swap changes nothing in the result.
                for (std::uint32_t j = 0; j < 4; ++j) {
                    tmem[((p + 2 * j) ^ x) & 0xFFF] = high;
                    tmem[((p + 2 * j + 1) ^ x) & 0xFFF] = low;
                }
            }
            p = (p + 8) & 0xFFF;
        }
        p = (rowStart + rowStep) & 0xFFF;
        x ^= 4;
        address += g.bytesPerRow;
    }
}

}  // namespace Lantern
