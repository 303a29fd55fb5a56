#pragma once
// Three-float vectors of the overlay's records (positions, directions), read and written in
// guest memory, for the hit and damage geometry.
#include <cstdint>

#include "runtime/base/guest_memory.h"

namespace game {

struct OverlayVec3 {
    float x, y, z;
};

inline OverlayVec3 read_overlay_vec3(const std::uint8_t* rdram, std::uint32_t at) {
    return {runtime::mem_f32(rdram, at), runtime::mem_f32(rdram, at + 4), runtime::mem_f32(rdram, at + 8)};
}

inline void write_overlay_vec3(std::uint8_t* rdram, std::uint32_t at, const OverlayVec3& v) {
    runtime::write_f32(rdram, at, v.x);
    runtime::write_f32(rdram, at + 4, v.y);
    runtime::write_f32(rdram, at + 8, v.z);
}

}  // namespace game
