// Shape lookups and the course parts' frame animation. A part's frame advances every 0.0625 s
// of frame time however many frames pass, stands still while a race menu is open, and at the
// end of its frames starts again, ends, or ends taking its node with it, as its type says.
#include "game/core_services/object_handles.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// CoursePart fields.
constexpr std::uint32_t kPartNode = 0x0E;
constexpr std::uint32_t kPartTypeRow = 0x10;
// Handle-table index the node shows now, kept so that an unchanged index does not touch the node
// again.
constexpr std::uint32_t kPartShownIndex = 0x50;
// A position in the handle table, not a handle itself; frame n shows entry first + n.
constexpr std::uint32_t kPartFirstHandle = 0x58;
constexpr std::uint32_t kPartFrameCount = 0x5A;
constexpr std::uint32_t kCoursePartTypeSize = 48;
constexpr std::uint32_t kCoursePartTypeFlags = 0x12;
// Tested before kTypeEndsWithNode, so a type with both bits loses its object but keeps its node.
constexpr std::uint16_t kTypeEndsObject = 0x1000;
constexpr std::uint16_t kTypeEndsWithNode = 0x2000;
constexpr float kFrameStep = 0.0625f;

}  // namespace

std::uint16_t guest_vehicle_shape_handle(const std::uint8_t* rdram, std::int32_t vehicle, std::uint8_t model) {
    if (model == kSpecialFormModel) return mem_u16(rdram, object_handle_entry(kSpecialFormShapeEntry));
    // Six bytes step over a vehicle's three 16-bit entries and land on the first: vehicle 4 reads
    // byte 24, entry 12. The number is not range-checked, so callers must pass one that has
    // entries.
    return mem_u16(rdram, g_object_handle_table.address + 6u * static_cast<std::uint32_t>(vehicle));
}

void vehicle_shape_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_vehicle_shape_handle(rdram, static_cast<std::int16_t>(arg_u32(rdram, ctx, 0)),
                                                        static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1))));
}

void part_frame_cycle_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    namespace go = game_object;
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    // An inactive call frees the object whatever its timer or the race state, and leaves the
    // part's shown index as it is.
    if (static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)) == 0) {
        guest_object_free(rdram, object, true);
        return;
    }
    // Leaving before the timer is touched keeps the time left on the current frame.
    if (runtime::mem_u32(rdram, g_race_state.address) != 0) return;
    const float timer = mem_f32(rdram, object + go::kTimer) - mem_f32(rdram, g_frame_seconds.address);
    runtime::write_f32(rdram, object + go::kTimer, timer);
    if (timer > 0.0f) return;

    const std::uint32_t part = runtime::mem_u32(rdram, object + go::kWord);
    std::int32_t frame = mem_s16(rdram, object + go::kFrame) + 1;
    write_u16(rdram, object + go::kFrame, static_cast<std::uint16_t>(frame));
    // The timer is set, not topped up, so overshoot is dropped and one call moves on one frame at
    // most: 0.01 left less a 0.1 s frame gives -0.09, then 0.0625.
    runtime::write_f32(rdram, object + go::kTimer, kFrameStep);
    // The frame is already the next one here: with a count of 4, frames 0 to 3 are shown and
    // reaching 4 ends the run.
    if (static_cast<std::int16_t>(frame) >= mem_s16(rdram, part + kPartFrameCount)) {
        const std::uint32_t row =
            kCoursePartTypes + kCoursePartTypeSize * static_cast<std::uint32_t>(mem_s16(rdram, part + kPartTypeRow));
        const std::uint16_t flags = mem_u16(rdram, row + kCoursePartTypeFlags);
        if ((flags & kTypeEndsObject) != 0) {
            guest_object_free(rdram, object, true);
            return;
        }
        if ((flags & kTypeEndsWithNode) != 0) {
            guest_scene_node_free(rdram, mem_s16(rdram, part + kPartNode), false, false);
            guest_object_free(rdram, object, true);
            return;
        }
        frame = 0;
        // Replaces the past-the-end number stored above, so a restart shows the first handle at
        // once.
        write_u16(rdram, object + go::kFrame, 0);
    }
    // First handle 200 and frame 3 give entry 203, read at byte 406 of the table.
    const auto index = static_cast<std::int16_t>(mem_s16(rdram, part + kPartFirstHandle) + frame);
    if (index != mem_s16(rdram, part + kPartShownIndex)) {
        guest_scene_node_set_kind(
            rdram, mem_s16(rdram, part + kPartNode),
            mem_u16(rdram, g_object_handle_table.address + 2u * static_cast<std::uint16_t>(index)));
        write_u16(rdram, part + kPartShownIndex, static_cast<std::uint16_t>(index));
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kObjectHandleRows[] = {
    {routine::vehicle_shape_handle, vehicle_shape_handle, 0},
    {routine::part_frame_cycle_update, part_frame_cycle_update, 0},
};

}  // namespace

runtime::GuestFunctionRows object_handle_rows() { return kObjectHandleRows; }

}  // namespace game
