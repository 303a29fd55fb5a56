// A coloured triangle: positions and colours from one vertex buffer, tinted by a push constant.

struct PushConstants {
    float4 tint;
};
[[vk::push_constant]] ConstantBuffer<PushConstants> pushConstants;

struct VertexInput {
    [[vk::location(0)]] float2 position : POSITION;
    [[vk::location(1)]] float4 color : COLOR0;
};

struct PixelInput {
    float4 position : SV_Position;
    [[vk::location(0)]] float4 color : COLOR0;
};

PixelInput VSMain(VertexInput input) {
    PixelInput output;
    // Vertex shaders are built with the y axis inverted (HLSL's clip space points y up); the
    // test's positions are given with y pointing down, as the framebuffer's rows run.
    output.position = float4(input.position.x, -input.position.y, 0.0, 1.0);
    output.color = input.color;
    return output;
}

float4 PSMain(PixelInput input) : SV_Target0 {
    return input.color * pushConstants.tint;
}
