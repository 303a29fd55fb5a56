// Guest memory into a pooled texture and its per-pixel change mask. The comparing variant
// (COMPARE) writes only the pixels whose guest bytes differ from the previous upload of the
// image and counts them; the plain one writes and marks every pixel.

#include "fb_common.hlsli"

[[vk::binding(1, 0)]] Buffer<uint> gNewInput;
#ifdef COMPARE
[[vk::binding(2, 0)]] Buffer<uint> gCurInput;
#endif
[[vk::binding(3, 0)]] RWStructuredBuffer<uint> gOutputCount;

[[vk::binding(0, 1)]] RWTexture2D<float4> gOutputChangeColor;
[[vk::binding(1, 1)]] RWTexture2D<float> gOutputChangeDepth;
[[vk::binding(2, 1)]] RWTexture2D<uint> gOutputChangeBoolean;

[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.resolutionX || id.y >= gConstants.resolutionY) return;
    const uint index = id.y * gConstants.resolutionX + id.x;
    const uint element = gNewInput.Load(index);
#ifdef COMPARE
    if (element == gCurInput.Load(index)) {
        gOutputChangeBoolean[id.xy] = 0;
        return;
    }
    uint previous;
    InterlockedAdd(gOutputCount[0], 1u, previous);
#endif
    const uint value = guestValue(element, gConstants.siz);
    if (gConstants.fmt == FormatDepth) {
        gOutputChangeDepth[id.xy] = decodeN64Depth(value);
    } else {
        gOutputChangeColor[id.xy] = colorOfGuestValue(value, gConstants.fmt, gConstants.siz);
    }
    gOutputChangeBoolean[id.xy] = 1;
}
