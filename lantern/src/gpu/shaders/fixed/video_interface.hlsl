// The video-interface output: the image the VI shows, scaled into the swap chain, with the VI's
// gamma. The sampler of the pipeline decides nearest or linear filtering; PIXEL_SCALING samples
// linearly only across the seams between the source's pixels, keeping them sharp at any scale.
// TEXEL_FETCH serves the case where every filter gives the source pixel under the output pixel's
// centre (a whole-number scale from a whole-pixel origin): it reads that pixel directly, which a
// software GPU does many times faster than it samples, and raises it to the gamma only with
// APPLY_GAMMA, since a power of 1 would still be evaluated for every pixel.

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
#ifdef TEXEL_FETCH
    // The texel a nearest sample at the coordinate takes; past the texture's edge, the samplers'
    // opaque black border. The read itself stays inside the texture.
    const int2 texel = int2(floor(coordinate));
    const int2 last = int2(textureSize) - 1;
    const bool inside = all(texel >= 0) && all(texel <= last);
    const float3 fetched = saturate(gInput.Load(int3(clamp(texel, int2(0, 0), last), 0)).rgb);
    const float3 color = inside ? fetched : float3(0.0, 0.0, 0.0);
#ifdef APPLY_GAMMA
    return float4(pow(color, gConstants.gamma), 1.0);
#else
    return float4(color, 1.0);
#endif
#else
#ifdef PIXEL_SCALING
    // Within a source pixel the coordinate stays on its centre; only the one output pixel that
    // straddles a seam between two source pixels blends them. At a whole-number scale no output
    // pixel straddles a seam, so the image comes out exact. The ramp is a hair narrower than an
    // output pixel: rounding in the derivatives must not leak a neighbour into a pixel that lies
    // wholly inside its source pixel, where the VI's gamma would make even a trace visible.
    const float2 perPixel = max(fwidth(coordinate) * 0.999, 1e-5);
    const float2 seam = floor(coordinate + 0.5);
    coordinate = seam + clamp((coordinate - seam) / perPixel, -0.5, 0.5);
#endif
    const float4 color = gInput.SampleLevel(gSampler, coordinate / textureSize, 0.0);
    return float4(pow(saturate(color.rgb), gConstants.gamma), 1.0);
#endif
}
