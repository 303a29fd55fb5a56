#ifndef FB_COMMON_HLSLI
#define FB_COMMON_HLSLI
// Push constants of the passes between guest memory and render targets. The pixel size picks
// the typed view of the byte stream: 8-bit R8, 16-bit R16, 32-bit R32 elements, each holding
// the guest's bytes in address order (so 16- and 32-bit values are byte-swapped here).
// `resolutionScale` gives the render target's pixels per guest pixel.

#include "../common/n64_formats.hlsli"

struct FbCommonCB {
    uint offsetX;
    uint offsetY;
    uint resolutionX;
    uint resolutionY;
    uint fmt;
    uint siz;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint usesHDR;
    float resolutionScaleX;
    float resolutionScaleY;
};
[[vk::push_constant]] ConstantBuffer<FbCommonCB> gConstants;

uint guestValue(uint element, uint siz) {
    if (siz == 3) return swap32(element);
    if (siz == 2) return swap16(element);
    return element & 0xFF;
}

float4 colorOfGuestValue(uint value, uint fmt, uint siz) {
    if (siz == 3) return unpackRGBA32(value);
    if (siz == 2) return fmt == FormatIA ? unpackIA16(value) : unpackRGBA16(value);
    return unpackI8(value);
}

#endif
