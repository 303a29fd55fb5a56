// Stand-ins for the game world's race start-up, its course models set-up, its answer to which
// items a game type allows, the race routines the timed demo runs and the lap recording's save
// menu. The race start-up has no race to run and the course has no models to build; the answer
// follows the game type as the world's rule gives it; the demo's world is ready at once and has
// no vehicles, race frames or models to release. The save menu finds no pak in any port and
// leaves at once, keeping the recording in memory.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void race_start_update(std::uint8_t*, runtime::GuestCpuContext*) {}

void game_type_allows(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t item = runtime::arg_s32(rdram, ctx, 0);
    bool allowed = true;
    switch (runtime::mem_s32(rdram, g_game_type.address)) {
        case 3:
            if (item >= 1 && item <= 4) allowed = false;
            if (item == 5) {
                const std::uint32_t vehicle = vehicle_record(runtime::mem_u8(rdram, kCoursePlayer));
                allowed = runtime::mem_u8(rdram, vehicle + vehicle::kFinished) != 0;
            }
            break;
        case 1:
            allowed = !(item == 0 || item == 1 || item == 2 || item == 5);
            break;
        default:
            allowed = item != 2 && item != 5;
            break;
    }
    runtime::return_u32(ctx, allowed ? 1 : 0);
}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// results_pak_port_status (port in fp): no pak open in that port.
void no_pak_in_port(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto port = static_cast<std::uint32_t>(ctx->r[runtime::kFp]);
    if (port < 4) runtime::write_u32(rdram, g_record_slot_status.address + 4 * port, static_cast<std::uint32_t>(-1));
}

// results_pak_save_menu_update: the recording stays in memory and the results pages follow, as
// when the player leaves the menu without saving.
void keep_recording_in_memory(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx)
        .s32(runtime::mem_s8(rdram, g_save_port.address))
        .u32(runtime::mem_u32(rdram, g_player_records.address + 0x48))
        .u32(runtime::mem_u32(rdram, g_record_slots.address + 16))
        .u32(1)
        .call(routine::save_file_create);
    runtime::write_u32(rdram, g_record_slots.address + 16, 0);
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = 5;
    runtime::GuestCall(rdram, ctx).call(routine::func_800F1210);
    ctx->r[runtime::kS2] = saved_s2;
}

// race_world_setup: v0 non-zero, the world is ready.
void world_ready(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 10> kWorldStandInRows{{
    {routine::results_pak_port_status, no_pak_in_port, 0},
    {routine::results_pak_save_menu_update, keep_recording_in_memory, 0},
    {routine::course_models_setup, nothing, 0},
    {routine::game_type_allows, game_type_allows, 0},
    {routine::vehicle_models_release, nothing, 0},
    {routine::race_vehicles_spawn, nothing, 0},
    {routine::race_frame_update, nothing, 0},
    {routine::race_world_setup, world_ready, 0},
    {routine::race_counters_reset, nothing, 0},
    {routine::race_start_update, race_start_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
