#pragma once

// Records that the renderer's shaders read from GPU buffers, laid out byte for byte as the
// shaders declare them, and the 4x4 matrix the draw data stores transforms in.

#include <cstddef>
#include <cstdint>

namespace Lantern {

// A 4x4 single-precision matrix stored row by row, used with row vectors (in A x B, A
// applies first).
struct Matrix4 {
    float m[4][4] = {};

    static Matrix4 identity() {
        Matrix4 result;
        for (int i = 0; i < 4; i++) result.m[i][i] = 1.0f;
        return result;
    }
};
static_assert(sizeof(Matrix4) == 64);

// Per-draw RDP colours and constants (`instanceRDPParams`).
struct RDPParams {
    float primColor[4];
    float primLOD[2];
    float primDepth[2];
    float envColor[4];
    float fogColor[4];
    float blendColor[4];
    float keyCenter[3];
    float keyScale[3];
    int32_t convertK[6];
};
static_assert(sizeof(RDPParams) == 128);
static_assert(offsetof(RDPParams, keyScale) == 92);
static_assert(offsetof(RDPParams, convertK) == 104);

// One texture tile as the shaders sample it (`RDPTiles`).
struct RDPTile {
    int32_t fmt;
    int32_t siz;
    int32_t stride;
    int32_t address;
    int32_t palette;
    int32_t masks;
    int32_t maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    int32_t cms;
    int32_t cmt;
    uint32_t nativeSampler;
};
static_assert(sizeof(RDPTile) == 64);

// The texture a tile resolves to and how its coordinates map onto it (`GPUTiles`).
struct GPUTile {
    float ulScale[2];
    float tcScale[2];
    uint32_t texelShift[2];
    uint32_t texelMask[2];
    uint32_t textureIndex;
    float textureDimensions[3];
    uint32_t flags;
};
static_assert(sizeof(GPUTile) == 52);
static_assert(offsetof(GPUTile, textureDimensions) == 36);

// Combiner and other-mode words of one draw, read by the ubershader (`DynamicRenderParams`).
struct RenderParams {
    uint32_t ccL;
    uint32_t ccH;
    uint32_t omL;
    uint32_t omH;
    uint32_t flags;
};
static_assert(sizeof(RenderParams) == 20);

// Which records a draw reads (`instanceRenderIndices`).
struct RenderIndices {
    uint32_t instanceIndex;
    uint32_t faceIndicesStart;
    uint32_t rdpTileIndex;
    uint32_t rdpTileCount;
    uint32_t highlightColor;
};
static_assert(sizeof(RenderIndices) == 20);

// Frame constants of the raster shaders (`FrParams`).
struct FrameParams {
    uint32_t frameCount;
    uint32_t viewUbershaders;
    float ditherNoiseStrength;
};
static_assert(sizeof(FrameParams) == 12);

// Constants of one framebuffer pair (`FbParams`).
struct FramebufferParams {
    float resolution[2];
    float resolutionScale[2];
    float horizontalMisalignment;
};
static_assert(sizeof(FramebufferParams) == 20);

// Push constants of one raster draw (`gConstants`).
struct RasterParams {
    uint32_t renderIndex;
    uint32_t padding[3];
    float screenScale[2];
    float screenOffset[2];
};
static_assert(sizeof(RasterParams) == 32);

struct RSPViewport {
    float scale[3];
    float translate[3];
};
static_assert(sizeof(RSPViewport) == 24);

struct RSPFog {
    float mul;
    float offset;
};
static_assert(sizeof(RSPFog) == 8);

struct RSPLight {
    float posDir[3];
    float col[3];
    float colc[3];
    uint32_t kc;
    uint32_t kl;
    uint32_t kq;
};
static_assert(sizeof(RSPLight) == 48);

struct RSPLookAt {
    float x[3];
    float y[3];
};
static_assert(sizeof(RSPLookAt) == 24);

}  // namespace Lantern
