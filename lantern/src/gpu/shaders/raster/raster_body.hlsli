#ifndef RASTER_BODY_HLSLI
#define RASTER_BODY_HLSLI
// The console's RDP pixel pipeline for one draw: texture sampling, the colour combiner, alpha
// compare and the blender, written once and built twice: the ubershader reads the render
// parameters from a buffer per draw, the specialized shaders take them as constants, so that
// the specializer can drop every path a key does not take. The vertex stage reads the rest of
// the draw's records and hands the pixel stage what it needs of them (raster_draw_values.hlsli).
//
// Combiner: each cycle computes (A - B) x C + D for colour and alpha. In one-cycle mode the
// second cycle's selectors apply; in two-cycle mode the first cycle's result is the second
// cycle's COMBINED input and the two texel inputs trade places in the second cycle.
// Blender: (P x A + M x B) / (A + B), where the framebuffer's colour (memory) may be P or M; the
// part that does not read memory is computed here and the GPU's blend unit adds the memory part
// with the factor written to the second output.

#include "../common/n64_formats.hlsli"
#include "raster_draw_values.hlsli"
#include "raster_resources.hlsli"

uint bitField(uint word, uint first, uint count) { return (word >> first) & ((1u << count) - 1u); }

uint cycleTypeOf(RenderParams rp) { return bitField(rp.omH, 20, 2); }

// ---------------------------------------------------------------------------------------------
// Texture sampling

int wrapAxis(int c, int mask, int mode, float ul, float lr) {
    if ((mode & 2) != 0) c = clamp(c, 0, max(int(floor(lr - ul)), 0));
    if (mask != 0) {
        if ((mode & 1) != 0 && (c & mask) != 0) c = ~c;
        c &= mask - 1;
    }
    return c;
}

uint rawTMEMByte(uint textureIndex, uint address) { return gTMEM[textureIndex].Load(int2(address, 0)); }

// The fields of a tile's two records that a sample reads, from the draw's values.
struct TileSampling {
    int masks;
    int maskt;
    int cms;
    int cmt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    bool rawTMEM;
    uint textureIndex;
    // Raw TMEM only.
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint palette;
    // Decoded textures only.
    uint texelShiftS;
    uint texelShiftT;
    uint texelMaskS;
    uint texelMaskT;
    float tcScaleS;
    float tcScaleT;
    float textureWidth;
    float textureHeight;
};

TileSampling tileSamplingOf(DrawValues draw, uint k) {
    TileSampling ts;
    ts.masks = int(draw.tileWrap[k].x);
    ts.maskt = int(draw.tileWrap[k].y);
    ts.cms = int(draw.tileWrap[k].z);
    ts.cmt = int(draw.tileWrap[k].w);
    ts.uls = draw.tileCorners[k].x;
    ts.ult = draw.tileCorners[k].y;
    ts.lrs = draw.tileCorners[k].z;
    ts.lrt = draw.tileCorners[k].w;
    ts.rawTMEM = (draw.tileTexture[k].z & TileRawTMEM) != 0;
    ts.textureIndex = draw.tileTexture[k].y;
    ts.fmt = draw.tileLayout[k].x;
    ts.siz = draw.tileLayout[k].y;
    ts.address = draw.tileLayout[k].z;
    ts.stride = draw.tileLayout[k].w;
    ts.palette = draw.tileTexture[k].x;
    ts.texelShiftS = draw.tileTexelBits[k].x;
    ts.texelShiftT = draw.tileTexelBits[k].y;
    ts.texelMaskS = draw.tileTexelBits[k].z;
    ts.texelMaskT = draw.tileTexelBits[k].w;
    ts.tcScaleS = draw.tileScales[k].z;
    ts.tcScaleT = draw.tileScales[k].w;
    ts.textureWidth = draw.tileSize[k].x;
    ts.textureHeight = draw.tileSize[k].y;
    return ts;
}

