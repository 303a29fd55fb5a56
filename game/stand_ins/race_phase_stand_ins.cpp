// Stand-ins for the neighbours the race phases call that are not translated yet: the race
// support's per-frame set-ups, the vehicle simulation's readiness and end checks, the vehicles'
// object spawn and model choice, the view fog, the vehicles' blinking and the end-of-race results.
// The set-ups, spawns, fog, blinking and results do nothing; every player is ready and the end
// check agrees at once, so a race that is over moves on to its end phase.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void agrees(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 1); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 9> kRacePhaseStandInRows{{
    {routine::view_fog_setup, nothing, 0},
    {routine::vehicles_flash_update, nothing, 0},
    {routine::vehicle_objects_spawn, nothing, 0},
    {routine::vehicle_model_select, nothing, 0},
    {routine::race_setup_1, nothing, 0},
    {routine::race_setup_2, nothing, 0},
    {routine::vehicle_ready_test, agrees, 0},
    {routine::race_end_check, agrees, 0},
    {routine::billboard_render, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows race_phase_stand_in_rows() { return kRacePhaseStandInRows; }

}  // namespace game
