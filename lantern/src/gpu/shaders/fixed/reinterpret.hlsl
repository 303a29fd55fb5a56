// Reinterprets a tile copy as another pixel size and format, as the RDP would read the same
// bytes: each destination texel's bits are gathered from the source texels that hold them
// (source colours turned back into their guest words first) and decoded in the destination
// format, through the palette when `tlutFormat` is non-zero (1 + the TLUT type).

#include "../common/n64_formats.hlsli"

[[vk::binding(1, 0)]] Texture2D<float4> gInputColor;
[[vk::binding(2, 0)]] Texture1D<uint> gInputTLUT;
[[vk::binding(3, 0)]] RWTexture2D<float4> gOutput;

struct FbReinterpretCB {
    uint resolutionX;
    uint resolutionY;
    float sampleScale;
    uint srcSiz;
    uint srcFmt;
    uint dstSiz;
    uint dstFmt;
    uint tlutFormat;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint ditherOffsetX;
    uint ditherOffsetY;
    uint usesHDR;
};
[[vk::push_constant]] ConstantBuffer<FbReinterpretCB> gConstants;

uint bitsOf(uint siz) { return siz == 0 ? 4u : (8u << (siz - 1)); }

uint sourceWord(int2 texel, uint2 pixel) {
    const float4 color = gInputColor.Load(int3(texel, 0));
    if (gConstants.srcSiz == 3) return packRGBA32(color);
    if (gConstants.srcSiz == 2) {
        const uint dither = ditherValue(gConstants.ditherPattern, pixel + uint2(gConstants.ditherOffsetX, gConstants.ditherOffsetY),
                                        gConstants.ditherRandomSeed);
        return packRGBA16(color, dither);
    }
    return toByte(color.r) >> (gConstants.srcSiz == 0 ? 4 : 0);
}

float4 paletteEntry(uint index) {
    const uint value = (gInputTLUT.Load(int2(index * 8, 0)) << 8) | gInputTLUT.Load(int2(index * 8 + 1, 0));
    return unpackPaletteEntry(value, gConstants.tlutFormat == 2 ? 0xC000 : 0x8000);
}

[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.resolutionX || id.y >= gConstants.resolutionY) return;
    const uint srcBits = bitsOf(gConstants.srcSiz);
    const uint dstBits = bitsOf(gConstants.dstSiz);
    const uint firstBit = id.x * dstBits;
    uint value = 0;
    for (uint bit = 0; bit < dstBits; bit += min(srcBits, dstBits)) {
        const uint position = firstBit + bit;
        const uint texel = position / srcBits;
        const uint within = position % srcBits;
        const uint take = min(srcBits, dstBits);
        const uint word = sourceWord(int2(texel, id.y), uint2(texel, id.y));
        const uint part = (word >> (srcBits - within - take)) & ((take >= 32) ? 0xFFFFFFFFu : ((1u << take) - 1u));
        value = (take >= 32) ? part : ((value << take) | part);
    }
    float4 color;
    if (gConstants.tlutFormat != 0 && dstBits <= 8) {
        color = paletteEntry(value & 0xFF);
    } else if (gConstants.dstSiz == 3) {
        color = unpackRGBA32(value);
    } else if (gConstants.dstSiz == 2) {
        color = gConstants.dstFmt == FormatIA ? unpackIA16(value) : unpackRGBA16(value);
    } else if (gConstants.dstSiz == 1) {
        color = gConstants.dstFmt == FormatIA ? unpackIA8(value) : unpackI8(value);
    } else {
        color = gConstants.dstFmt == FormatIA ? unpackIA4(value) : unpackI4(value);
    }
    gOutput[id.xy] = color;
}
