#ifndef TMEM_HLSLI
#define TMEM_HLSLI
// Texels read from the console's 4 KiB texture memory. The includer defines
// `uint tmemByte(uint address)` returning the byte at a TMEM byte address.
//
// Rows of a tile are `stride` bytes apart from its `address`. Odd rows are stored with their
// 32-bit words swapped in pairs (address XOR 4). 32-bit RGBA tiles keep red and green in the
// lower half of TMEM and blue and alpha at the same place in the upper half; colour-index
// tiles read their palette from the upper half, each entry repeated four times (8 bytes).
#include "n64_formats.hlsli"

static const uint TMEMSize = 4096;
static const uint TMEMHalf = 2048;

uint tmemTexelAddress(uint address, uint stride, uint byteOffset, uint row) {
    uint a = address + row * stride + byteOffset;
    if ((row & 1) != 0) a ^= 4;
    return a;
}

uint tmemByteAt(uint address) { return tmemByte(address & (TMEMSize - 1)); }

uint tmemHalfWordAt(uint address) { return (tmemByteAt(address) << 8) | tmemByteAt(address + 1); }

float4 paletteColor(uint index, uint tlut) {
    return unpackPaletteEntry(tmemHalfWordAt(TMEMHalf + (index & 0xFF) * 8), tlut);
}

// One texel (s, t) of a tile, with the texel already masked, mirrored or clamped into the tile.
float4 tmemTexel(uint fmt, uint siz, uint address, uint stride, uint palette, uint tlut, uint s, uint t) {
    if (siz == 3) {
        // 32-bit RGBA (and YUV, read the same way).
        const uint a = tmemTexelAddress(address & (TMEMHalf - 1), stride, s * 2, t) & (TMEMHalf - 1);
        const uint rg = tmemHalfWordAt(a);
        const uint ba = tmemHalfWordAt(a + TMEMHalf);
        return unpackRGBA32((rg << 16) | ba);
    }
    if (siz == 2) {
        const uint value = tmemHalfWordAt(tmemTexelAddress(address, stride, s * 2, t));
        if (fmt == FormatIA) return unpackIA16(value);
        if (fmt == FormatCI && tlut != 0) return paletteColor(value >> 8, tlut);
        if (fmt == FormatI) return unpackI8(value >> 8);
        return unpackRGBA16(value);
    }
    if (siz == 1) {
        const uint value = tmemByteAt(tmemTexelAddress(address, stride, s, t));
        if (tlut != 0 && (fmt == FormatCI || fmt == FormatRGBA)) return paletteColor(value, tlut);
        if (fmt == FormatIA) return unpackIA8(value);
        return unpackI8(value);
    }
    const uint byteValue = tmemByteAt(tmemTexelAddress(address, stride, s >> 1, t));
    const uint nibble = (s & 1) != 0 ? (byteValue & 0xF) : (byteValue >> 4);
    if (tlut != 0 && (fmt == FormatCI || fmt == FormatRGBA)) return paletteColor((palette << 4) | nibble, tlut);
    if (fmt == FormatIA) return unpackIA4(nibble);
    return unpackI4(nibble);
}

#endif
