// The fixed passes on the software GPU against references written here from the console's
// documented formats: TMEM decoding of every texel format, guest memory through a render target
// and back byte for byte, and the comparing upload's count of changed pixels.

#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "tests/lantern/gpu/lantern_gpu_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace Lantern::test {
namespace {

using Rgba = std::array<uint8_t, 4>;

// Repeats the top three bits below the five, so 0 stays 0, 16 becomes 132 (128 | 4) and 31 becomes
// 255.
uint8_t expand5(uint32_t c) { return uint8_t((c << 3) | (c >> 2)); }
// Bits 15-11 are red, 10-6 green, 5-1 blue and bit 0 is alpha: 0xF801 gives {255, 0, 0, 255}.
Rgba rgba16(uint32_t v) {
    return {expand5(v >> 11 & 31), expand5(v >> 6 & 31), expand5(v >> 1 & 31), uint8_t(v & 1 ? 255 : 0)};
}
Rgba ia16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v)}; }

// The documented texel formats, read from TMEM bytes in address order.
struct TmemReference {
    const uint8_t* tmem;
    uint32_t fmt, siz, address, stride, tlut, palette;

    // Addresses wrap at 4096 bytes, so a read running past the end continues from the start.
    uint32_t byteAt(uint32_t a) const { return tmem[a & 4095]; }
    uint32_t half(uint32_t a) const { return (byteAt(a) << 8) | byteAt(a + 1); }
    // Odd rows hold the two 32-bit halves of each 64-bit word swapped, which the XOR with 4
    // follows. With address 128 and stride 64, row 1 starts at 192 and its first byte is read from
    // 196.
    uint32_t rowAddress(uint32_t t, uint32_t byteOffset) const {
        uint32_t a = address + t * stride + byteOffset;
        return (t & 1) ? (a ^ 4) : a;
    }
    // Palette entries lie in the upper half, one every 8 bytes: index 255 reads 2048 + 2040 =
    // 4088, still inside TMEM. Here tlut picks the format of the entry; whether a palette is used
    // at all is decided in texel.
    Rgba palette16(uint32_t index) const {
        const uint32_t v = half(2048 + index * 8);
        return tlut == 0xC000 ? ia16(v) : rgba16(v);
    }
    Rgba texel(uint32_t s, uint32_t t) const {
        if (siz == 3) {
            // A 32-bit texel is split over the two halves: red and green in the lower one, blue
            // and alpha at the same offset in the upper one. The mask wraps the offset within the
            // lower half, so adding 2048 lands in the upper.
            const uint32_t a = rowAddress(t, s * 2) & 2047;
            const uint32_t rg = half(a), ba = half(a + 2048);
            return {uint8_t(rg >> 8), uint8_t(rg), uint8_t(ba >> 8), uint8_t(ba)};
        }
        if (siz == 2) {
            const uint32_t v = half(rowAddress(t, s * 2));
            if (fmt == 3) return ia16(v);
            // A 16-bit index texel uses just its high byte as the palette index; the low byte has
            // no effect.
            if (fmt == 2 && tlut) return palette16(v >> 8);
            if (fmt == 4) return {uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v >> 8), uint8_t(v >> 8)};
            // Formats 0 and 1, and format 2 without a palette, all end here, which is why the YUV
            // case expects plain 16-bit colour.
            return rgba16(v);
        }
        if (siz == 1) {
            const uint32_t v = byteAt(rowAddress(t, s));
            if (tlut && (fmt == 2 || fmt == 0)) return palette16(v);
            if (fmt == 3) {
                // Multiplying four bits by 17 repeats them in both nibbles: 10 becomes 170 (0xAA)
                // and 15 becomes 255.
                const uint8_t i = uint8_t((v >> 4) * 17), a = uint8_t((v & 15) * 17);
                return {i, i, i, a};
            }
            return {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(v)};
        }
        const uint32_t b = byteAt(rowAddress(t, s / 2));
        // Two texels share a byte, with the even s in the high nibble.
        const uint32_t n = (s & 1) ? (b & 15) : (b >> 4);
        // The palette number supplies the upper four bits of the index: palette 5 and nibble 3
        // give entry 83, at byte 2712.
        if (tlut && (fmt == 2 || fmt == 0)) return palette16((palette << 4) | n);
        if (fmt == 3) {
            const uint32_t i3 = n >> 1;
            // Three bits are repeated to fill eight: 5 (101) becomes 182 (10110110). The remaining
            // low bit of the nibble is the alpha.
            const uint8_t i = uint8_t((i3 << 5) | (i3 << 2) | (i3 >> 1));
            return {i, i, i, uint8_t(n & 1 ? 255 : 0)};
        }
        return {uint8_t(n * 17), uint8_t(n * 17), uint8_t(n * 17), uint8_t(n * 17)};
    }
};

