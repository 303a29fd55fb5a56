// The full-screen triangle every pixel-shader pass of the library draws: three vertices, no
// vertex input. With TEXCOORD_OUTPUT the texture coordinate runs from 0 to 1 over the viewport,
// top to bottom; passes that work from their pixel position take the form without it.

#ifdef TEXCOORD_OUTPUT
void VSMain(in uint vertexId : SV_VertexID, out float4 position : SV_POSITION, out float2 uv : TEXCOORD0) {
    uv = float2((vertexId << 1) & 2, vertexId & 2);
    position = float4(uv * float2(2.0, -2.0) + float2(-1.0, 1.0), 0.0, 1.0);
}
#else
void VSMain(in uint vertexId : SV_VertexID, out float4 position : SV_POSITION) {
    const float2 uv = float2((vertexId << 1) & 2, vertexId & 2);
    position = float4(uv * float2(2.0, -2.0) + float2(-1.0, 1.0), 0.0, 1.0);
}
#endif
