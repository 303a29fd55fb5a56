// Modify-vertex records applied to transformed positions: each 8-byte record names a vertex
// (bits 1-31) and whether it sets depth (bit 0) or screen x and y (else, two s16 in 10.2).

[[vk::binding(1, 0)]] Buffer<uint> srcModifyPos;
[[vk::binding(2, 0)]] RWStructuredBuffer<float4> screenPos;

struct RSPModifyCB {
    uint modifyCount;
};
[[vk::push_constant]] ConstantBuffer<RSPModifyCB> gConstants;

[numthreads(64, 1, 1)] void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.modifyCount) return;
    const uint target = srcModifyPos.Load(id.x * 2);
    const uint value = srcModifyPos.Load(id.x * 2 + 1);
    const uint vertex = target >> 1;
    float4 position = screenPos[vertex];
    if ((target & 1) != 0) {
        position.z = float(value) / 2147483648.0;
    } else {
        position.x = float(int(value) >> 16) / 4.0;
        position.y = float(int(value << 16) >> 16) / 4.0;
    }
    screenPos[vertex] = position;
}