class FixedPasses : public LanternGpuTest {};

TEST_F(FixedPasses, TMEMDecodeOfEveryTexelFormat) {
    std::array<uint8_t, 4096> tmem;
    // i * 37 alone would repeat every 256 bytes. The second term shifts the pattern every 128
    // bytes, so bytes 2048 apart differ by 176 and a read from the wrong half of TMEM is noticed.
    for (uint32_t i = 0; i < tmem.size(); i++) tmem[i] = uint8_t(i * 37 + (i >> 7) * 11 + 5);
    struct Case {
        const char* name;
        uint32_t fmt, siz, tlut, palette;
    };
    const Case cases[] = {
        {"RGBA 16", 0, 2, 0, 0},
        {"RGBA 32", 0, 3, 0, 0},
        {"YUV read as 16-bit", 1, 2, 0, 0},
        {"CI 4 RGBA16 TLUT", 2, 0, 0x8000, 5},
        {"CI 8 IA16 TLUT", 2, 1, 0xC000, 0},
        {"CI 16 TLUT", 2, 2, 0x8000, 0},
        {"IA 4", 3, 0, 0, 0},
        {"IA 8", 3, 1, 0, 0},
        {"IA 16", 3, 2, 0, 0},
        {"I 4", 4, 0, 0, 0},
        {"I 8", 4, 1, 0, 0},
        {"CI 8 without TLUT", 2, 1, 0, 0},
    };
    const uint32_t width = 16, height = 8;
    auto tmemTexture = makeTexture(4096, 1, rhi::RenderFormat::R8_UINT, rhi::RenderTextureFlag::NONE,
                                   rhi::RenderTextureDimension::TEXTURE_1D);
    uploadTexture(tmemTexture.get(), tmem.data(), 4096, 1, rhi::RenderFormat::R8_UINT);
    const rhi::RenderTextureBarrier readable = {tmemTexture.get(), rhi::RenderTextureLayout::SHADER_READ};
    worker->commandList->barriers(rhi::RenderBarrierStage::COMPUTE, nullptr, 0, &readable, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 32-bit texel takes 2 bytes in each half, so a row of 16 needs 32. The 64 used for the
        // other sizes is more than any of their rows fills, so a decoder that derived the stride
        // from the width would fail.
        const uint32_t stride = c.siz == 3 ? 32 : 64;
        const uint32_t address = c.siz == 3 ? 64 : 128;
        auto output = makeTexture(width, height, rhi::RenderFormat::R8G8B8A8_UNORM,
                                  rhi::RenderTextureFlag::STORAGE | rhi::RenderTextureFlag::UNORDERED_ACCESS);
        TextureInOutDescriptorSet set(device.get());
        set.set->setTexture(set.textureIn, tmemTexture.get(), rhi::RenderTextureLayout::SHADER_READ);
        set.set->setTexture(set.textureOut, output.get(), rhi::RenderTextureLayout::GENERAL);
        const uint32_t constants[8] = {width, height, c.fmt, c.siz, address, stride, c.tlut, c.palette};
        const rhi::RenderTextureBarrier general = {output.get(), rhi::RenderTextureLayout::GENERAL};
        rhi::RenderCommandList* list = worker->commandList.get();
        list->barriers(rhi::RenderBarrierStage::COMPUTE, nullptr, 0, &general, 1);
        list->setPipeline(library->tmemDecode.pipeline.get());
        list->setComputePipelineLayout(library->tmemDecode.layout.get());
        list->setComputePushConstants(0, constants, 0, sizeof(constants));
        list->setComputeDescriptorSet(set.set.get(), 0);
        // The group counts are rounded up so that 8 by 8 texel groups cover the whole image: 16 by
        // 8 gives 2 by 1.
        list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
        const std::vector<uint8_t> pixels = readTexture(output.get(), width, height, rhi::RenderFormat::R8G8B8A8_UNORM);
        const TmemReference reference{tmem.data(), c.fmt, c.siz, address, stride, c.tlut, c.palette};
        for (uint32_t t = 0; t < height; t++) {
            for (uint32_t s = 0; s < width; s++) {
                const Rgba expected = reference.texel(s, t);
                for (int k = 0; k < 4; k++) {
                    ASSERT_EQ(pixels[(t * width + s) * 4 + k], expected[k])
                        << "texel " << s << "," << t << " channel " << k;
                }
            }
        }
    }
}

