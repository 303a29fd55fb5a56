// Stand-ins for the game world's race start-up, its course models set-up and the progress
// table's any-player column test. The race start-up has no race to run, the course has no models
// to build and no player has reached any progress column.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void race_start_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void no_player_has_column(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 3> kWorldStandInRows{{
    {routine::course_models_setup, nothing, 0},
    {routine::grid_column_any_w19, no_player_has_column, 0},
    {routine::race_start_update, race_start_update, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
