// Downsamples a render target by an integer factor: each output pixel averages its square of
// input pixels, the squares starting `Misalignment` pixels to the left.

[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;

struct BoxFilterCB {
    uint ResolutionX;
    uint ResolutionY;
    uint ResolutionScaleX;
    uint ResolutionScaleY;
    int MisalignmentX;
    int MisalignmentY;
};
[[vk::push_constant]] ConstantBuffer<BoxFilterCB> gConstants;

[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    const uint2 scale = max(uint2(gConstants.ResolutionScaleX, gConstants.ResolutionScaleY), 1);
    const uint2 output = max(uint2(gConstants.ResolutionX, gConstants.ResolutionY) / scale, 1);
    if (id.x >= output.x || id.y >= output.y) return;
    const int2 last = int2(gConstants.ResolutionX, gConstants.ResolutionY) - 1;
    const int2 origin = int2(id.xy * scale) - int2(gConstants.MisalignmentX, gConstants.MisalignmentY);
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    for (uint y = 0; y < scale.y; y++) {
        for (uint x = 0; x < scale.x; x++) {
            sum += gInput.Load(int3(clamp(origin + int2(x, y), 0, last), 0));
        }
    }
    gOutput[id.xy] = sum / float(scale.x * scale.y);
}
