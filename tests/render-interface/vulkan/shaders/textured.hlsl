// Fills the target with the texel at u = 1.25 of a two-texel texture, read through the
// second of two samplers: a wrapping sampler gives the left texel, a clamping one the right.

[[vk::binding(0, 0)]] Texture2D sourceTexture;
[[vk::binding(1, 0)]] SamplerState samplers[2];

float4 PSMain(float4 position : SV_Position) : SV_Target0 {
    return sourceTexture.Sample(samplers[1], float2(1.25, 0.5));
}

// One triangle that covers the whole target.
float4 VSFullscreen(uint vertexId : SV_VertexID) : SV_Position {
    const float2 uv = float2((vertexId << 1) & 2, vertexId & 2);
    return float4(uv * 2.0 - 1.0, 0.0, 1.0);
}
