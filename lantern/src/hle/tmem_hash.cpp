// The TMEM hash. TMEM keeps texel rows `line` words apart and wraps at the end of its texel
// area; odd rows have the two 32-bit halves of every word swapped; 32-bit RGBA textures split
// each texel between the lower and upper 2 KB; palettes live in the upper half, one entry per
// 64-bit word. The hash walks exactly the bytes a tile can read in that layout, so textures
// that look the same to the RDP hash the same, and each version keeps the walk it was
// published with.
#include "lantern/src/hle/tmem_hash.h"

#include "lantern/src/common/thread_hash_state.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstring>

#include <xxhash.h>

namespace Lantern {

namespace {

constexpr std::uint32_t kHalfTMEM = 2048;
constexpr std::uint32_t kPaletteEntryBytes = 8;
constexpr std::uint32_t kGroupIndices = 64;

// The bytes are gathered and hashed in one call: a tile's walk is a few dozen row-sized pieces,
// and the streaming hash pays for each piece it is given, where one call over the gathered bytes
// gives the same value. A walk longer than the gathering buffer (rows that wrap around TMEM many
// times) goes through the streaming hash a buffer at a time.
class TMEMHasher {
public:
    TMEMHasher(const std::uint8_t* tmem, bool recordIndices, bool nibbles)
        : tmem_(tmem), recordIndices_(recordIndices), nibbles_(nibbles) {}
    TMEMHasher(const TMEMHasher&) = delete;
    TMEMHasher& operator=(const TMEMHasher&) = delete;

    // Texel bytes: also remembers which palette indices they hold.
    void feedTexels(std::uint32_t offset, std::uint32_t length) {
        if (length == 0) return;
        append(tmem_ + offset, length);
        if (!recordIndices_) return;
        for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint8_t byte = tmem_[offset + i];
            if (nibbles_) {
                used_.set(byte >> 4);
                used_.set(byte & 0xF);
            } else {
                used_.set(byte);
            }
        }
    }
    void feedPalette(std::uint32_t offset, std::uint32_t length) { append(tmem_ + offset, length); }
    // The trailer that tells otherwise equal textures apart: width and height (2 bytes each),
    // TLUT mode (4), line (2), size and format (1 each), little-endian, in one update.
    void feedTrailer(std::uint16_t width, std::uint16_t height, std::uint32_t tlut, std::uint16_t line,
                     std::uint8_t siz, std::uint8_t fmt) {
        std::uint8_t little[12];
        std::size_t length = 0;
        auto put = [&](std::uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) little[length++] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(width, 2);
        put(height, 2);
        put(tlut, 4);
        put(line, 2);
        put(siz, 1);
        put(fmt, 1);
        append(little, sizeof(little));
    }
    bool used(std::uint32_t index) const { return used_.test(index); }
    std::uint64_t digest() {
        if (state_ == nullptr) return XXH3_64bits(gathered_.data(), gatheredBytes_);
        XXH3_64bits_update(state_, gathered_.data(), gatheredBytes_);
        return XXH3_64bits_digest(state_);
    }

private:
    void append(const std::uint8_t* bytes, std::size_t length) {
        while (length != 0) {
            if (gatheredBytes_ == gathered_.size()) {
                if (state_ == nullptr) {
                    state_ = threadHashState();
                    XXH3_64bits_reset(state_);
                }
                XXH3_64bits_update(state_, gathered_.data(), gatheredBytes_);
                gatheredBytes_ = 0;
            }
            const std::size_t piece = std::min(length, gathered_.size() - gatheredBytes_);
            std::memcpy(gathered_.data() + gatheredBytes_, bytes, piece);
            gatheredBytes_ += piece;
            bytes += piece;
            length -= piece;
        }
    }

