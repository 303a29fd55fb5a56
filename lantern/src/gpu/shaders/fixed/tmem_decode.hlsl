// Decodes the texels of one TMEM load into an RGBA image: every texel format and size the RDP
// samples, palettes in either TLUT format, and the swapped words of odd rows.

[[vk::binding(1, 0)]] Texture1D<uint> TMEM;
[[vk::binding(2, 0)]] RWTexture2D<float4> RGBA32;

struct TextureDecodeCB {
    uint ResolutionX;
    uint ResolutionY;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
};
[[vk::push_constant]] ConstantBuffer<TextureDecodeCB> gConstants;

uint tmemByte(uint address) { return TMEM.Load(int2(address, 0)); }

#include "../common/tmem.hlsli"

[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.ResolutionX || id.y >= gConstants.ResolutionY) return;
    RGBA32[id.xy] = tmemTexel(gConstants.fmt, gConstants.siz, gConstants.address, gConstants.stride, gConstants.palette,
                              gConstants.tlut, id.x, id.y);
}
