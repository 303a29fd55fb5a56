#pragma once
// Three floats as one value for routines that do their vector arithmetic in locals: read from
// and written to guest memory, summed, crossed and measured in the game's float order (the
// length through the game's own square root), and runs of floats cleared.
#include <cstdint>

#include "game/system/c_library/float_math.h"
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

inline void clear_floats(std::uint8_t* rdram, std::uint32_t address, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) runtime::write_f32(rdram, address + 4 * i, 0.0f);
}

inline Vec3 vec3_add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x): the moment of a force a at a
// point b, or the velocity a point a gains from a spin b.
inline Vec3 vec3_cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float vec3_value_length(const Vec3& v) { return guest_sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace game
