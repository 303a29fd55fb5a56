#pragma once
// The calls the front-end scenes make on a PanelEntry record: its matrix reset and turned, its
// position set, and an image found by name put on its node. Each goes through the function table
// by guest address with the routine's own argument layout.
#include <cstdint>

#include "game/frontend/model_textures.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/scene_calls.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game::panel_entry_calls {

inline void identity(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record) {
    scene_calls::identity(rdram, ctx, record + panel_entry::kMatrix);
}
inline void rotate_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float angle) {
    scene_calls::tilt_x(rdram, ctx, record + panel_entry::kMatrix, angle);
}
inline void rotate_z(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float angle) {
    scene_calls::turn_z(rdram, ctx, record + panel_entry::kMatrix, angle);
}
inline void scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float factor) {
    scene_calls::scale(rdram, ctx, record + panel_entry::kMatrix, factor);
}
inline void set_position(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z) {
    runtime::write_f32(rdram, record + panel_entry::kPosition, x);
    runtime::write_f32(rdram, record + panel_entry::kPosition + 4, y);
    runtime::write_f32(rdram, record + panel_entry::kPosition + 8, z);
}

// Makes the record's node (matrix reset first) from the object definition its kind names in
// `names` (a name address per kind, `kinds` of them); kinds up to `last_raised` get the raised
// node flags. A kind outside the table makes no node. Returns the record's node word.
inline std::int32_t create_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record,
                                std::uint32_t names, std::uint32_t kinds, std::uint32_t last_raised) {
    identity(rdram, ctx, record);
    const std::uint32_t kind = runtime::mem_u32(rdram, record + panel_entry::kKind);
    if (kind >= kinds) return runtime::mem_s32(rdram, record + panel_entry::kNode);
    const std::uint32_t definition = runtime::GuestCall(rdram, ctx)
                                         .u32(runtime::mem_u32(rdram, names + 4 * kind))
                                         .u32(0)
                                         .u32(last_loaded_resource_slot(rdram))
                                         .u32(1)
                                         .call(routine::object_def_find);
    const std::uint32_t node = runtime::GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(record + panel_entry::kMatrix)
                                   .s32(-1)
                                   .u32(kind <= last_raised ? panel_entry::kRaisedNodeFlags : 0)
                                   .call(routine::scene_node_add);
    runtime::write_u32(rdram, record + panel_entry::kNode, node);
    return runtime::mem_s32(rdram, record + panel_entry::kNode);
}

}  // namespace game::panel_entry_calls