float4 fetchTexel(TileSampling ts, uint tlut, int2 texel) {
    int s = wrapAxis(texel.x, ts.masks, ts.cms, ts.uls, ts.lrs);
    int t = wrapAxis(texel.y, ts.maskt, ts.cmt, ts.ult, ts.lrt);
    if (ts.rawTMEM) {
        // Undecoded TMEM: the texel is read from the raw bytes the texture cache kept.
        const uint fmt = ts.fmt, siz = ts.siz, address = ts.address, stride = ts.stride, palette = ts.palette;
        const uint index = ts.textureIndex;
        uint s0 = uint(s), t0 = uint(t);
        if (siz == 3) {
            const uint a = (address & 2047u) + t0 * stride + s0 * 2;
            const uint a2 = ((t0 & 1) != 0 ? (a ^ 4) : a) & 2047u;
            const uint rg = (rawTMEMByte(index, a2) << 8) | rawTMEMByte(index, a2 + 1);
            const uint ba = (rawTMEMByte(index, a2 + 2048) << 8) | rawTMEMByte(index, a2 + 2049);
            return unpackRGBA32((rg << 16) | ba);
        }
        const uint bits = siz == 0 ? 4u : (8u << (siz - 1));
        const uint bitOffset = s0 * bits;
        uint a = address + t0 * stride + (bitOffset >> 3);
        if ((t0 & 1) != 0) a ^= 4;
        a &= 4095u;
        uint value;
        if (siz == 2) {
            value = (rawTMEMByte(index, a) << 8) | rawTMEMByte(index, (a + 1) & 4095u);
        } else {
            value = rawTMEMByte(index, a);
            if (siz == 0) value = (bitOffset & 4) != 0 ? (value & 0xF) : (value >> 4);
        }
        const bool paletted = tlut != 0 && (fmt == FormatCI || fmt == FormatRGBA || siz <= 1);
        if (paletted && siz <= 1) {
            const uint entry = siz == 0 ? ((palette << 4) | value) : value;
            const uint pa = 2048u + (entry & 0xFF) * 8;
            return unpackPaletteEntry((rawTMEMByte(index, pa) << 8) | rawTMEMByte(index, pa + 1), tlut);
        }
        if (siz == 2) return fmt == FormatIA ? unpackIA16(value) : unpackRGBA16(value);
        if (siz == 1) return fmt == FormatIA ? unpackIA8(value) : unpackI8(value);
        return fmt == FormatIA ? unpackIA4(value) : unpackI4(value);
    }
    s = int((uint(s) >> ts.texelShiftS) & ts.texelMaskS);
    t = int((uint(t) >> ts.texelShiftT) & ts.texelMaskT);
    const int2 scaled = int2(floor((float2(s, t) + 0.5) * float2(ts.tcScaleS, ts.tcScaleT)));
    const int2 limit = max(int2(ts.textureWidth, ts.textureHeight) - 1, 0);
    return gTextures[ts.textureIndex].Load(int3(clamp(scaled, 0, limit), 0));
}

float4 sampleTile(RenderParams rp, DrawValues draw, uint k, float2 uv) {
    if (k >= draw.words.w) return float4(0.0, 0.0, 0.0, 0.0);
    const TileSampling ts = tileSamplingOf(draw, k);
    const float2 shift = draw.tileScales[k].xy;
    const uint tlut = rp.omH & 0xC000u;
    const uint filter = bitField(rp.omH, 12, 2);
    if (filter == 0 || cycleTypeOf(rp) == 2) {
        // The console steps texture coordinates in fixed point with ten fraction bits, and a
        // point sample often lies exactly on a texel edge (a copy-mode rectangle reads whole
        // texels at every pixel); the interpolated coordinate may come out a hair below the edge
        // and read the texel before. Snapped to the console's precision it reads the console's.
        const float2 snapped = round(uv * 1024.0) / 1024.0;
        const float2 pointSt = snapped * shift - float2(ts.uls, ts.ult);
        return fetchTexel(ts, tlut, int2(floor(pointSt)));
    }
    const float2 st = uv * shift - float2(ts.uls, ts.ult);
    const float2 base = floor(st);
    const int2 texel = int2(base);
    const float2 f = st - base;
    const float4 t00 = fetchTexel(ts, tlut, texel);
    const float4 t10 = fetchTexel(ts, tlut, texel + int2(1, 0));
    const float4 t01 = fetchTexel(ts, tlut, texel + int2(0, 1));
    const float4 t11 = fetchTexel(ts, tlut, texel + int2(1, 1));
    if ((rp.flags & FlagBilinear) != 0) {
        return lerp(lerp(t00, t10, f.x), lerp(t01, t11, f.x), f.y);
    }
    // The console's three-point filter: the triangle of texels the sample lies in.
    if (f.x + f.y < 1.0) {
        return t00 + f.x * (t10 - t00) + f.y * (t01 - t00);
    }
    return t11 + (1.0 - f.x) * (t01 - t11) + (1.0 - f.y) * (t10 - t11);
}

