// The post-blend passes of noise-dithered draws: the draw is drawn again adding (or, with the
// reverse-subtract pipelines, removing) a little per-pixel noise on top of what was blended.
// POST_BLEND_VARIANT 1 adds, 2 and 3 subtract; the third draws its noise at half strength. With
// VERTEX_STAGE, the passes' vertex stage: the draw's own positions, without the draw's values,
// which the passes have no use for.

#include "raster_body.hlsli"

#ifndef POST_BLEND_VARIANT
#define POST_BLEND_VARIANT 1
#endif

#ifdef VERTEX_STAGE
void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1) {
    DrawValues unused;
    RasterVS(readDrawRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor, unused);
}
#else
float4 PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
              nointerpolation in float4 vertexFlatColor : COLOR1) : SV_TARGET0 {
    const float strength = FrParams.ditherNoiseStrength * (POST_BLEND_VARIANT == 3 ? 0.5 : 1.0);
    // The pass consumes what the vertex stage writes: a vertex that lost its values draws nothing.
    if (any(isnan(float3(vertexUV.x, vertexSmoothColor.x, vertexFlatColor.x)))) discard;
    const float noise = noiseAt(vertexPosition.xy, FrParams.frameCount + POST_BLEND_VARIANT) * strength / 32.0;
    return float4(noise, noise, noise, 0.0);
}
#endif