// Guest memory as the console holds it: host-order words, so byte a of the guest stream is at a ^ 3.
void putGuestByte(std::vector<uint8_t>& rdram, uint32_t address, uint8_t value) { rdram[address ^ 3] = value; }

// Uploads a pattern from guest memory, draws it into a render target, copies that back out and
// compares every byte. The target's kind is 1 for colour and 2 for depth, and each case has its
// own framebuffer, pool and target.
TEST_F(FixedPasses, GuestMemoryThroughARenderTargetAndBackIsByteEqual) {
    struct Case {
        const char* name;
        uint8_t siz;
        uint8_t fmt;
        uint32_t kind;
    };
    const Case cases[] = {{"16-bit colour", 2, 0, 1},
                          {"32-bit colour", 3, 0, 1},
                          {"8-bit intensity", 1, 4, 1},
                          {"16-bit depth", 2, 5, 2}};
    const uint32_t width = 24, height = 10, base = 0x1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rdram(0x8000, 0);
        Framebuffer fb;
        fb.addressStart = base;
        fb.siz = c.siz;
        fb.width = width;
        fb.height = height;
        fb.fmt = c.fmt;
        const uint32_t rowBytes = fb.imageRowBytes(width);
        // Steps by one 32-bit pixel or by two bytes, so 8-bit pixels are written in pairs. The
        // multiplication scatters the values, so a shifted or swapped pixel is unlikely to match
        // its neighbour.
        for (uint32_t i = 0; i < rowBytes * height; i += (c.siz == 3 ? 4 : 2)) {
            uint32_t value = (i * 2654435761u) >> 7;
            if (c.fmt == 5) value &= 0xFFFC;  // the two depth-slope bits have no GPU depth to live in
            if (c.siz == 3) {
                for (int k = 0; k < 4; k++) putGuestByte(rdram, base + i + k, uint8_t(value >> (24 - 8 * k)));
            } else {
                putGuestByte(rdram, base + i, uint8_t(value >> 8));
                putGuestByte(rdram, base + i + 1, uint8_t(value));
            }
        }
        TexturePool pool;
        RenderTarget target(base, c.kind, rhi::RenderMultisampling(), false);
        target.resize(worker.get(), width, height);
        TexturePoolEntry* entry =
            fb.uploadRAM(worker.get(), pool, c.kind, c.fmt, reinterpret_cast<const uint32_t*>(rdram.data() + base), 0,
                         height, library.get());
        ASSERT_NE(entry, nullptr);
        // Cleared first, so the picture read back can only have come through copyFromTexture.
        if (c.kind == 2) {
            target.clearDepthTarget(worker.get());
        } else {
            target.clearColorTarget(worker.get());
        }
        target.copyFromTexture(worker.get(), entry, width, height, 0, library.get());
        // ditherPattern() gives the index of the counter raised here, as the dither test below
        // asserts. Any other pattern could add thresholds to the 16-bit colours, and the bytes
        // would no longer match.
        fb.ditherCounters[3] = 1;  // no dither
        fb.copyToRAM(worker.get(), &target, width, 0, height, c.fmt, 0, library.get());
        // copyToRAM only records the copy and readRAMWords takes its result on the CPU, so the
        // commands must have finished in between.
        submitAndWait();
        // Starts from zeros and not from a copy of rdram, so a byte the readback skipped shows up
        // wherever the pattern is not zero.
        std::vector<uint8_t> back(rdram.size(), 0);
        fb.readRAMWords(back.data(), width, 0, height);
        for (uint32_t i = 0; i < rowBytes * height; i++) {
            ASSERT_EQ(back[(base + i) ^ 3], rdram[(base + i) ^ 3]) << "byte " << i;
        }
    }
}

