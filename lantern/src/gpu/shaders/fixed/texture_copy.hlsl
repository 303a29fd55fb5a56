// Copies a region of a texture into a target at its origin: pixel (x, y) of the target takes
// pixel uvScroll + (x, y) of the source. MULTISAMPLED averages SAMPLE_COUNT samples, the
// shader path of a resolve.

struct TextureCopyCB {
    float uvScrollX;
    float uvScrollY;
    float uvScaleX;
    float uvScaleY;
};
[[vk::push_constant]] ConstantBuffer<TextureCopyCB> gConstants;

#ifdef MULTISAMPLED
[[vk::binding(1, 0)]] Texture2DMS<float4> gInput;
#else
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
#endif

float4 PSMain(in float4 position : SV_POSITION) : SV_TARGET0 {
    const int2 pixel = int2(floor(position.xy + float2(gConstants.uvScrollX, gConstants.uvScrollY)));
#ifdef MULTISAMPLED
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    [unroll] for (int i = 0; i < SAMPLE_COUNT; i++) sum += gInput.Load(pixel, i);
    return sum / float(SAMPLE_COUNT);
#else
    return gInput.Load(int3(pixel, 0));
#endif
}
