#ifndef N64_FORMATS_HLSLI
#define N64_FORMATS_HLSLI
// The console's pixel and texel formats as the RDP stores them, shared by every pass that moves
// images between guest memory, TMEM and GPU textures.
//
// Format codes: 0 RGBA, 1 YUV, 2 colour index, 3 intensity with alpha, 4 intensity.
// Size codes: 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit. Guest values are big-endian; GPU buffers and
// TMEM hold the guest byte stream in address order.

static const uint FormatRGBA = 0;
static const uint FormatYUV = 1;
static const uint FormatCI = 2;
static const uint FormatIA = 3;
static const uint FormatI = 4;
static const uint FormatDepth = 5;

uint swap16(uint value) { return ((value & 0xFF) << 8) | ((value >> 8) & 0xFF); }

uint swap32(uint value) {
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

uint expand5(uint c) { return (c << 3) | (c >> 2); }

// RGBA 5-5-5-1, red in the top bits.
float4 unpackRGBA16(uint value) {
    const uint a = (value & 1) != 0 ? 255 : 0;
    return float4(expand5((value >> 11) & 0x1F), expand5((value >> 6) & 0x1F), expand5((value >> 1) & 0x1F), a) /
           255.0;
}

// RGBA 8-8-8-8, red in the top byte.
float4 unpackRGBA32(uint value) {
    return float4((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF) / 255.0;
}

uint toByte(float value) { return uint(clamp(round(value * 255.0), 0.0, 255.0)); }

uint packRGBA32(float4 color) {
    return (toByte(color.r) << 24) | (toByte(color.g) << 16) | (toByte(color.b) << 8) | toByte(color.a);
}

// The ordered-dither thresholds of the console's colour dither patterns: 0 magic square, 1 Bayer,
// 2 noise (from the seed), 3 none. Returns a value in [0, 8) added before the 8-to-5-bit cut.
// The two 4x4 tables are held as 4-bit fields, rows 0-1 in one word and rows 2-3 in the other
// (magic square 0, 6, 1, 7 / 4, 2, 5, 3 / 3, 5, 2, 4 / 7, 1, 6, 0; Bayer 0, 4, 1, 5 / 4, 0, 5, 1 /
// 3, 7, 2, 6 / 7, 3, 6, 2): a table indexed per pixel would be a private array built in every
// invocation, which software devices run per lane.
uint ditherValue(uint pattern, uint2 pixel, uint seed) {
    const uint index = (pixel.y & 3) * 4 + (pixel.x & 3);
    const uint shift = (index & 7) * 4;
    if (pattern == 0) return ((index < 8 ? 0x35247160u : 0x06174253u) >> shift) & 7;
    if (pattern == 1) return ((index < 8 ? 0x15045140u : 0x26376273u) >> shift) & 7;
    if (pattern == 2) {
        uint hash = pixel.x * 0x9E3779B1u ^ pixel.y * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
        hash ^= hash >> 15;
        hash *= 0x2C1B3C6Du;
        hash ^= hash >> 12;
        return hash & 7;
    }
    return 0;
}

uint packRGBA16(float4 color, uint dither) {
    const uint r = min(toByte(color.r) + dither, 255u) >> 3;
    const uint g = min(toByte(color.g) + dither, 255u) >> 3;
    const uint b = min(toByte(color.b) + dither, 255u) >> 3;
    const uint a = color.a >= 0.5 ? 1 : 0;
    return (r << 11) | (g << 6) | (b << 1) | a;
}

// The console's 16-bit depth: a 3-bit exponent and 11-bit mantissa over an 18-bit linearDepth
// depth, and two bits of depth slope that no GPU depth keeps.
float decodeN64Depth(uint word) {
    const uint e = (word >> 13) & 7;
    const uint m = (word >> 2) & 0x7FF;
    const uint shift = word >= 0xC000 ? 0 : 6 - e;
    return float((m << shift) - (0x40000u >> e) + 0x40000u) / 262143.0;
}

uint encodeN64Depth(float depth) {
    const uint linearDepth = uint(clamp(round(saturate(depth) * 262143.0), 0.0, 262143.0));
    uint e = 0;
    [unroll] for (uint k = 1; k < 8; k++) {
        if (linearDepth >= 0x40000u - (0x40000u >> k)) e = k;
    }
    const uint shift = e >= 6 ? 0 : 6 - e;
    const uint m = min((linearDepth - (0x40000u - (0x40000u >> e))) >> shift, 0x7FFu);
    return (e << 13) | (m << 2);
}

// Intensity-alpha and intensity texels.
float4 unpackIA16(uint value) {
    const float i = float((value >> 8) & 0xFF) / 255.0;
    return float4(i, i, i, float(value & 0xFF) / 255.0);
}

float4 unpackIA8(uint value) {
    const float i = float(((value >> 4) & 0xF) * 17) / 255.0;
    return float4(i, i, i, float((value & 0xF) * 17) / 255.0);
}

float4 unpackIA4(uint value) {
    const uint i3 = (value >> 1) & 7;
    const float i = float((i3 << 5) | (i3 << 2) | (i3 >> 1)) / 255.0;
    return float4(i, i, i, (value & 1) != 0 ? 1.0 : 0.0);
}

float4 unpackI8(uint value) {
    const float i = float(value & 0xFF) / 255.0;
    return float4(i, i, i, i);
}

float4 unpackI4(uint value) {
    const float i = float((value & 0xF) * 17) / 255.0;
    return float4(i, i, i, i);
}

// A palette entry in the TLUT format of the other-mode word: 0x8000 RGBA16, 0xC000 IA16.
float4 unpackPaletteEntry(uint value, uint tlut) {
    return tlut == 0xC000 ? unpackIA16(value) : unpackRGBA16(value);
}

#endif