// ---------------------------------------------------------------------------------------------
// Colour combiner

struct CombinerInputs {
    float4 texel0;
    float4 texel1;
    float4 prim;
    float4 shade;
    float4 env;
    float4 keyCenter;
    float4 keyScale;
    float noise;
    float lodFraction;
    float primLodFraction;
    float k4;
    float k5;
};

float3 colorSubA(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return combined.rgb;
        case 1: return i.texel0.rgb;
        case 2: return i.texel1.rgb;
        case 3: return i.prim.rgb;
        case 4: return i.shade.rgb;
        case 5: return i.env.rgb;
        case 6: return float3(1.0, 1.0, 1.0);
        case 7: return float3(i.noise, i.noise, i.noise);
        default: return float3(0.0, 0.0, 0.0);
    }
}

float3 colorSubB(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return combined.rgb;
        case 1: return i.texel0.rgb;
        case 2: return i.texel1.rgb;
        case 3: return i.prim.rgb;
        case 4: return i.shade.rgb;
        case 5: return i.env.rgb;
        case 6: return i.keyCenter.rgb;
        case 7: return float3(i.k4, i.k4, i.k4);
        default: return float3(0.0, 0.0, 0.0);
    }
}

float3 colorMul(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return combined.rgb;
        case 1: return i.texel0.rgb;
        case 2: return i.texel1.rgb;
        case 3: return i.prim.rgb;
        case 4: return i.shade.rgb;
        case 5: return i.env.rgb;
        case 6: return i.keyScale.rgb;
        case 7: return combined.aaa;
        case 8: return i.texel0.aaa;
        case 9: return i.texel1.aaa;
        case 10: return i.prim.aaa;
        case 11: return i.shade.aaa;
        case 12: return i.env.aaa;
        case 13: return float3(i.lodFraction, i.lodFraction, i.lodFraction);
        case 14: return float3(i.primLodFraction, i.primLodFraction, i.primLodFraction);
        case 15: return float3(i.k5, i.k5, i.k5);
        default: return float3(0.0, 0.0, 0.0);
    }
}

float3 colorAdd(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return combined.rgb;
        case 1: return i.texel0.rgb;
        case 2: return i.texel1.rgb;
        case 3: return i.prim.rgb;
        case 4: return i.shade.rgb;
        case 5: return i.env.rgb;
        case 6: return float3(1.0, 1.0, 1.0);
        default: return float3(0.0, 0.0, 0.0);
    }
}

float alphaAddSub(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return combined.a;
        case 1: return i.texel0.a;
        case 2: return i.texel1.a;
        case 3: return i.prim.a;
        case 4: return i.shade.a;
        case 5: return i.env.a;
        case 6: return 1.0;
        default: return 0.0;
    }
}

float alphaMul(uint selector, float4 combined, CombinerInputs i) {
    switch (selector) {
        case 0: return i.lodFraction;
        case 1: return i.texel0.a;
        case 2: return i.texel1.a;
        case 3: return i.prim.a;
        case 4: return i.shade.a;
        case 5: return i.env.a;
        case 6: return i.primLodFraction;
        default: return 0.0;
    }
}

