// Copies between a colour and a depth render target of the same guest image, through the
// guest's own reading of those bytes: depth becomes the RGBA 5-5-5-1 colour that its 16-bit
// depth word spells (DEPTH_TO_COLOR), and colour becomes the depth its 5-5-5-1 word spells.
// MULTISAMPLED reads sample 0 of a multisampled source.

#include "../common/n64_formats.hlsli"

struct RenderTargetCopyCB {
    uint usesHDR;
};
[[vk::push_constant]] ConstantBuffer<RenderTargetCopyCB> gConstants;

#ifdef DEPTH_TO_COLOR
#ifdef MULTISAMPLED
[[vk::binding(1, 0)]] Texture2DMS<float> gInput;
float readSource(int2 pixel) { return gInput.Load(pixel, 0); }
#else
[[vk::binding(1, 0)]] Texture2D<float> gInput;
float readSource(int2 pixel) { return gInput.Load(int3(pixel, 0)); }
#endif

float4 PSMain(in float4 position : SV_POSITION) : SV_TARGET0 {
    return unpackRGBA16(encodeN64Depth(readSource(int2(position.xy))));
}
#else
#ifdef MULTISAMPLED
[[vk::binding(1, 0)]] Texture2DMS<float4> gInput;
float4 readSource(int2 pixel) { return gInput.Load(pixel, 0); }
#else
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
float4 readSource(int2 pixel) { return gInput.Load(int3(pixel, 0)); }
#endif

void PSMain(in float4 position : SV_POSITION, out float depth : SV_Depth) {
    depth = decodeN64Depth(packRGBA16(readSource(int2(position.xy)), 0));
}
#endif
