// Zeroes the changed-pixel count before a comparing upload.

[[vk::binding(0, 0)]] RWStructuredBuffer<uint> gOutputCount;

[numthreads(1, 1, 1)] void CSMain() { gOutputCount[0] = 0; }
