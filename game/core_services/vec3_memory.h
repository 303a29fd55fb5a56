#pragma once
// Three floats read from and written to guest memory as one value, for routines that do their
// vector arithmetic in locals and keep only results in the game's records.
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace game {

struct Vec3 {
    float x, y, z;
};

inline Vec3 read_vec3(const std::uint8_t* rdram, std::uint32_t address) {
    return {runtime::mem_f32(rdram, address), runtime::mem_f32(rdram, address + 4),
            runtime::mem_f32(rdram, address + 8)};
}

inline void write_vec3(std::uint8_t* rdram, std::uint32_t address, const Vec3& v) {
    runtime::write_f32(rdram, address, v.x);
    runtime::write_f32(rdram, address + 4, v.y);
    runtime::write_f32(rdram, address + 8, v.z);
}

}  // namespace game
