// Draws the pixels a guest-memory upload changed into a render target: colour, or depth with
// DEPTH. Pixels the mask leaves out keep what the target holds.

[[vk::binding(1, 0)]] Texture2D<float4> gColor;
[[vk::binding(2, 0)]] Texture2D<float> gDepth;
[[vk::binding(3, 0)]] Texture2D<uint> gBoolean;

struct FbChangesDrawCommonCB {
    uint ResolutionX;
    uint ResolutionY;
};
[[vk::push_constant]] ConstantBuffer<FbChangesDrawCommonCB> gConstants;

int2 guestPixel(float2 uv) {
    return int2(min(floor(uv * float2(gConstants.ResolutionX, gConstants.ResolutionY)),
                    float2(gConstants.ResolutionX, gConstants.ResolutionY) - 1.0));
}

#ifdef DEPTH
void PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD0, out float depth : SV_Depth) {
    const int2 pixel = guestPixel(uv);
    if (gBoolean.Load(int3(pixel, 0)) == 0) discard;
    depth = gDepth.Load(int3(pixel, 0));
}
#else
float4 PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD0) : SV_TARGET0 {
    const int2 pixel = guestPixel(uv);
    if (gBoolean.Load(int3(pixel, 0)) == 0) discard;
    return gColor.Load(int3(pixel, 0));
}
#endif
