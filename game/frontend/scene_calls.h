#pragma once
// The scene, matrix and definition routines as the front-end screens call them on their model
// records: each goes through the function table by guest address with the routine's own
// argument layout, so a screen's placement code reads as the list of what it does.
#include <cstdint>

#include "game/frontend/model_textures.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game::scene_calls {

inline void identity(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t matrix) {
    runtime::GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(matrix).call(routine::mat3_copy);
}
inline void scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t matrix, float factor) {
    runtime::GuestCall(rdram, ctx).u32(matrix).u32(matrix).f32(factor).call(routine::mat3_scale);
}
inline void tilt_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t matrix, float angle) {
    runtime::GuestCall(rdram, ctx).f32(angle).u32(matrix).call(routine::mat3_post_rotate_x);
}
inline void turn_z(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t matrix, float angle) {
    runtime::GuestCall(rdram, ctx).f32(angle).u32(matrix).call(routine::mat3_post_rotate_z);
}
inline void place(std::uint8_t* rdram, std::uint32_t position, float x, float y, float z) {
    runtime::write_f32(rdram, position, x);
    runtime::write_f32(rdram, position + 4, y);
    runtime::write_f32(rdram, position + 8, z);
}

// The definition handle of the model named at `name` in the loaded slots, -1 when none.
inline std::uint32_t find_definition(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name) {
    return runtime::GuestCall(rdram, ctx)
        .u32(name)
        .u32(0)
        .u32(last_loaded_resource_slot(rdram))
        .u32(1)
        .call(routine::object_def_find);
}

}  // namespace game::scene_calls
