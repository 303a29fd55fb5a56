#ifndef RASTER_DRAW_VALUES_HLSLI
#define RASTER_DRAW_VALUES_HLSLI
// The fields of a draw's records that the pixel stage reads, read once per vertex by the vertex
// stage and handed to the pixel stage as flat varyings. On a software device a structured buffer
// read in the pixel stage costs a load for every pixel, one pixel at a time, while a flat varying
// is set up once per triangle; so the pixel stage reads no record of its own. The fields are
// handed over as the records hold them, so that the pixel stage computes from them exactly what
// it would from the records.
//
// Every entry point that hands or takes them puts them at DRAW_VALUES_LOCATION, after the
// interpolated values (locations 0 to 2): the shader compiler leaves out the inputs a stage does
// not read and numbers only the others, so the places are given, and the two stages agree on
// them whichever of the interpolated values they pass.

#include "raster_resources.hlsli"

#define DRAW_VALUES_LOCATION 3
// The locations they take: one for each member, two for each pair of per-tile values.
#define DRAW_VALUES_LOCATION_COUNT 21

struct DrawValues {
    nointerpolation float4 primColor : DRAW_PRIM_COLOR;
    nointerpolation float4 envColor : DRAW_ENV_COLOR;
    nointerpolation float4 fogColor : DRAW_FOG_COLOR;
    nointerpolation float4 blendColor : DRAW_BLEND_COLOR;
    // The chroma key's centre, and the primitive's LOD fraction in the fourth.
    nointerpolation float4 keyCenterLod : DRAW_KEY_CENTER;
    // The chroma key's scale; the fourth is not used.
    nointerpolation float4 keyScale : DRAW_KEY_SCALE;
    // The conversion constants K4 and K5, the inspector's highlight colour, the draw's tile count.
    nointerpolation uint4 words : DRAW_WORDS;
    // Per tile of the draw's first two. masks, maskt, cms, cmt:
    nointerpolation uint4 tileWrap[2] : DRAW_TILE_WRAP;
    // The raw TMEM layout: fmt, siz, address, stride.
    nointerpolation uint4 tileLayout[2] : DRAW_TILE_LAYOUT;
    // palette, the texture's index, the GPU tile's flags; the fourth is not used.
    nointerpolation uint4 tileTexture[2] : DRAW_TILE_TEXTURE;
    // The decoded texture's texel shifts and masks: S shift, T shift, S mask, T mask.
    nointerpolation uint4 tileTexelBits[2] : DRAW_TILE_TEXEL_BITS;
    // uls, ult, lrs, lrt.
    nointerpolation float4 tileCorners[2] : DRAW_TILE_CORNERS;
    // shifts, shiftt, and the decoded texture's coordinate scales tcScaleS, tcScaleT.
    nointerpolation float4 tileScales[2] : DRAW_TILE_SCALES;
    // The decoded texture's width and height.
    nointerpolation float2 tileSize[2] : DRAW_TILE_SIZE;
};

// Tile k of the draw, into its places in `values`. A tile the draw does not sample or does not
// have is left zero: the pixel stage reads nothing of it.
void readTileValues(inout DrawValues values, RenderParams rp, RenderIndices ri, uint k, uint usesTileFlag) {
    values.tileWrap[k] = uint4(0, 0, 0, 0);
    values.tileLayout[k] = uint4(0, 0, 0, 0);
    values.tileTexture[k] = uint4(0, 0, 0, 0);
    values.tileTexelBits[k] = uint4(0, 0, 0, 0);
    values.tileCorners[k] = float4(0.0, 0.0, 0.0, 0.0);
    values.tileScales[k] = float4(0.0, 0.0, 0.0, 0.0);
    values.tileSize[k] = float2(0.0, 0.0);
    if ((rp.flags & usesTileFlag) == 0 || k >= ri.rdpTileCount) return;
    const uint index = ri.rdpTileIndex + k;
    const RDPTile tile = RDPTiles[index];
    const GPUTile gpuTile = GPUTiles[index];
    values.tileWrap[k] = uint4(tile.masks, tile.maskt, tile.cms, tile.cmt);
    values.tileLayout[k] = uint4(tile.fmt, tile.siz, tile.address, tile.stride);
    values.tileTexture[k] = uint4(tile.palette, gpuTile.textureIndex, gpuTile.flags, 0);
    values.tileTexelBits[k] = uint4(gpuTile.texelShiftS, gpuTile.texelShiftT, gpuTile.texelMaskS, gpuTile.texelMaskT);
    values.tileCorners[k] = float4(tile.uls, tile.ult, tile.lrs, tile.lrt);
    values.tileScales[k] = float4(tile.shifts, tile.shiftt, gpuTile.tcScaleS, gpuTile.tcScaleT);
    values.tileSize[k] = float2(gpuTile.textureWidth, gpuTile.textureHeight);
}

// The draw's values, in the vertex stage.
DrawValues readDrawValues(RenderParams rp, RenderIndices ri, RDPParams p) {
    DrawValues values;
    values.primColor = p.primColor;
    values.envColor = p.envColor;
    values.fogColor = p.fogColor;
    values.blendColor = p.blendColor;
    values.keyCenterLod = float4(p.keyCenterR, p.keyCenterG, p.keyCenterB, p.primLODx);
    values.keyScale = float4(p.keyScaleR, p.keyScaleG, p.keyScaleB, 0.0);
    values.words = uint4(p.convertK4, p.convertK5, ri.highlightColor, ri.rdpTileCount);
    readTileValues(values, rp, ri, 0, FlagUsesTile0);
    readTileValues(values, rp, ri, 1, FlagUsesTile1);
    return values;
}

// The render parameters of the draw the ubershader draws, from the draw's records.
RenderParams readDrawRenderParams() {
    return DynamicRenderParams[instanceRenderIndices[gConstants.renderIndex].instanceIndex];
}

#endif
