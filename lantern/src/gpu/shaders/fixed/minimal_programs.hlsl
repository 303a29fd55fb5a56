// Programs that the library creates but no pass of this renderer dispatches or draws. Each keeps
// its interface (entry point, push constants, bindings) with the smallest body that serves it:
// copies, clears and pass-throughs. PROGRAM selects which one is built.

#if PROGRAM == 1  // bicubic scaling
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;
[[vk::binding(3, 0)]] SamplerState gSampler;
struct BicubicCB { uint InputResolutionX, InputResolutionY, OutputResolutionX, OutputResolutionY; };
[[vk::push_constant]] ConstantBuffer<BicubicCB> gConstants;
[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    const float2 output = float2(gConstants.OutputResolutionX, gConstants.OutputResolutionY);
    if (any(float2(id.xy) >= output)) return;
    gOutput[id.xy] = gInput.SampleLevel(gSampler, (float2(id.xy) + 0.5) / output, 0.0);
}
#elif PROGRAM == 3  // compose of lighting buffers
[[vk::binding(0, 0)]] SamplerState gSampler;
[[vk::binding(1, 0)]] Texture2D<float4> gDiffuse;
float4 PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD0) : SV_TARGET0 {
    return gDiffuse.SampleLevel(gSampler, uv, 0.0);
}
#elif PROGRAM == 12  // texture resample
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;
[[vk::binding(3, 0)]] SamplerState gSampler;
struct TextureCB { uint TextureSizeX, TextureSizeY; float TexelSizeX, TexelSizeY; };
[[vk::push_constant]] ConstantBuffer<TextureCB> gConstants;
[numthreads(8, 8, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.TextureSizeX || id.y >= gConstants.TextureSizeY) return;
    gOutput[id.xy] = gInput.SampleLevel(gSampler, (float2(id.xy) + 0.5) * float2(gConstants.TexelSizeX, gConstants.TexelSizeY), 0.0);
}
#elif PROGRAM == 13  // histogram average
[[vk::binding(1, 0)]] ByteAddressBuffer gHistogram;
[[vk::binding(2, 0)]] RWTexture2D<float> gOutput;
struct HistogramAverageCB { uint pixelCount; float minLuminance; float luminanceRange; float timeDelta; };
[[vk::push_constant]] ConstantBuffer<HistogramAverageCB> gConstants;
[numthreads(1, 1, 1)] void CSMain() { gOutput[uint2(0, 0)] = gConstants.minLuminance + gHistogram.Load(0) * 0.0; }
#elif PROGRAM == 14  // histogram clear
[[vk::binding(0, 0)]] RWByteAddressBuffer gHistogram;
[numthreads(256, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) { gHistogram.Store(id.x * 4, 0u); }
#elif PROGRAM == 15  // histogram set
[[vk::binding(1, 0)]] RWTexture2D<float> gOutput;
struct HistogramSetCB { float luminanceValue; };
[[vk::push_constant]] ConstantBuffer<HistogramSetCB> gConstants;
[numthreads(1, 1, 1)] void CSMain() { gOutput[uint2(0, 0)] = gConstants.luminanceValue; }
#elif PROGRAM == 16  // luminance histogram
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWByteAddressBuffer gHistogram;
struct LuminanceHistogramCB { uint inputWidth, inputHeight; float minLuminance, oneOverLuminanceRange; };
[[vk::push_constant]] ConstantBuffer<LuminanceHistogramCB> gConstants;
[numthreads(16, 16, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.inputWidth || id.y >= gConstants.inputHeight) return;
    const float luminance = dot(gInput.Load(int3(id.xy, 0)).rgb, float3(0.2126, 0.7152, 0.0722));
    const uint bin = uint(saturate((luminance - gConstants.minLuminance) * gConstants.oneOverLuminanceRange) * 255.0);
    gHistogram.InterlockedAdd(bin * 4, 1u);
}
#elif PROGRAM == 19  // smooth normals
struct RSPSmoothNormalCB { uint indexStart, indexCount; };
[[vk::push_constant]] ConstantBuffer<RSPSmoothNormalCB> gConstants;
[[vk::binding(1, 0)]] StructuredBuffer<float4> srcWorldPos;
[[vk::binding(2, 0)]] StructuredBuffer<float4> srcCol;
[[vk::binding(3, 0)]] StructuredBuffer<uint> srcFaceIndices;
[[vk::binding(4, 0)]] RWStructuredBuffer<float4> dstWorldNorm;
[numthreads(64, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    const uint face = id.x * 3;
    if (face + 2 >= gConstants.indexCount) return;
    const uint a = srcFaceIndices[gConstants.indexStart + face];
    const uint b = srcFaceIndices[gConstants.indexStart + face + 1];
    const uint c = srcFaceIndices[gConstants.indexStart + face + 2];
    const float3 n = normalize(cross(srcWorldPos[b].xyz - srcWorldPos[a].xyz, srcWorldPos[c].xyz - srcWorldPos[a].xyz) + 1e-9);
    dstWorldNorm[a] = float4(n, 0.0);
    dstWorldNorm[b] = float4(n, 0.0);
    dstWorldNorm[c] = float4(n, 0.0);
}
#elif PROGRAM == 107  // post pass
struct RaytracingParams { float strength; };
[[vk::push_constant]] ConstantBuffer<RaytracingParams> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gFirstTexture;
[[vk::binding(4, 0)]] SamplerState gSampler;
float4 PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD0) : SV_TARGET0 {
    return gFirstTexture.SampleLevel(gSampler, uv, 0.0);
}
#elif PROGRAM == 108  // raster-set pass
struct RaytracingParams { float strength; };
[[vk::push_constant]] ConstantBuffer<RaytracingParams> gConstants;
[[vk::binding(67, 0)]] Texture2D<float4> gFrameTexture;
float4 PSMain(in float4 position : SV_POSITION) : SV_TARGET0 { return gFrameTexture.Load(int3(int2(position.xy), 0)); }
#endif
