// The bare loop's output pass: one triangle over the whole target that samples the drawn image
// once per pixel, as a video output pass does.

[[vk::binding(0, 0)]] Texture2D image;
[[vk::binding(1, 0)]] SamplerState imageSampler;

void VSMain(in uint vertexId : SV_VertexID, out float4 position : SV_POSITION, out float2 uv : TEXCOORD0) {
    uv = float2((vertexId << 1) & 2, vertexId & 2);
    position = float4(uv * float2(2.0, -2.0) + float2(-1.0, 1.0), 0.0, 1.0);
}

float4 PSMain(float4 position : SV_POSITION, float2 uv : TEXCOORD0) : SV_Target0 {
    return image.Sample(imageSampler, uv);
}
