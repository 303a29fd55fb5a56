// The video-interface output: the image the VI shows, scaled into the swap chain, with the VI's
// gamma. The sampler of the pipeline decides nearest or linear filtering; PIXEL_SCALING samples
// linearly only across the edges of the source's pixels, keeping them sharp at any scale.

[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] SamplerState gSampler;

struct VideoInterfaceCB {
    float videoResolutionX;
    float videoResolutionY;
    float textureResolutionX;
    float textureResolutionY;
    float gamma;
};
[[vk::push_constant]] ConstantBuffer<VideoInterfaceCB> gConstants;

float4 PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD0) : SV_TARGET0 {
    const float2 video = float2(gConstants.videoResolutionX, gConstants.videoResolutionY);
    const float2 textureSize = float2(gConstants.textureResolutionX, gConstants.textureResolutionY);
    float2 coordinate = uv * video;
#ifdef PIXEL_SCALING
    const float2 perPixel = max(fwidth(coordinate), 1e-5);
    const float2 base = floor(coordinate - 0.5);
    const float2 f = saturate((coordinate - 0.5 - base - 0.5) / perPixel + 0.5);
    coordinate = base + 0.5 + f;
#endif
    const float4 color = gInput.SampleLevel(gSampler, coordinate / textureSize, 0.0);
    return float4(pow(saturate(color.rgb), gConstants.gamma), 1.0);
}