    const std::uint8_t* tmem_;
    bool recordIndices_;
    bool nibbles_;
    // Whole TMEM and a trailer fit: only a walk that reads bytes more than once overflows it.
    std::array<std::uint8_t, 8192> gathered_;
    std::size_t gatheredBytes_ = 0;
    XXH3_state_t* state_ = nullptr;  // the thread's streaming state, once the buffer overflowed
    std::bitset<256> used_;
};

struct Layout {
    bool rgba32;
    std::uint32_t area;       // bytes of the texel area: 2048 or 4096
    std::uint32_t rowBytes;   // bytes of one texel row
    std::uint32_t lineBytes;  // distance between rows in TMEM
    std::uint32_t start;      // first byte within the area
};

// One row whose length n may run past the end of the area; odd rows of version 4 and later
// are read with their words' halves swapped.
void feedRow(TMEMHasher& hasher, const Layout& layout, std::uint32_t row, std::uint32_t upper, bool swapOddRows) {
    std::uint32_t o = (layout.start + row * layout.lineBytes) & (layout.area - 1);
    std::uint32_t n = layout.rowBytes;
    if (o + n > layout.area) {
        hasher.feedTexels(o | upper, layout.area - o);
        const std::uint32_t wrapped = n - (layout.area - o);
        n = std::min(o, wrapped);
        o = 0;
    }
    if (swapOddRows && (row & 1) != 0) {
        const std::uint32_t whole = n & ~7u;
        hasher.feedTexels(o | upper, whole);
        const std::uint32_t word = o + whole;
        const std::uint32_t r = n & 7;
        if (r >= 1 && r <= 4) {
            hasher.feedTexels((word + 4) | upper, r);
        } else if (r >= 5) {
            hasher.feedTexels(word | upper, r - 4);
            hasher.feedTexels((word + 4) | upper, 4);
        }
        return;
    }
    hasher.feedTexels(o | upper, n);
}

void feedTexelRows(TMEMHasher& hasher, const Layout& layout, std::uint16_t height, std::uint32_t version) {
    const std::uint32_t halves = layout.rgba32 ? 2 : 1;
    for (std::uint32_t half = 0; half < halves; ++half) {
        const std::uint32_t upper = half * kHalfTMEM;
        for (std::uint32_t row = 0; row < height; ++row) feedRow(hasher, layout, row, upper, version >= 4);
    }
}

void feedTexelRange(TMEMHasher& hasher, const Layout& layout, std::uint16_t height) {
    const std::int64_t length =
        static_cast<std::int64_t>(layout.lineBytes) * (static_cast<std::int64_t>(height) - 1) + layout.rowBytes;
    if (length <= 0) return;
    const std::uint32_t halves = layout.rgba32 ? 2 : 1;
    for (std::uint32_t half = 0; half < halves; ++half) {
        const std::uint32_t upper = half * kHalfTMEM;
        const std::uint32_t s = layout.start;
        if (s + length > layout.area) {
            hasher.feedTexels(s | upper, layout.area - s);
            const std::int64_t rest = std::min<std::int64_t>(s, length - (layout.area - s));
            hasher.feedTexels(upper, static_cast<std::uint32_t>(rest));
        } else {
            hasher.feedTexels(s | upper, static_cast<std::uint32_t>(length));
        }
    }
}

void feedPalette(TMEMHasher& hasher, const LoadTile& tile, std::uint32_t version) {
    const bool fourBit = tile.siz == 0;
    const std::uint32_t base = kHalfTMEM + (fourBit ? tile.palette * 128u : 0u);
    if (version < 5) {
        hasher.feedPalette(base, fourBit ? 128 : kHalfTMEM);
        return;
    }
    if (fourBit) {
        bool all = true;
        for (std::uint32_t i = 0; i < 16; ++i) all = all && hasher.used(i);
        if (all) {
            hasher.feedPalette(base, 128);
            return;
        }
    }
    const std::uint32_t groups = fourBit ? 1 : 4;
    for (std::uint32_t g = 0; g < groups; ++g) {
        bool all = true;
        for (std::uint32_t i = 0; i < kGroupIndices; ++i) all = all && hasher.used(g * kGroupIndices + i);
        if (all) {
            hasher.feedPalette(base + g * kGroupIndices * kPaletteEntryBytes, kGroupIndices * kPaletteEntryBytes);
            continue;
        }
        for (std::uint32_t i = 0; i < kGroupIndices; ++i) {
            if (hasher.used(g * kGroupIndices + i)) {
                hasher.feedPalette(base + (g * kGroupIndices + i) * kPaletteEntryBytes, kPaletteEntryBytes);
            }
        }
    }
}

}  // namespace

std::uint64_t computeTMEMHash(const std::uint8_t* tmem, const LoadTile& tile, std::uint16_t width, std::uint16_t height,
                              std::uint32_t tlut, std::uint32_t version) {
    const bool rgba32 = tile.siz == 3 && tile.fmt == 0;
    const bool halfTMEM = rgba32 || (version >= 3 && tlut != 0);
    const std::uint32_t area = halfTMEM ? kHalfTMEM : static_cast<std::uint32_t>(kTMEMSize);
    const std::uint32_t size = rgba32 ? 2 : tile.siz;
    Layout layout{rgba32, area, std::max<std::uint32_t>(1, (static_cast<std::uint32_t>(width) << size) >> 1),
                  tile.line * 8u, (tile.tmem * 8u) & (area - 1)};

    TMEMHasher hasher(tmem, version >= 5 && tlut != 0, tile.siz == 0);
    if (version >= 2 && layout.lineBytes > layout.rowBytes) {
        feedTexelRows(hasher, layout, height, version);
    } else {
        feedTexelRange(hasher, layout, height);
    }
    if (tlut != 0) feedPalette(hasher, tile, version);
    hasher.feedTrailer(width, height, tlut, tile.line, tile.siz, tile.fmt);
    return hasher.digest();
}

}  // namespace Lantern
