// The vertex depth test: a section of triangles is kept only when its test vertex is in front
// of the depth already drawn (the background depth at its screen position); otherwise the
// section's triangles are written degenerate so that nothing of them is drawn.

[[vk::binding(1, 0)]] StructuredBuffer<float4> screenPos;
[[vk::binding(2, 0)]] StructuredBuffer<uint> srcFaceIndices;
[[vk::binding(3, 0)]] RWStructuredBuffer<uint> dstFaceIndices;

struct FramebufferParams {
    float resolutionX;
    float resolutionY;
    float resolutionScaleX;
    float resolutionScaleY;
    float horizontalMisalignment;
};
[[vk::binding(0, 1)]] ConstantBuffer<FramebufferParams> FbParams;
#ifdef MULTISAMPLED
[[vk::binding(2, 1)]] Texture2DMS<float> gBackgroundDepth;
#else
[[vk::binding(2, 1)]] Texture2D<float> gBackgroundDepth;
#endif

struct RSPVertexTestZCB {
    float resolutionScaleX;
    float resolutionScaleY;
    uint vertexIndex;
    uint srcIndexStart;
    uint dstIndexStart;
    uint indexCount;
};
[[vk::push_constant]] ConstantBuffer<RSPVertexTestZCB> gConstants;

[numthreads(1, 1, 1)] void CSMain() {
    const float4 position = screenPos[gConstants.vertexIndex];
    const int2 pixel = int2(floor(position.xy * float2(gConstants.resolutionScaleX, gConstants.resolutionScaleY)));
    uint2 size;
#ifdef MULTISAMPLED
    uint samples;
    gBackgroundDepth.GetDimensions(size.x, size.y, samples);
    const float background = gBackgroundDepth.Load(clamp(pixel, 0, int2(size) - 1), 0);
#else
    gBackgroundDepth.GetDimensions(size.x, size.y);
    const float background = gBackgroundDepth.Load(int3(clamp(pixel, 0, int2(size) - 1), 0));
#endif
    const bool visible = all(pixel >= 0) && all(pixel < int2(size)) && position.z <= background;
    for (uint k = 0; k < gConstants.indexCount; k++) {
        dstFaceIndices[gConstants.dstIndexStart + k] =
            visible ? srcFaceIndices[gConstants.srcIndexStart + k] : srcFaceIndices[gConstants.srcIndexStart];
    }
}
