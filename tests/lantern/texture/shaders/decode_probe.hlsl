// Stands where the TMEM decode program goes, with its push constants and bindings, and writes
// what it received so that a test can read it back: red is the TMEM byte at the tile's address
// plus the texel's row and column, green the format and size, blue the palette mode and
// number, alpha the resolution.

struct TextureDecodeCB {
    uint2 Resolution;
    uint fmt;
    uint siz;
    uint address;
    uint stride;
    uint tlut;
    uint palette;
};

[[vk::push_constant]] ConstantBuffer<TextureDecodeCB> gConstants;
[[vk::binding(1, 0)]] Texture1D<uint> TMEM;
[[vk::binding(2, 0)]] [[spv::format_rgba8]] RWTexture2D<float4> RGBA32;

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.Resolution.x || id.y >= gConstants.Resolution.y) {
        return;
    }
    uint byteAddress = gConstants.address + id.y * gConstants.stride + id.x;
    uint value = TMEM.Load(int2(byteAddress & 4095, 0));
    float4 probe = float4(value, gConstants.fmt * 16 + gConstants.siz, gConstants.tlut * 16 + gConstants.palette,
                          (gConstants.Resolution.x * 7 + gConstants.Resolution.y) & 255);
    RGBA32[id.xy] = probe / 255.0;
}
