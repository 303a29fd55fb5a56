// Stand-ins for the game world's race start-up and its course models set-up, and for the race
// routines the timed demo runs. The race start-up has no race to run and the course has no
// models to build; the demo's world is ready at once and has no vehicles, race frames or
// models to release.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void race_start_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// race_world_setup: v0 non-zero, the world is ready.
void world_ready(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 7> kWorldStandInRows{{
    {routine::course_models_setup, nothing, 0},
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
