// The world-space vertex pass: positions, normals and motion of every vertex in world space,
// for passes that work in that space.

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
[[vk::binding(3, 0)]] Buffer<uint> srcNorm;
[[vk::binding(4, 0)]] Buffer<uint> srcIndices;
[[vk::binding(5, 0)]] StructuredBuffer<RowMatrix> worldMats;
[[vk::binding(6, 0)]] StructuredBuffer<RowMatrix> invTWorldMats;
[[vk::binding(7, 0)]] StructuredBuffer<RowMatrix> prevWorldMats;
[[vk::binding(8, 0)]] RWStructuredBuffer<float4> dstPos;
[[vk::binding(9, 0)]] RWStructuredBuffer<float4> dstNorm;
[[vk::binding(10, 0)]] RWStructuredBuffer<float4> dstVel;

struct RSPWorldCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};
[[vk::push_constant]] ConstantBuffer<RSPWorldCB> gConstants;

[numthreads(64, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.vertexCount) return;
    const uint i = gConstants.vertexStart + id.x;
    const uint matrixIndex = srcIndices.Load(i);
    const float3 velocity = float3(srcVel.Load(i * 3), srcVel.Load(i * 3 + 1), srcVel.Load(i * 3 + 2));
    const float3 position = float3(srcPos.Load(i * 3), srcPos.Load(i * 3 + 1), srcPos.Load(i * 3 + 2)) -
                            velocity * (1.0 - gConstants.curFrameWeight);
    const float4 world = transformPoint(float4(position, 1.0), worldMats[matrixIndex]);
    const float4 previous = transformPoint(
        float4(position - velocity * (gConstants.curFrameWeight - gConstants.prevFrameWeight), 1.0), prevWorldMats[matrixIndex]);
    const uint3 bytes = uint3(srcNorm.Load(i * 4), srcNorm.Load(i * 4 + 1), srcNorm.Load(i * 4 + 2));
    const float3 normal = float3(int3(bytes << 24) >> 24) / 128.0;
    dstPos[i] = world;
    dstNorm[i] = float4(normalize(transformDirection(normal, invTWorldMats[matrixIndex]) + 1e-9), 0.0);
    dstVel[i] = float4(world.xyz - previous.xyz, 0.0);
}