// One 16-bit pixel fills half of a 32-bit word. With base 0x2000 its two bytes lie at host offsets
// 0x2003 and 0x2002, while 0x2001 and 0x2000 belong to the neighbour and must keep their value.
TEST_F(FixedPasses, APartialWordLandsThroughAddressXor3AndKeepsItsNeighbours) {
    const uint32_t base = 0x2000;
    std::vector<uint8_t> rdram(0x4000, 0);
    putGuestByte(rdram, base, 0xF8);
    putGuestByte(rdram, base + 1, 0x01);  // one 16-bit pixel: full red, opaque
    Framebuffer fb;
    fb.addressStart = base;
    fb.siz = 2;
    fb.width = 1;
    fb.height = 1;
    TexturePool pool;
    RenderTarget target(base, 1, rhi::RenderMultisampling(), false);
    target.resize(worker.get(), 1, 1);
    TexturePoolEntry* entry = fb.uploadRAM(worker.get(), pool, 1, 0,
                                           reinterpret_cast<const uint32_t*>(rdram.data() + base), 0, 1, library.get());
    ASSERT_NE(entry, nullptr);
    target.clearColorTarget(worker.get());
    target.copyFromTexture(worker.get(), entry, 1, 1, 0, library.get());
    fb.ditherCounters[3] = 1;
    fb.copyToRAM(worker.get(), &target, 1, 0, 1, 0, 0, library.get());
    submitAndWait();
    std::vector<uint8_t> back(rdram.size(), 0xAB);
    fb.readRAMWords(back.data(), 1, 0, 1);
    EXPECT_EQ(back[base ^ 3], 0xF8);
    EXPECT_EQ(back[(base + 1) ^ 3], 0x01);
    EXPECT_EQ(back[(base + 2) ^ 3], 0xAB);
    EXPECT_EQ(back[(base + 3) ^ 3], 0xAB);
}

// Reading back more copies than were recorded finds nothing to read: guest memory stays as it was.
TEST_F(FixedPasses, AReadbackThatWasNeverRecordedLeavesGuestMemoryAlone) {
    const uint32_t base = 0x2000;
    Framebuffer fb;
    fb.addressStart = base;
    fb.siz = 2;
    fb.width = 4;
    fb.height = 2;
    std::vector<uint8_t> rdram(0x4000, 0xAB);
    // No copyToRAM was called on this framebuffer. The whole buffer is compared afterwards, so a
    // write outside the image would fail the test too.
    fb.readRAMWords(rdram.data(), 4, 0, 2);
    EXPECT_EQ(rdram, std::vector<uint8_t>(0x4000, 0xAB));
}

// The 16-bit readback adds the image's dither threshold to each 8-bit channel before the cut to
// 5 bits. The thresholds are the console's documented 4x4 tables (magic square, Bayer), a noise
// value from the copy's seed, or none; the reference repeats them here. Rows start at 2 so that
// the pattern follows the image's rows, not the copy's.
TEST_F(FixedPasses, SixteenBitReadbackAddsTheImagesDitherThresholds) {
    static const uint32_t magicSquare[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
    static const uint32_t bayer[16] = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
    // Has to match the shader's hash bit for bit, including the wraparound of unsigned 32-bit
    // products. Keeping three bits gives 0 to 7, the same range as the tables.
    auto noise = [](uint32_t x, uint32_t y, uint32_t seed) {
        uint32_t hash = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u) ^ (seed * 0xC2B2AE3Du);
        hash ^= hash >> 15;
        hash *= 0x2C1B3C6Du;
        hash ^= hash >> 12;
        return hash & 7;
    };
    struct Case {
        const char* name;
        uint32_t pattern;
    };
    const Case cases[] = {{"magic square", 0}, {"Bayer", 1}, {"noise", 2}, {"none", 3}};
    const uint32_t width = 12, height = 7, firstRow = 2, base = 0x1000, seed = 77;
    std::vector<uint8_t> rdram(0x4000, 0);
    std::vector<uint32_t> values(width * height);
    for (uint32_t i = 0; i < values.size(); i++) {
        // Every channel value, so that thresholds carry into the next 5-bit step, saturate at 31,
        // or leave the value alone; alpha alternates.
        const uint32_t r = (i * 7) & 31, g = (i * 13 + 5) & 31, b = (31 - i) & 31;
        values[i] = (r << 11) | (g << 6) | (b << 1) | (i & 1);
        putGuestByte(rdram, base + i * 2, uint8_t(values[i] >> 8));
        putGuestByte(rdram, base + i * 2 + 1, uint8_t(values[i]));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Framebuffer fb;
        fb.addressStart = base;
        fb.siz = 2;
        fb.width = width;
        fb.height = height;
        fb.ditherCounters[c.pattern] = 1;
        ASSERT_EQ(fb.ditherPattern(), c.pattern);
        TexturePool pool;
        RenderTarget target(base, 1, rhi::RenderMultisampling(), false);
        target.resize(worker.get(), width, height);
        TexturePoolEntry* entry = fb.uploadRAM(
            worker.get(), pool, 1, 0, reinterpret_cast<const uint32_t*>(rdram.data() + base), 0, height, library.get());
        ASSERT_NE(entry, nullptr);
        target.clearColorTarget(worker.get());
        target.copyFromTexture(worker.get(), entry, width, height, 0, library.get());
        // Copies rows 2 to 6 only. The whole image was uploaded, so the addresses checked below
        // still count from row 0.
        fb.copyToRAM(worker.get(), &target, width, firstRow, height, 0, seed, library.get());
        submitAndWait();
        std::vector<uint8_t> back(rdram.size(), 0);
        fb.readRAMWords(back.data(), width, firstRow, height);
        for (uint32_t y = firstRow; y < height; y++) {
            for (uint32_t x = 0; x < width; x++) {
                // The tables repeat every 4 pixels both ways: pixel 5,6 uses index 2 * 4 + 1 = 9,
                // which is 5 in the magic square and 7 in the Bayer table.
                const uint32_t index = (y & 3) * 4 + (x & 3);
                const uint32_t d = c.pattern == 0   ? magicSquare[index]
                                   : c.pattern == 1 ? bayer[index]
                                   : c.pattern == 2 ? noise(x, y, seed)
                                                    : 0;
                const uint32_t v = values[y * width + x];
                // For example 10 expands to 82: a threshold of 5 gives 87, which cuts back to 10,
                // while 6 gives 88, which cuts to 11. The limit of 255 keeps a full 31 from
                // spilling out of its field.
                auto cut = [&](uint32_t five) { return std::min<uint32_t>(expand5(five) + d, 255) >> 3; };
                const uint32_t expected =
                    (cut(v >> 11 & 31) << 11) | (cut(v >> 6 & 31) << 6) | (cut(v >> 1 & 31) << 1) | (v & 1);
                const uint32_t address = base + (y * width + x) * 2;
                const uint32_t got = (uint32_t(back[address ^ 3]) << 8) | back[(address + 1) ^ 3];
                ASSERT_EQ(got, expected) << "pixel " << x << "," << y;
            }
        }
    }
}

