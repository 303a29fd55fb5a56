// Between modes the game drops what the last mode loaded. Before it touches a resource slot it
// waits until the background loader is idle (it takes the loader's token and gives it back)
// and until no graphics task still reads the old data. Then the scene counts and the camera
// start over with one full-screen view, the descriptor table points at its records again,
// every slot nobody pinned is unloaded, the slot count shrinks to the last slot still holding
// data, the heap is swept and compacted, and the text bank is loaded the first time round.
//
// The graphics tasks are completed by the scheduler thread, which runs only when this thread
// lets the runtime's messages in, so the wait gives way at every poll.
#include "game/system_services/views/game_state_reset.h"
#include "game/system/scheduler/graphics_task_wait.h"

#include "game/core_services/resource_slots.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/views/view_layouts.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kDefaultHeap = 0;

std::uint32_t slot_data(const std::uint8_t* rdram, std::uint32_t slot) {
    return mem_u32(rdram, resource_slot_address(slot) + resource_slot::kData);
}

void wait_for_background_loader(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t queue = kLoadDoneQueue.queue;
    const auto taken =
        static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kNoBlock).call(os::kRecvMesg));
    if (taken == os::kQueueEmpty) GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
    GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kBlock).call(os::kSendMesg);
}

void unload_unpinned_slots(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (slot_data(rdram, slot) == 0) continue;
        if (mem_u8(rdram, resource_slot_address(slot) + resource_slot::kPinned) != 0) continue;
        GuestCall(rdram, ctx).u32(slot).call(routine::resource_unload);
    }
}

void shrink_slot_count(std::uint8_t* rdram) {
    std::uint8_t count = 0;
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (slot_data(rdram, slot) != 0) count = static_cast<std::uint8_t>(slot + 1);
    }
    runtime::write_u8(rdram, g_resource_slot_count.address, count);
}

}  // namespace

void game_state_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    wait_for_background_loader(rdram, ctx);
    wait_for_graphics_tasks(rdram, ctx, routine::game_state_reset);
    reset_scene_and_camera(rdram, ctx);
    sprite_desc_table_init(rdram, ctx);
    unload_unpinned_slots(rdram, ctx);
    shrink_slot_count(rdram);
    GuestCall(rdram, ctx).u32(kDefaultHeap).call(routine::heap_sweep_compact);
    text_bank_init(rdram, ctx);
}

void sprite_desc_table_init(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t i = 0; i < kSpriteDescCapacity; ++i) {
        write_u32(rdram, g_sprite_desc_table.address + 4 * i,
                  g_sprite_desc_records.address + kSpriteDescRecordBytes * i);
    }
    write_u32(rdram, g_sprite_desc_count.address, 0);
    write_u32(rdram, g_idle_overlay_descs.address, 0);
}

void view_globals_reset(std::uint8_t* rdram, GuestCpuContext*) {
    runtime::write_u16(rdram, g_scene_lights_mode.address, 0);
    write_u32(rdram, g_scene_lights.address, kDefaultSceneLights);
}

void resource_unload_id(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t id = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (slot_data(rdram, slot) == 0) continue;
        if (mem_u8(rdram, resource_slot_address(slot) + resource_slot::kId) != id) continue;
        GuestCall(rdram, ctx).u32(slot).call(routine::resource_unload);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kGameStateResetRows[] = {
    {routine::resource_unload_id, resource_unload_id, 0},
    {routine::sprite_desc_table_init, sprite_desc_table_init, 0},
    {routine::view_globals_reset, view_globals_reset, 0},
    {routine::game_state_reset, game_state_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows game_state_reset_rows() { return kGameStateResetRows; }

}  // namespace game
