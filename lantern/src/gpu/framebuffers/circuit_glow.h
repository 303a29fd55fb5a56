#pragma once

// The circuit-glow tweak: a fixed set of texture hashes whose tiles carry extra flag bits to the
// raster shaders, switched on for the process by VELKOR_REMASTER_CIRCUIT_GLOW=1.

#include <cstdint>

namespace Lantern {

// The flag bits of a texture hash in the table, or 0.
uint32_t circuitGlowFlags(uint64_t hash);
// Whether the tweak is on: read once per process, on the first call.
bool circuitGlowEnabled();
// The rule the first call applies to the variable's value (null when unset).
bool circuitGlowValueEnables(const char* value);

}  // namespace Lantern
