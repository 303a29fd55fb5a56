// The raster ubershader: every draw's render parameters come from `DynamicRenderParams`, so one
// pipeline per fixed-function state draws any key while its specialized pipeline is built. The
// vertex stage reads them and hands them to the pixel stage flat, beside the draw's values.

#include "raster_body.hlsli"

#define RENDER_WORDS_LOCATION (DRAW_VALUES_LOCATION + DRAW_VALUES_LOCATION_COUNT)

struct RenderWords {
    // ccL, ccH, omL, omH.
    nointerpolation uint4 words : RENDER_WORDS;
    nointerpolation uint flags : RENDER_FLAGS;
};

RenderWords renderWordsOf(RenderParams rp) {
    RenderWords handed;
    handed.words = uint4(rp.ccL, rp.ccH, rp.omL, rp.omH);
    handed.flags = rp.flags;
    return handed;
}

RenderParams renderParamsOf(RenderWords handed) {
    RenderParams rp;
    rp.ccL = handed.words.x;
    rp.ccH = handed.words.y;
    rp.omL = handed.words.z;
    rp.omH = handed.words.w;
    rp.flags = handed.flags;
    return rp;
}

void VSMain(in float4 iPosition : POSITION, in float2 iUV : TEXCOORD, in float4 iColor : COLOR, out float4 oPosition : SV_POSITION,
            out float2 oUV : TEXCOORD, out float4 oSmoothColor : COLOR0, out float4 oFlatColor : COLOR1,
            [[vk::location(DRAW_VALUES_LOCATION)]] out DrawValues oDraw,
            [[vk::location(RENDER_WORDS_LOCATION)]] out RenderWords oRenderWords) {
    const RenderParams rp = readDrawRenderParams();
    RasterVS(rp, iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor, oDraw);
    oRenderWords = renderWordsOf(rp);
}

void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
            nointerpolation in float4 vertexFlatColor : COLOR1, [[vk::location(DRAW_VALUES_LOCATION)]] in DrawValues draw,
            [[vk::location(RENDER_WORDS_LOCATION)]] in RenderWords renderWords, out float4 pixelColor : SV_TARGET0,
            out float4 pixelAlpha : SV_TARGET1) {
    float4 resultColor;
    float4 resultAlpha;
    if (!RasterPS(renderParamsOf(renderWords), vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, draw,
                  false, resultColor, resultAlpha)) {
        discard;
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
}