// An image whose upload covers no rows (a framebuffer the game set up with no height yet) has
// nothing to copy: its staging buffer was never filled, so the copy must not read through it.
TEST_F(FixedPasses, AnUploadOfNoRowsCopiesNothingAndCountsNoChange) {
    Framebuffer fb;
    fb.siz = 2;
    fb.width = 20;
    fb.height = 0;
    TexturePool pool;
    TexturePoolEntry* entry = pool.get(worker.get(), 0, 20, 6, false);
    const uint32_t words[1] = {0x12345678};
    EXPECT_EQ(fb.uploadRAMCompare(worker.get(), entry, words, 0, 0, 0, false, library.get()), 0u);
    submitAndWait();
}

TEST_F(FixedPasses, TheComparingUploadCountsChangedPixels) {
    const uint32_t width = 20, height = 6;
    // A word holds two 16-bit pixels, so 20 * 6 / 2 = 60 words cover the image.
    std::vector<uint32_t> words(width * height / 2, 0x12345678);
    Framebuffer fb;
    fb.siz = 2;
    fb.width = width;
    fb.height = height;
    TexturePool pool;
    // Nothing was uploaded through this framebuffer before, so all 120 pixels count as changed.
    TexturePoolEntry* first = pool.get(worker.get(), 0, width, height, false);
    EXPECT_EQ(fb.uploadRAMCompare(worker.get(), first, words.data(), 0, height, 0, false, library.get()),
              width * height);
    // A new pool entry with the same words still counts zero, so the comparison is with the
    // framebuffer's previous upload and not with the entry passed in.
    TexturePoolEntry* second = pool.get(worker.get(), 0, width, height, false);
    EXPECT_EQ(fb.uploadRAMCompare(worker.get(), second, words.data(), 0, height, 0, false, library.get()), 0u);
    // Bit 16 is in the high half of word 0, which is pixel 0. Word 7 changes in both halves, which
    // are pixels 14 and 15.
    words[0] ^= 0x00010000;  // one pixel
    words[7] ^= 0x00010001;  // two pixels
    TexturePoolEntry* third = pool.get(worker.get(), 0, width, height, false);
    EXPECT_EQ(fb.uploadRAMCompare(worker.get(), third, words.data(), 0, height, 0, false, library.get()), 3u);
    // The mask marks exactly the changed pixels.
    const std::vector<uint8_t> mask =
        readTexture(third->booleanTexture.get(), third->width, third->height, rhi::RenderFormat::R8_UINT);
    uint32_t marked = 0;
    for (uint32_t y = 0; y < height; y++) {
        // Rows step by the entry's own width, with which the mask was read. The values are summed,
        // so a marked pixel has to hold 1 for the total to be 3.
        for (uint32_t x = 0; x < width; x++) marked += mask[y * third->width + x];
    }
    EXPECT_EQ(marked, 3u);
}

}  // namespace
}  // namespace Lantern::test
