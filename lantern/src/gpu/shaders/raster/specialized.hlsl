// The specialization sources of the raster shaders: the render parameters are specialization
// constants (ids 0 to 4), which the SPIR-V specializer replaces by a key's values and folds.
// Built with SMOOTH_SHADING (render flag bit 3: no separate flat colour) and MULTISAMPLED on or
// off; the vertex stage declares only the other-mode words and the flags.

#include "raster_body.hlsli"

[[vk::constant_id(0)]] const uint rpOtherModeL = 0;
[[vk::constant_id(1)]] const uint rpOtherModeH = 0;
[[vk::constant_id(4)]] const uint rpFlagsValue = 0;

#ifdef PIXEL_STAGE
[[vk::constant_id(2)]] const uint rpColorCombinerL = 0;
[[vk::constant_id(3)]] const uint rpColorCombinerH = 0;
#endif

RenderParams specializedRenderParams() {
    RenderParams rp;
    rp.omL = rpOtherModeL;
    rp.omH = rpOtherModeH;
#ifdef PIXEL_STAGE
    rp.ccL = rpColorCombinerL;
    rp.ccH = rpColorCombinerH;
#else
    rp.ccL = 0;
    rp.ccH = 0;
#endif
    rp.flags = rpFlagsValue;
    return rp;
}

#ifndef PIXEL_STAGE
#if SMOOTH_SHADING
void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0,
            [[vk::location(DRAW_VALUES_LOCATION)]] out DrawValues oDraw) {
    float4 oFlatColor;
    RasterVS(specializedRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor, oDraw);
}
#else
void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1,
            [[vk::location(DRAW_VALUES_LOCATION)]] out DrawValues oDraw) {
    RasterVS(specializedRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor, oDraw);
}
#endif
#else
#if SMOOTH_SHADING
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
            [[vk::location(DRAW_VALUES_LOCATION)]] in DrawValues draw, out float4 pixelColor : SV_TARGET0,
            out float4 pixelAlpha : SV_TARGET1) {
    float4 vertexFlatColor = vertexSmoothColor;
#else
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
            nointerpolation in float4 vertexFlatColor : COLOR1, [[vk::location(DRAW_VALUES_LOCATION)]] in DrawValues draw,
            out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {
#endif
    float4 resultColor;
    float4 resultAlpha;
    if (!RasterPS(specializedRenderParams(), vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, draw,
                  false, resultColor, resultAlpha)) {
        discard;
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
}
#endif
