#ifndef RASTER_RESOURCES_HLSLI
#define RASTER_RESOURCES_HLSLI
// The resources every raster pipeline binds: frame constants, per-draw records, tile records,
// samplers (set 0), the texture arrays (sets 1 and 2), the framebuffer pair's constants and
// images (set 3) and the per-draw push constants. Records are declared from 32-bit scalars and
// four-component vectors only, so that their byte layout is the one the host writes.

#ifndef TEXTURE_ARRAY_SIZE
#define TEXTURE_ARRAY_SIZE 32
#endif

struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    uint flags;
};

struct FrameParams {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
};

struct RDPParams {
    float4 primColor;
    float primLODx;
    float primLODy;
    float primDepthx;
    float primDepthy;
    float4 envColor;
    float4 fogColor;
    float4 blendColor;
    float keyCenterR;
    float keyCenterG;
    float keyCenterB;
    float keyScaleR;
    float keyScaleG;
    float keyScaleB;
    int convertK0;
    int convertK1;
    int convertK2;
    int convertK3;
    int convertK4;
    int convertK5;
};

struct RDPTile {
    int fmt;
    int siz;
    int stride;
    int address;
    int palette;
    int masks;
    int maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    int cms;
    int cmt;
    uint nativeSampler;
};

struct GPUTile {
    float ulScaleS;
    float ulScaleT;
    float tcScaleS;
    float tcScaleT;
    uint texelShiftS;
    uint texelShiftT;
    uint texelMaskS;
    uint texelMaskT;
    uint textureIndex;
    float textureWidth;
    float textureHeight;
    float textureDepth;
    uint flags;
};

struct RenderIndices {
    uint instanceIndex;
    uint faceIndicesStart;
    uint rdpTileIndex;
    uint rdpTileCount;
    uint highlightColor;
};

struct FramebufferParams {
    float resolutionX;
    float resolutionY;
    float resolutionScaleX;
    float resolutionScaleY;
    float horizontalMisalignment;
};

struct RasterParams {
    uint renderIndex;
    uint padding0;
    uint padding1;
    uint padding2;
    float screenScaleX;
    float screenScaleY;
    float screenOffsetX;
    float screenOffsetY;
};

[[vk::binding(1, 0)]] ConstantBuffer<FrameParams> FrParams;
[[vk::binding(2, 0)]] StructuredBuffer<RDPParams> instanceRDPParams;
[[vk::binding(3, 0)]] StructuredBuffer<RDPTile> RDPTiles;
[[vk::binding(4, 0)]] StructuredBuffer<GPUTile> GPUTiles;
[[vk::binding(5, 0)]] StructuredBuffer<RenderIndices> instanceRenderIndices;
[[vk::binding(6, 0)]] StructuredBuffer<RenderParams> DynamicRenderParams;

[[vk::binding(0, 1)]] Texture2D<float4> gTextures[TEXTURE_ARRAY_SIZE];
[[vk::binding(0, 2)]] Texture1D<uint> gTMEM[TEXTURE_ARRAY_SIZE];

[[vk::binding(0, 3)]] ConstantBuffer<FramebufferParams> FbParams;
#ifdef MULTISAMPLED
[[vk::binding(2, 3)]] Texture2DMS<float> gBackgroundDepth;
#else
[[vk::binding(2, 3)]] Texture2D<float> gBackgroundDepth;
#endif

[[vk::push_constant]] ConstantBuffer<RasterParams> gConstants;

// Flag bits of `RenderParams::flags` that the shaders read.
static const uint FlagRectangle = 1u << 0;
static const uint FlagSmoothShading = 1u << 3;
static const uint FlagBilinear = 1u << 4;
static const uint FlagUsesTile0 = 1u << 17;
static const uint FlagUsesTile1 = 1u << 18;

// Flag bits of `GPUTile::flags`.
static const uint TileRawTMEM = 1u << 3;

#endif
