// Stand-ins for the game world's race start-up, its course models set-up, its answer to which
// items a game type allows and the race routines the timed demo runs. The race start-up has no
// race to run and the course has no models to build; the answer follows the game type as the
// world's rule gives it; the demo's world is ready at once and has no vehicles, race frames or
// models to release. The text depth curve leaves the depth as it is: the routine is built (see
// depth_curve.h) but waits for a curve in the synthetic game's data, without which it would
// interpolate over an empty table.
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

// race_world_setup: v0 non-zero, the world is ready.
void world_ready(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 9> kWorldStandInRows{{
    {routine::depth_curve_apply, nothing, 0},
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