// One combiner cycle; `cycle` 0 reads the first cycle's selectors, 1 the second's.
float4 combineCycle(RenderParams rp, uint cycle, float4 combined, CombinerInputs i) {
    const uint w0 = rp.ccH;
    const uint w1 = rp.ccL;
    uint ca, cb, cc, cd, aa, ab, ac, ad;
    if (cycle == 0) {
        ca = bitField(w0, 20, 4);
        cb = bitField(w1, 28, 4);
        cc = bitField(w0, 15, 5);
        cd = bitField(w1, 15, 3);
        aa = bitField(w0, 12, 3);
        ab = bitField(w1, 12, 3);
        ac = bitField(w0, 9, 3);
        ad = bitField(w1, 9, 3);
    } else {
        ca = bitField(w0, 5, 4);
        cb = bitField(w1, 24, 4);
        cc = bitField(w0, 0, 5);
        cd = bitField(w1, 6, 3);
        aa = bitField(w1, 21, 3);
        ab = bitField(w1, 3, 3);
        ac = bitField(w1, 18, 3);
        ad = bitField(w1, 0, 3);
    }
    const float3 color =
        (colorSubA(ca, combined, i) - colorSubB(cb, combined, i)) * colorMul(cc, combined, i) + colorAdd(cd, combined, i);
    const float alpha = (alphaAddSub(aa, combined, i) - alphaAddSub(ab, combined, i)) * alphaMul(ac, combined, i) +
                        alphaAddSub(ad, combined, i);
    return float4(color, alpha);
}

// ---------------------------------------------------------------------------------------------
// Blender

struct BlendResult {
    float3 color;
    float factor;  // of the pixel colour; the framebuffer keeps 1 - factor
};

float3 blendColorInput(uint selector, float3 pixel, DrawValues draw) {
    switch (selector) {
        case 0: return pixel;
        case 2: return draw.blendColor.rgb;
        case 3: return draw.fogColor.rgb;
        default: return pixel;
    }
}

float blendAlphaInput(uint selector, float pixelAlpha, float shadeAlpha, DrawValues draw) {
    switch (selector) {
        case 0: return pixelAlpha;
        case 1: return draw.fogColor.a;
        case 2: return shadeAlpha;
        default: return 0.0;
    }
}

// One blender cycle's inputs P, A, M, B (cycle 0: bits 30, 26, 22, 18; cycle 1: 28, 24, 20, 16).
uint4 blenderSelectors(RenderParams rp, uint cycle) {
    const uint shift = cycle == 0 ? 2 : 0;
    return uint4(bitField(rp.omL, 28 + shift, 2), bitField(rp.omL, 24 + shift, 2), bitField(rp.omL, 20 + shift, 2),
                 bitField(rp.omL, 16 + shift, 2));
}

bool cycleReadsMemory(uint4 s) { return (s.x == 1 && s.y != 3) || (s.z == 1 && s.w != 3); }

// A cycle with no framebuffer input, computed whole.
float3 blendWithoutMemory(uint4 s, float3 pixel, float pixelAlpha, float shadeAlpha, DrawValues draw) {
    const float a = blendAlphaInput(s.y, pixelAlpha, shadeAlpha, draw);
    const float b = s.w == 0 ? 1.0 - a : (s.w == 3 ? 0.0 : 1.0);
    const float3 pc = blendColorInput(s.x, pixel, draw);
    const float3 mc = blendColorInput(s.z, pixel, draw);
    const float sum = a + b;
    return sum > 0.0 ? (pc * a + mc * b) / sum : float3(0.0, 0.0, 0.0);
}

