// A render target's rows into the guest's format, in the byte order of guest memory: colour
// as RGBA 5-5-5-1 (with the image's dither pattern), RGBA 8-8-8-8 (COLOR32) or 8-bit
// intensity (COLOR8), depth (DEPTH) in the console's 16-bit depth format. The render target
// holds `resolutionScale` pixels per guest pixel; the guest pixel takes the target pixel at its
// centre. Each pixel size is a program of its own rather than a branch on the push constants:
// a software GPU runs every side of a branch, typed stores included, for every pixel.

#include "fb_common.hlsli"

[[vk::binding(1, 0)]] RWBuffer<uint> gOutput;
#if defined(DEPTH) && defined(MULTISAMPLED)
[[vk::binding(0, 1)]] Texture2DMS<float> gInput;
#elif defined(DEPTH)
[[vk::binding(0, 1)]] Texture2D<float> gInput;
#else
[[vk::binding(0, 1)]] Texture2D<float4> gInput;
#endif

[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.resolutionX || id.y >= gConstants.resolutionY) return;
    const uint2 pixel = uint2(id.x, id.y + gConstants.offsetY);
    const int2 source =
        int2(floor((float2(pixel) + 0.5) * float2(gConstants.resolutionScaleX, gConstants.resolutionScaleY)));
    const uint index = pixel.y * gConstants.resolutionX + pixel.x;
#if defined(DEPTH) && defined(MULTISAMPLED)
    gOutput[index] = swap16(encodeN64Depth(gInput.Load(source, 0)));
#elif defined(DEPTH)
    gOutput[index] = swap16(encodeN64Depth(gInput.Load(int3(source, 0))));
#else
    const float4 color = gInput.Load(int3(source, 0));
#if defined(COLOR32)
    gOutput[index] = swap32(packRGBA32(color));
#elif defined(COLOR8)
    gOutput[index] = toByte(dot(color.rgb, float3(0.299, 0.587, 0.114)));
#else
    const uint dither = ditherValue(gConstants.ditherPattern, pixel, gConstants.ditherRandomSeed);
    gOutput[index] = swap16(packRGBA16(color, dither));
#endif
#endif
}
