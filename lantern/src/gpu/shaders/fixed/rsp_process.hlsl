// The RSP's vertex transform, done on the GPU for every vertex the frame loaded: model and
// view-projection transforms, the viewport, lighting, fog and texture-coordinate generation.
// Outputs are in the console's screen pixels (x, y), depth z in [0, 1] and the clip w, so
// that the raster pipelines place and perspective-correct them. Interpolated frames move
// positions and texture coordinates back along their deltas by (1 - weight).

// A 4x4 matrix as the host stores it: four rows, used with row vectors (p x M).
struct RowMatrix {
    float4 row0;
    float4 row1;
    float4 row2;
    float4 row3;
};

float4 transformPoint(float4 p, RowMatrix m) { return p.x * m.row0 + p.y * m.row1 + p.z * m.row2 + p.w * m.row3; }
float3 transformDirection(float3 v, RowMatrix m) { return v.x * m.row0.xyz + v.y * m.row1.xyz + v.z * m.row2.xyz; }

[[vk::binding(1, 0)]] Buffer<float> srcPos;
[[vk::binding(2, 0)]] Buffer<float> srcVel;
[[vk::binding(3, 0)]] Buffer<float> srcTc;
[[vk::binding(4, 0)]] Buffer<float> srcTcVel;
[[vk::binding(5, 0)]] Buffer<uint> srcCol;
[[vk::binding(6, 0)]] Buffer<uint> srcNorm;
[[vk::binding(7, 0)]] Buffer<uint> srcViewProjIndices;
[[vk::binding(8, 0)]] Buffer<uint> srcWorldIndices;
[[vk::binding(9, 0)]] Buffer<uint> srcFogIndices;
[[vk::binding(10, 0)]] Buffer<uint> srcLightIndices;
[[vk::binding(11, 0)]] Buffer<uint> srcLightCounts;
[[vk::binding(12, 0)]] Buffer<uint> srcLookAtIndices;

struct RSPViewport {
    float scaleX, scaleY, scaleZ;
    float translateX, translateY, translateZ;
};
struct RSPFog {
    float mul;
    float offset;
};
struct RSPLight {
    float posDirX, posDirY, posDirZ;
    float colR, colG, colB;
    float colcR, colcG, colcB;
    uint kc, kl, kq;
};
struct RSPLookAt {
    float xX, xY, xZ;
    float yX, yY, yZ;
};

[[vk::binding(13, 0)]] StructuredBuffer<RSPViewport> rspViewportVector;
[[vk::binding(14, 0)]] StructuredBuffer<RSPFog> rspFogVector;
[[vk::binding(15, 0)]] StructuredBuffer<RSPLight> rspLightVector;
[[vk::binding(16, 0)]] StructuredBuffer<RSPLookAt> rspLookAtVector;
[[vk::binding(17, 0)]] StructuredBuffer<RowMatrix> viewProjTransforms;
[[vk::binding(18, 0)]] StructuredBuffer<RowMatrix> worldTransforms;
[[vk::binding(19, 0)]] RWStructuredBuffer<float4> dstPos;
[[vk::binding(20, 0)]] RWStructuredBuffer<float2> dstTc;
[[vk::binding(21, 0)]] RWStructuredBuffer<float4> dstCol;

struct RSPProcessCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};
[[vk::push_constant]] ConstantBuffer<RSPProcessCB> gConstants;

float3 signedByteVector(uint index) {
    const uint3 bytes = uint3(srcCol.Load(index * 4), srcCol.Load(index * 4 + 1), srcCol.Load(index * 4 + 2));
    return float3(int3(bytes << 24) >> 24) / 128.0;
}

[numthreads(64, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.vertexCount) return;
    const uint i = gConstants.vertexStart + id.x;
    const float back = 1.0 - gConstants.curFrameWeight;
    const float3 position = float3(srcPos.Load(i * 3), srcPos.Load(i * 3 + 1), srcPos.Load(i * 3 + 2)) -
                            float3(srcVel.Load(i * 3), srcVel.Load(i * 3 + 1), srcVel.Load(i * 3 + 2)) * back;
    const uint viewProjIndex = srcViewProjIndices.Load(i);
    const float4 world = transformPoint(float4(position, 1.0), worldTransforms[srcWorldIndices.Load(i)]);
    const float4 clip = transformPoint(world, viewProjTransforms[viewProjIndex]);
    const RSPViewport viewport = rspViewportVector[viewProjIndex];
    float w = clip.w;
    if (abs(w) < 1e-6) w = w < 0.0 ? -1e-6 : 1e-6;
    const float3 ndc = clip.xyz / w;
    dstPos[i] = float4(ndc.x * viewport.scaleX + viewport.translateX, -ndc.y * viewport.scaleY + viewport.translateY,
                       ndc.z * viewport.scaleZ + viewport.translateZ, w);

    float4 color =
        float4(srcCol.Load(i * 4), srcCol.Load(i * 4 + 1), srcCol.Load(i * 4 + 2), srcCol.Load(i * 4 + 3)) / 255.0;
    const uint lightCount = srcLightCounts.Load(i);
    const float3 normal = signedByteVector(i);
    if (lightCount > 0) {
        // The last light of the set is the ambient one.
        const uint first = srcLightIndices.Load(i);
        const RSPLight ambient = rspLightVector[first + lightCount - 1];
        float3 lit = float3(ambient.colR, ambient.colG, ambient.colB);
        for (uint l = 0; l + 1 < lightCount; l++) {
            const RSPLight light = rspLightVector[first + l];
            const float3 direction = normalize(float3(light.posDirX, light.posDirY, light.posDirZ) + 1e-9);
            lit += max(dot(normalize(normal + 1e-9), direction), 0.0) * float3(light.colR, light.colG, light.colB);
        }
        color.rgb = saturate(lit);
    }
    const uint fogIndex = srcFogIndices.Load(i);
    if (fogIndex != 0) {
        const RSPFog fog = rspFogVector[fogIndex - 1];
        color.a = saturate((ndc.z * fog.mul + fog.offset) / 255.0);
    }
    dstCol[i] = color;

    float2 tc = float2(srcTc.Load(i * 2), srcTc.Load(i * 2 + 1));
    const uint lookAt = srcLookAtIndices.Load(i);
    if ((lookAt & 1) != 0) {
        // Texture generation: srcTc holds the texture scale; the normal faces the look-at axes.
        const RSPLookAt axes = rspLookAtVector[lookAt >> 2];
        const float3 n = normalize(transformDirection(normal, worldTransforms[srcWorldIndices.Load(i)]) + 1e-9);
        float2 d = float2(dot(n, normalize(float3(axes.xX, axes.xY, axes.xZ) + 1e-9)),
                          dot(n, normalize(float3(axes.yX, axes.yY, axes.yZ) + 1e-9)));
        if ((lookAt & 2) != 0) d = 1.0 - acos(clamp(d, -1.0, 1.0)) / 1.5707964;
        tc = (d * 0.5 + 0.5) * tc / 64.0;
    } else {
        tc -= float2(srcTcVel.Load(i * 2), srcTcVel.Load(i * 2 + 1)) * back;
    }
    dstTc[i] = tc;
}