// The cycle that meets the framebuffer, as a colour and the factor the GPU blends it with.
BlendResult blendWithMemory(uint4 s, bool active, float3 pixel, float pixelAlpha, float shadeAlpha, DrawValues draw) {
    BlendResult result;
    result.factor = 1.0;
    const bool pMemory = s.x == 1;
    const bool mMemory = s.z == 1;
    if (!active) {
        // Without blending the RDP writes the P input.
        result.color = blendColorInput(s.x, pixel, draw);
        return result;
    }
    const float a = blendAlphaInput(s.y, pixelAlpha, shadeAlpha, draw);
    // The framebuffer's own alpha is taken as full coverage.
    const float b = s.w == 0 ? 1.0 - a : (s.w == 3 ? 0.0 : 1.0);
    const float sum = a + b;
    const float3 pc = blendColorInput(s.x, pixel, draw);
    const float3 mc = blendColorInput(s.z, pixel, draw);
    if (sum <= 0.0) {
        result.color = float3(0.0, 0.0, 0.0);
        result.factor = (pMemory || mMemory) ? 0.0 : 1.0;
    } else if (pMemory && mMemory) {
        result.color = float3(0.0, 0.0, 0.0);
        result.factor = 0.0;
    } else if (mMemory) {
        result.color = pc;
        result.factor = a / sum;
    } else if (pMemory) {
        result.color = mc;
        result.factor = b / sum;
    } else {
        result.color = (pc * a + mc * b) / sum;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The stages

float noiseAt(float2 pixel, uint frame) {
    uint hash = uint(pixel.x) * 0x9E3779B1u ^ uint(pixel.y) * 0x85EBCA77u ^ frame * 0xC2B2AE3Du;
    hash ^= hash >> 15;
    hash *= 0x2C1B3C6Du;
    hash ^= hash >> 12;
    return float(hash & 0xFF) / 255.0;
}

float signedK(int value) {
    const int raw = value & 0x1FF;
    return float((raw & 0x100) != 0 ? raw - 0x200 : raw) / 255.0;
}

void RasterVS(const RenderParams rp, in float4 iPosition, in float2 iUV, in float4 iColor, out float4 oPosition,
              out float2 oUV, out float4 oSmoothColor, out float4 oFlatColor, out DrawValues oDraw) {
    const RenderIndices ri = instanceRenderIndices[gConstants.renderIndex];
    const RDPParams p = instanceRDPParams[ri.instanceIndex];
    float2 ndc;
    float w;
    if ((rp.flags & FlagRectangle) != 0) {
        ndc = iPosition.xy;
        w = 1.0;
    } else {
        // Positions are in the console's pixels with the clip w beside them.
        const float2 resolution = float2(FbParams.resolutionX, FbParams.resolutionY);
        ndc = float2(iPosition.x / resolution.x * 2.0 - 1.0, 1.0 - iPosition.y / resolution.y * 2.0);
        w = iPosition.w;
        if (abs(w) < 1e-6) w = w < 0.0 ? -1e-6 : 1e-6;
    }
    ndc = ndc * float2(gConstants.screenScaleX, gConstants.screenScaleY) +
          float2(gConstants.screenOffsetX, gConstants.screenOffsetY);
    // The other mode's z source: primitive depth for the whole draw.
    const float z = (rp.omL & 4u) != 0 ? p.primDepthx : iPosition.z;
    oPosition = float4(ndc * w, z * w, w);
    oUV = iUV;
    oSmoothColor = iColor;
    oFlatColor = iColor;
    oDraw = readDrawValues(rp, ri, p);
}

bool RasterPS(const RenderParams rp, float4 vertexPosition, float2 vertexUV, float4 vertexSmoothColor,
              float4 vertexFlatColor, DrawValues draw, bool isEmulatingMultisampling, out float4 resultColor,
              out float4 resultAlpha) {
    const uint cycleType = cycleTypeOf(rp);

    CombinerInputs inputs;
    inputs.shade = (rp.flags & FlagSmoothShading) != 0 ? vertexSmoothColor : vertexFlatColor;
    inputs.prim = draw.primColor;
    inputs.env = draw.envColor;
    inputs.keyCenter = float4(draw.keyCenterLod.rgb, 0.0);
    inputs.keyScale = float4(draw.keyScale.rgb, 0.0);
    inputs.noise = noiseAt(vertexPosition.xy, FrParams.frameCount);
    inputs.lodFraction = 0.0;
    inputs.primLodFraction = draw.keyCenterLod.a;
    inputs.k4 = signedK(int(draw.words.x));
    inputs.k5 = signedK(int(draw.words.y));
    inputs.texel0 = (rp.flags & FlagUsesTile0) != 0 ? sampleTile(rp, draw, 0, vertexUV) : float4(0.0, 0.0, 0.0, 0.0);
    inputs.texel1 = (rp.flags & FlagUsesTile1) != 0 ? sampleTile(rp, draw, 1, vertexUV) : float4(0.0, 0.0, 0.0, 0.0);

    float4 combined = float4(0.0, 0.0, 0.0, 0.0);
    if (cycleType == 3) {
        // Fill draws become clears; one that reaches the shader takes the primitive colour.
        combined = draw.primColor;
    } else if (cycleType == 2) {
        combined = inputs.texel0;
    } else if (cycleType == 1) {
        combined = combineCycle(rp, 0, combined, inputs);
        CombinerInputs second = inputs;
        second.texel0 = inputs.texel1;
        second.texel1 = inputs.texel0;
        combined = combineCycle(rp, 1, combined, second);
    } else {
        combined = combineCycle(rp, 1, combined, inputs);
    }
    combined = saturate(combined);

    // Alpha compare against the blend colour's alpha, or noise with dithered alpha.
    if ((rp.omL & 1u) != 0) {
        const float threshold = (rp.omL & 2u) != 0 ? inputs.noise : draw.blendColor.a;
        if (combined.a < threshold) return false;
    }
    // Coverage taken from alpha: no coverage left, no pixel.
    if ((rp.omL & 0x2000u) != 0 && combined.a < 0.125) return false;

    // Depth of decals: equal to the depth already there.
    if (bitField(rp.omL, 10, 2) == 3 && (rp.omL & 0x10u) != 0) {
        const int2 pixel = int2(vertexPosition.xy);
#ifdef MULTISAMPLED
        const float background = gBackgroundDepth.Load(pixel, 0);
#else
        const float background = gBackgroundDepth.Load(int3(pixel, 0));
#endif
        if (abs(vertexPosition.z - background) > 1.0 / 512.0) return false;
    }

    BlendResult blended;
    if (cycleType == 2 || cycleType == 3) {
        blended.color = combined.rgb;
        blended.factor = 1.0;
    } else {
        const bool forceBlend = (rp.omL & 0x4000u) != 0;
        const uint4 first = blenderSelectors(rp, 0);
        if (cycleType == 0) {
            // Without force blend the RDP blends only where P reads the framebuffer.
            const bool active = forceBlend || first.x == 1;
            blended = blendWithMemory(first, active, combined.rgb, combined.a, inputs.shade.a, draw);
        } else {
            const uint4 second = blenderSelectors(rp, 1);
            if (cycleReadsMemory(first)) {
                // The framebuffer is met in the first cycle; the second cycle cannot follow it.
                blended = blendWithMemory(first, true, combined.rgb, combined.a, inputs.shade.a, draw);
            } else {
                const float3 pixel = blendWithoutMemory(first, combined.rgb, combined.a, inputs.shade.a, draw);
                const bool active = forceBlend || second.x == 1;
                blended = blendWithMemory(second, active, pixel, combined.a, inputs.shade.a, draw);
            }
        }
    }
    // The inspector's highlight of this draw: its colour over the result, by its alpha.
    if (draw.words.z != 0u) {
        const float4 highlight = unpackRGBA32(draw.words.z);
        blended.color = lerp(blended.color, highlight.rgb, highlight.a);
    }
    resultColor = float4(blended.color, combined.a);
    resultAlpha = float4(0.0, 0.0, 0.0, blended.factor);
    return true;
}

#endif
